/*
 * Runs the text dialog for a new note: faces come from the display's TrueType families, sizes and
 * styles from fixed tables, and each selection change rebuilds the font the edit shows. The three
 * selections live in file-level variables, so the next dialog opens with the last choices. On OK,
 * RunDrawTextDialog hands back the text, cut to kMaxNoteText, and the last built font.
 */
#include "notes/draw_text_dialog.h"

#include "framework/full_screen_dialog.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/shell/shell.h"
#include "platform/system/wide_format.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 16> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
constexpr std::array<const char16_t*, 4> kStyles = {u"Normal", u"Bold", u"Italic", u"Bold Italic"};
// Sizes are listed in points and fonts take pixel heights: 14 becomes a height of 21.
constexpr float kPointsToPixels = 1.5f;

// The choices of the last confirmed or changed dialog, kept for the whole run.
int fontIndex = -1;
int sizeIndex = 5;  // 14
int styleIndex = 0;

int AddFace(const LOGFONT* font, const TEXTMETRIC*, DWORD type, LPARAM list)
{
    // Only TrueType faces are listed; returning nonzero keeps the enumeration going.
    if (type & TRUETYPE_FONTTYPE) SendMessage(HWND(list), CB_ADDSTRING, 0, LPARAM(font->lfFaceName));
    return 1;
}

int Selection(HWND dialog, int id) { return int(SendDlgItemMessage(dialog, id, CB_GETCURSEL, 0, 0)); }

}  // namespace

DrawTextDialog::~DrawTextDialog()
{
    if (editFont_) DeleteObject(editFont_);
}

BOOL DrawTextDialog::OnInitDialog()
{
    Dialog::OnInitDialog();
    InitFullScreenDialog(window_, SHIDIF_SIPDOWN);
    FillLists();
    SendDlgItemMessage(window_, IDC_TEXT_EDIT, EM_LIMITTEXT, kMaxNoteText, 0);
    RebuildFont();
    SetFocus(GetDlgItem(window_, IDC_TEXT_EDIT));
    // FALSE because focus has already been put on the edit.
    return FALSE;
}

void DrawTextDialog::FillLists()
{
    HWND faces = GetDlgItem(window_, IDC_TEXT_FONT);
    HDC dc = GetDC(window_);
    EnumFontFamilies(dc, nullptr, AddFace, LPARAM(faces));
    ReleaseDC(window_, dc);
    int face = fontIndex;
    // A remembered index outside the list, or none yet, falls back to Tahoma, then Arial, then the
    // first face.
    if (face < 0 || face >= int(SendMessage(faces, CB_GETCOUNT, 0, 0))) {
        face = int(SendMessage(faces, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Tahoma")));
        if (face < 0) face = int(SendMessage(faces, CB_FINDSTRINGEXACT, WPARAM(-1), LPARAM(u"Arial")));
        if (face < 0) face = 0;
    }
    SendMessage(faces, CB_SETCURSEL, WPARAM(face), 0);

    HWND sizes = GetDlgItem(window_, IDC_TEXT_SIZE);
    for (int size : kSizes) {
        const std::u16string text = FormatWide(u"%i", size);
        const LRESULT item = SendMessage(sizes, CB_ADDSTRING, 0, LPARAM(text.c_str()));
        SendMessage(sizes, CB_SETITEMDATA, WPARAM(item), LPARAM(size));
    }
    SendMessage(sizes, CB_SETCURSEL, WPARAM(sizeIndex), 0);

    HWND styles = GetDlgItem(window_, IDC_TEXT_STYLE);
    for (const char16_t* style : kStyles) SendMessage(styles, CB_ADDSTRING, 0, LPARAM(style));
    SendMessage(styles, CB_SETCURSEL, WPARAM(styleIndex), 0);
}

void DrawTextDialog::RebuildFont()
{
    fontIndex = Selection(window_, IDC_TEXT_FONT);
    // CB_GETCURSEL gives -1 when nothing is chosen; the clamps keep the lookups inside kSizes and
    // kStyles.
    sizeIndex = std::clamp(Selection(window_, IDC_TEXT_SIZE), 0, int(kSizes.size()) - 1);
    styleIndex = std::clamp(Selection(window_, IDC_TEXT_STYLE), 0, int(kStyles.size()) - 1);
    font_ = LOGFONT{};
    SendDlgItemMessage(window_, IDC_TEXT_FONT, CB_GETLBTEXT, WPARAM(fontIndex), LPARAM(font_.lfFaceName));
    font_.lfFaceName[LF_FACESIZE - 1] = 0;
    font_.lfHeight = LONG(float(kSizes[size_t(sizeIndex)]) * kPointsToPixels);
    // Style indices follow kStyles: 1 and 3 are bold, 2 and 3 italic.
    const bool bold = styleIndex == 1 || styleIndex == 3;
    font_.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    font_.lfItalic = styleIndex >= 2;
    HFONT previous = editFont_;
    editFont_ = CreateFontIndirect(&font_);
    SendDlgItemMessage(window_, IDC_TEXT_EDIT, WM_SETFONT, WPARAM(editFont_), TRUE);
    // The old font is deleted only after the edit has the new one, so the edit never holds a
    // deleted font.
    if (previous) DeleteObject(previous);
}

BOOL DrawTextDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == CBN_SELCHANGE && (id == IDC_TEXT_FONT || id == IDC_TEXT_SIZE || id == IDC_TEXT_STYLE)) {
        RebuildFont();
        return TRUE;
    }
    if (id == IDOK) {
        // One extra place for the terminator: GetDlgItemText copies at most the buffer size minus
        // one characters.
        std::u16string buffer(size_t(kMaxNoteText) + 1, u'\0');
        const UINT length = GetDlgItemText(window_, IDC_TEXT_EDIT, buffer.data(), int(buffer.size()));
        buffer.resize(std::min<size_t>(length, kMaxNoteText));
        text_ = std::move(buffer);
    }
    return Dialog::OnCommand(wParam, lParam);
}

bool RunDrawTextDialog(HWND parent, LOGFONT& font, std::u16string& text)
{
    DrawTextDialog dialog(parent);
    if (dialog.DoModal() != IDOK) return false;
    font = dialog.Font();
    text = dialog.Text();
    return true;
}
