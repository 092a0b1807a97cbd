// Icon 101: a framed landscape picture, the program's mark in the task bar and the window icons.
#include "resources/icon_painter.h"
#include "resources/program_resources.h"

namespace {

IconCell PictureMark()
{
    return CellFromMap({
        "................",
        "kkkkkkkkkkkkkkkk",
        "kwwwwwwwwwwwwwwk",
        "kwBBBBBBBBBBBBwk",
        "kwBBBBBBBBByyBwk",
        "kwBBBBBBBBByyBwk",
        "kwBBBBGBBBBBBBwk",
        "kwBBBGGGBBBBBBwk",
        "kwBBGGGGGBBGBBwk",
        "kwBGGGGGGGGGGBwk",
        "kwGGGLGGGGGGGGwk",
        "kwGGLLLGGGGLGGwk",
        "kwGGGGGGGGLLLGwk",
        "kwwwwwwwwwwwwwwk",
        "kkkkkkkkkkkkkkkk",
        "................",
    });
}

}  // namespace

HBITMAP MakeProgramIconLarge() { return MakeDoubledIcon(PictureMark()); }

HBITMAP MakeProgramIconSmall()
{
    const IconCell cell = PictureMark();
    return MakeIconStrip(&cell, 1);
}
