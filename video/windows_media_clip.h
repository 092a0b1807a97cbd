// Windows Media files (ASF, WMV) as images: a 1 × 1 placeholder picture whose frame source
// marks the clip as played by the hosted media-player control, and the player's side of that
// control: opening the clip when its image becomes current, start, stop and leaving it.
#pragma once

#include "imaging/frame_source.h"
#include "imaging/image_reader.h"

#include <string>

class WindowsMediaSource final : public FrameSource {
public:
    // `address`: the web address of a clip the control fetches itself; empty for a file,
    // which the control opens by the image's path.
    explicit WindowsMediaSource(std::u16string address = {});
    PlaybackKind Kind() const override { return PlaybackKind::Hosted; }
    int32_t RenderStill(ImageFile& file, DibImage& image, int32_t index) override;
    const std::u16string& Address() const { return address_; }

private:
    std::u16string address_;
};

// The reader of the Windows Media row. With the control missing the load fails.
ImageReader* CreateWindowsMediaReader();

// The image of a Windows Media clip at a web address (a link file's, whose scheme the link
// reader has checked): the placeholder, with nothing fetched here. IMGERR_NO_READER with the
// control missing.
int32_t LoadWindowsMediaAddress(DibImage& image, const std::string& address);

// Whether `path` names a Windows Media file (by its extension) or a link file to one: what
// the missing control's warning is about.
bool NamesWindowsMedia(const std::u16string& path);

// The control is missing: tells the user, once per failed load, on the user-interface thread.
void WarnMediaPlayerMissing(HWND owner);
// "Error loading file. ..." for a clip the control cannot open or play.
void ShowHostedClipError(HWND owner);
