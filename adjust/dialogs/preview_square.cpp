#include "adjust/dialogs/preview_square.h"

#include "adjust/display_lookup_table.h"

#include <algorithm>

namespace {

// The view's table stays in force for the view; the dialog shows the picture before any
// adjustment, so the table is the identity while the square is drawn.
class UnadjustedDrawing {
public:
    UnadjustedDrawing() : saved_(DisplayLookupTable()) { DisplayLookupTable() = IdentityLookup(); }
    ~UnadjustedDrawing() { DisplayLookupTable() = saved_; }
    UnadjustedDrawing(const UnadjustedDrawing&) = delete;
    UnadjustedDrawing& operator=(const UnadjustedDrawing&) = delete;

private:
    DisplayLookup saved_;
};

}  // namespace

bool DrawCentreSquare(BackBuffer& buffer, const DibImage& image, int left, int top)
{
    const int width = ImageWidth(image), height = ImageHeight(image);
    const int side = std::min(width, height);
    if (side <= 0 || !image.bits) return false;
    UnadjustedDrawing unadjusted;
    buffer.SetRotation(0);
    return buffer.DrawImage(left, top, kPreviewSide, kPreviewSide, (width - side) / 2, (height - side) / 2, side,
                            image.header, image.bits);
}
