// The mp4 library (mp4.dll) bound by name from the program's folder: one clip open for as
// long as the binding lives, and the library freed with it.
#pragma once

#include "outside/mp4/mp4_api.h"
#include "platform/system/dynamic_library.h"

#include <cstdint>
#include <string>

class Mp4Library {
public:
    // `library`: the device path of the library (tests name another).
    explicit Mp4Library(std::u16string library);
    Mp4Library(const Mp4Library&) = delete;
    Mp4Library& operator=(const Mp4Library&) = delete;
    ~Mp4Library() { Close(); }

    enum Opening { OPENED, NO_LIBRARY, REFUSED };
    // Loads the library and opens the clip at the host path `clip`. NO_LIBRARY when the
    // library or one of its entries is missing; REFUSED when it refuses the clip or reports
    // no usable picture size.
    Opening Open(const std::string& clip);
    void Close();
    bool IsOpen() const { return library_ != nullptr; }

    int Width() const { return width_; }
    int Height() const { return height_; }
    // As mp4_decode: above 0 a frame (its time in ms plus 1), MP4_END_OF_CLIP, or no frame.
    int32_t Decode(int32_t number, uint16_t* frame) const;

private:
    std::u16string path_;
    HMODULE library_ = nullptr;
    Mp4CloseFn close_ = nullptr;
    Mp4DecodeFn decode_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// The library's device path in the program's folder.
std::u16string Mp4LibraryPath();
