// Save Current View: the part of the current picture that the view shows, in the picture's own
// pixels and depth, written as a BMP file the user names in the browser.
#pragma once

#include "imaging/dib_image.h"
#include "platform/win_types.h"

#include <string>

// The name first proposed for a view of the picture at `picturePath`: "<path>.frame.bmp", or
// the first free "<path>.frame-N.bmp" (N from 1 to 999) when that exists.
std::u16string ProposedViewFileName(const std::u16string& picturePath);

// The part `stored` (stored columns and rows from the top; see StoredRectangle) of `image`
// copied into `part`, which must be empty; for 1-bit pictures the columns widen to whole bytes.
// False, with `part` empty, for a depth other than 1, 8 or 24 bits, an empty part or too little
// memory.
bool CopyImagePart(const DibImage& image, RECT stored, DibImage& part);

// What Save Current View saves, copied while the picture cannot change under it, so that the
// picture itself is never touched and the browser runs with nothing locked.
struct ViewPart {
    ViewPart() = default;
    ViewPart(const ViewPart&) = delete;
    ViewPart& operator=(const ViewPart&) = delete;
    ~ViewPart() { ReleaseImage(pixels); }

    DibImage pixels;             // empty when nothing could be copied
    int pictureDepth = 0;        // bits per pixel of the picture; 0 when none was shown
    std::u16string picturePath;  // where the proposed name comes from
};

void TakeViewPart(const DibImage& image, const RECT& stored, const std::u16string& picturePath, ViewPart& part);
// Asks for the file in the browser (the proposal first) and writes the part; every failure is
// told in a message box.
void SaveViewPart(HINSTANCE instance, HWND owner, const ViewPart& part);
