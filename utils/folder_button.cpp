/*
 * Paints a static control as the current folder's icon and name with a drop-down triangle, and
 * opens a folder tree popup when it is tapped. SetPath stores the path, chooses the icon kind and
 * updates the window text. Paint fits the name into the room beside the icon. The image list is
 * loaded on first use and destroyed on WM_DESTROY. A folder chosen in the popup goes to the parent
 * as MSG_SET_FOLDER.
 */
#include "utils/folder_button.h"

#include "platform/controls/dialog_manager.h"
#include "platform/fs/file_api.h"
#include "platform/gdi/gdi.h"
#include "platform/system/resources.h"
#include "resources/resource_ids.h"
#include "utils/folder_tree_popup.h"

namespace {

constexpr int kIconX = 2;
constexpr int kTextX = 20;
constexpr int kMarkFromRight = 9;
constexpr int kIconSize = 16;

}  // namespace

void FolderButton::SetPath(std::u16string_view path)
{
    path_ = path.empty() ? std::u16string(u"\\") : std::u16string(path);
    if (path_ == u"\\") {
        iconKind_ = kDeviceIcon;
    } else {
        // Paths too long for the API are treated as having no attributes, and get the plain folder
        // icon.
        const DWORD attributes = path_.size() < size_t(MAX_PATH) ? GetFileAttributesW(path_.c_str()) : INVALID_FILE_ATTRIBUTES;
        iconKind_ = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_STORAGE_CARD) ? kStorageCardIcon
                                                                                                      : kFolderIconKind;
    }
    // Before the window exists only the path and icon kind are stored.
    if (!window_) return;
    // The control's text is what it shows, shortening aside, for whoever reads it.
    SetWindowText(window_, FullText().c_str());
    InvalidateRect(window_, nullptr, FALSE);
}

std::u16string FolderButton::FullText() const
{
    if (iconKind_ == kDeviceIcon || path_ == u"\\") {
        WCHAR buffer[64] = {};
        // The root shows the resource string, up to 63 characters.
        LoadString(instance_, IDS_MY_DEVICE, buffer, 64);
        return buffer;
    }
    std::u16string_view name = path_;
    while (name.size() > 1 && name.back() == u'\\') name.remove_suffix(1);
    const size_t slash = name.rfind(u'\\');
    return std::u16string(slash == std::u16string_view::npos ? name : name.substr(slash + 1));
}

HIMAGELIST FolderButton::Icons()
{
    // Loaded on first request with 16-pixel images and kept until WM_DESTROY.
    if (!icons_) icons_ = ImageList_LoadBitmap(instance_, IDB_FOLDER_ICONS, kIconSize, 0, kToolImageMask);
    return icons_;
}

// "My Device" at the root, else the folder's own name, shortened from the left to fit.
std::u16string FolderButton::ShownText(HDC dc, int room) const
{
    const std::u16string text = FullText();
    auto width = [&](std::u16string_view t) {
        SIZE size{};
        GetTextExtentPoint32(dc, t.data(), int(t.size()), &size);
        return int(size.cx);
    };
    if (width(text) <= room) return text;
    // The longest tail that fits beside "...", found by halving steps.
    const int space = room - width(u"...");
    // Finds the smallest start index whose tail fits in space. This works because a later start
    // never gives a wider tail. When even the empty tail does not fit, low ends at the text's
    // length.
    size_t low = 0, high = text.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (width(std::u16string_view(text).substr(middle)) <= space) high = middle;
        else low = middle + 1;
    }
    const std::u16string tail = text.substr(low);
    // The tail loses its first three characters behind "...". With text "Documents" and low 4, the
    // tail "ments" becomes "...ts"; a tail under three characters gives just "...".
    return tail.size() >= 3 ? u"..." + tail.substr(3) : u"...";
}

void FolderButton::Paint()
{
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window_, &paint);
    RECT r{};
    GetClientRect(window_, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
    if (HIMAGELIST icons = Icons()) ImageList_Draw(icons, iconKind_, dc, kIconX, 0, ILD_NORMAL);
    // Falls back to the system font when SetFont was never called.
    HGDIOBJ oldFont = SelectObject(dc, font_ ? font_ : GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The text stops short of the drop-down mark.
    RECT label{kTextX, r.top, r.right - kMarkFromRight - 2, r.bottom};
    const std::u16string text = ShownText(dc, label.right - label.left);
    DrawText(dc, text.c_str(), int(text.size()), &label, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    const int x = r.right - kMarkFromRight;
    // A downward triangle 6 pixels wide and 3 high, 9 pixels from the right edge.
    const POINT mark[3] = {{x, r.top + 8}, {x + 6, r.top + 8}, {x + 3, r.top + 11}};
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    Polygon(dc, mark, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    EndPaint(window_, &paint);
}

void FolderButton::OpenTree()
{
    RECT onScreen{};
    GetWindowRect(window_, &onScreen);
    // The popup starts one pixel above the button's bottom edge and may reach the screen's right
    // side and 25 pixels short of its bottom.
    const RECT place{onScreen.left, onScreen.bottom - 1, GetSystemMetrics(SM_CXSCREEN),
                     GetSystemMetrics(SM_CYSCREEN) - 25};
    FolderTreePopup popup(window_, path_, Icons(), font_, place);
    // Cancel leaves the button unchanged.
    if (popup.DoModal() != IDOK) return;
    iconKind_ = popup.ChosenIconKind();
    // The path's storage belongs to the popup, so the pointer is valid only for the length of this
    // synchronous send. path_ itself is not changed here.
    SendMessage(GetParent(window_), MSG_SET_FOLDER, reinterpret_cast<WPARAM>(popup.ChosenPath().c_str()), 0);
    InvalidateRect(window_, nullptr, FALSE);
}

LRESULT FolderButton::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        Paint();
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The whole control reacts to the pen.
        RECT active{};
        GetClientRect(window_, &active);
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (at.x >= active.left && at.x < active.right && at.y >= active.top && at.y < active.bottom) OpenTree();
        // Pen-downs are consumed here whether or not the point lies inside, so the default
        // handling never sees them.
        return 0;
    }
    case WM_DESTROY:
        // The image list belongs to this button and is destroyed with it. Clearing the handle
        // makes a later Icons call load a fresh one.
        ImageList_Destroy(icons_);
        icons_ = nullptr;
        break;
    default:
        break;
    }
    return Window::WindowProcedure(message, wParam, lParam);
}
