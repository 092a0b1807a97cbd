// "Draw Text" (template 9012): the font face, size and style of the text note and the text
// itself, shown in the chosen font as it is typed.
#pragma once

#include "framework/dialog.h"
#include "platform/gdi/gdi.h"

#include <string>

constexpr UINT IDD_DRAW_TEXT = 9012;
constexpr int IDC_TEXT_FONT = 9019;
constexpr int IDC_TEXT_SIZE = 9020;
constexpr int IDC_TEXT_STYLE = 9022;
constexpr int IDC_TEXT_EDIT = 9023;
// The longest text a note takes from the dialog.
constexpr int kMaxNoteText = 2047;

class DrawTextDialog : public Dialog {
public:
    explicit DrawTextDialog(HWND parent) : Dialog(IDD_DRAW_TEXT, parent) {}
    ~DrawTextDialog() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    const LOGFONT& Font() const { return font_; }
    const std::u16string& Text() const { return text_; }

private:
    void FillLists();
    // The font record from the three lists; the edit shows it.
    void RebuildFont();

    LOGFONT font_{};
    HFONT editFont_ = nullptr;
    std::u16string text_;
};

// On OK with any text: the dialog's font and text.
bool RunDrawTextDialog(HWND parent, LOGFONT& font, std::u16string& text);
