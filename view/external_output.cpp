/*
 * Drives up to two external displays, with at most one open at a time. Toggle opens a card's
 * display through CreateDC and first closes the other card. Copy renders the view's part of the
 * picture into a shared back buffer sized to that display's resolution, then transfers the whole
 * buffer. Release and ReleaseAll blank a display black before deleting its context, and they also
 * destroy that buffer.
 */
#include "view/external_output.h"

#include "platform/gdi/gdi.h"

#include <algorithm>

namespace {

struct Driver {
    const char16_t* name;
    const char16_t* device;
    const char16_t* output;
};

constexpr Driver kDrivers[] = {
    {u"PresentertoGo.dll", u"crt", u"PTG"},
    {u"PCARDVGA.DLL", nullptr, nullptr},
};

SIZE Resolution(HDC output) { return SIZE{GetDeviceCaps(output, HORZRES), GetDeviceCaps(output, VERTRES)}; }

void Blank(HDC output)
{
    const SIZE size = Resolution(output);
    const RECT whole{0, 0, size.cx, size.cy};
    FillRect(output, &whole, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

ExternalOutput::~ExternalOutput() { ReleaseAll(); }

bool ExternalOutput::Toggle(VgaCard card)
{
    const int index = Index(card);
    if (outputs_[index]) {
        Release(index);
        return false;
    }
    // Closing the other card first keeps at most one context open; 1 - index maps 0 to 1 and 1 to
    // 0.
    Release(1 - index);
    const Driver& driver = kDrivers[index];
    outputs_[index] = CreateDC(driver.name, driver.device, driver.output, nullptr);
    return outputs_[index] != nullptr;
}

void ExternalOutput::BlankAll()
{
    for (HDC output : outputs_)
        if (output) Blank(output);
}

void ExternalOutput::ReleaseAll()
{
    Release(0);
    Release(1);
}

void ExternalOutput::Release(int index)
{
    if (!outputs_[index]) return;
    Blank(outputs_[index]);
    DeleteDC(outputs_[index]);
    outputs_[index] = nullptr;
    picture_.Destroy();
}

void ExternalOutput::Copy(const DibImage& image, const RECT& source, const RECT& destination, SIZE client, int32_t rotation)
{
    for (HDC output : outputs_) {
        // A view with zero width or height would make the scale below divide by zero.
        if (!output || client.cx <= 0 || client.cy <= 0) continue;
        const SIZE size = Resolution(output);
        if (picture_.Width() != size.cx || picture_.Height() != size.cy) picture_.Destroy();
        if (!picture_.Create(size.cx, size.cy)) return;
        // The smaller ratio keeps the enlarged part inside the display. For a 640x480 display and
        // a 240x320 view, min(2.67, 1.5) = 1.5, so a 240x180 destination becomes 360x270 placed at
        // (140, 105).
        const float scale = std::min(float(size.cx) / float(client.cx), float(size.cy) / float(client.cy));
        const int width = int(float(destination.right - destination.left) * scale);
        const int height = int(float(destination.bottom - destination.top) * scale);
        picture_.FillArea(RGB(0, 0, 0), RECT{0, 0, size.cx, size.cy});
        picture_.SetRotation(rotation);
        picture_.DrawImage((size.cx - width) / 2, (size.cy - height) / 2, width, height, source.left, source.top,
                           source.right - source.left, image.header, image.bits);
        BitBlt(output, 0, 0, size.cx, size.cy, picture_.MemoryDC(), 0, 0, SRCCOPY);
    }
}
