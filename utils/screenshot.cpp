#include "utils/screenshot.h"

#include "imaging/bmp_writer.h"
#include "imaging/dib_image.h"
#include "platform/fs/file_api.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/message_box.h"
#include "platform/window/window.h"
#include "utils/unique_file_name.h"

namespace {

constexpr UINT kActionKey = 13;
constexpr const char16_t* kScreenshotPattern = u"\\My Documents\\sshot%03u.bmp";

// The whole display copied into a new 24-bit image; false (nothing made) when it cannot be.
bool CopyDisplay(DibImage& image)
{
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    HDC display = CreateDC(u"DISPLAY", nullptr, nullptr, nullptr);
    if (!display) return false;
    bool copied = false;
    if (CreateDib(image, 24, width, height)) {
        HDC memory = CreateCompatibleDC(display);
        const HGDIOBJ previous = SelectObject(memory, image.bitmap);
        copied = BitBlt(memory, 0, 0, width, height, display, 0, 0, SRCCOPY);
        SelectObject(memory, previous);
        DeleteDC(memory);
        if (!copied) ReleaseImage(image);
    }
    DeleteDC(display);
    return copied;
}

}  // namespace

void ArmScreenshot(HWND frame)
{
    MessageBox(frame,
               u"Please use Action button to capture screen. To capture from another program, open program on top of "
               u"Nimbalo, select screen and push Action button.",
               u"Information", MB_ICONINFORMATION);
    RegisterHotKey(frame, kScreenshotHotKey, 0, kActionKey);
}

std::u16string CaptureScreenshot(HWND frame)
{
    UnregisterHotKey(frame, kScreenshotHotKey);
    DibImage screen;
    if (!CopyDisplay(screen)) return {};
    std::u16string name = UniqueFileName(kScreenshotPattern);
    if (!name.empty() && WriteBmpFile(screen, name.c_str()) != BmpWriteResult::Ok) {
        // The name was taken for this file only; nothing of it may stay behind.
        DeleteFileW(name.c_str());
        name.clear();
    }
    // Every number taken or a folder that refuses the file: the user hears of it as of a
    // failed write.
    if (name.empty()) MessageBox(frame, u"File saving error", u"Save as BMP error", MB_ICONHAND);
    ReleaseImage(screen);
    return name;
}
