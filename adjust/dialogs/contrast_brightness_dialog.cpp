/*
 * Runs the contrast and brightness dialog. It starts from the process-wide values and draws the
 * picture's centre square once into the back buffer. On every slider move or Original, it re-maps
 * that square through ContrastBrightnessLookup into the copy beside it and repaints at once. The
 * values live only in values_ until OK, where SetContrastBrightness makes them the display
 * adjustment. Cancel never touches the global values.
 */
#include "adjust/dialogs/contrast_brightness_dialog.h"

#include "adjust/dialogs/canvas_control.h"
#include "adjust/dialogs/preview_square.h"
#include "framework/full_screen_dialog.h"
#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/system/wide_format.h"

namespace {

constexpr int kContrastSlider = 17361;
constexpr int kBrightnessSlider = 17362;
constexpr int kContrastValue = 17363;
constexpr int kBrightnessValue = 17364;
constexpr int kPreview = 17365;
constexpr int kOriginal = 17366;
constexpr int kSliderTick = 10;
// The adjusted copy sits this far right of the original, both one pixel inside the control.
constexpr int kAdjustedOffset = 119;
constexpr int kSquareInset = 1;

}  // namespace

ContrastBrightnessDlg::ContrastBrightnessDlg(HWND owner, const DibImage& image)
    : Dialog(IDD_CONTRAST_BRIGHTNESS, owner), image_(image), values_(CurrentContrastBrightness())
{
}

BOOL ContrastBrightnessDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    InitFullScreenDialog(window_, SHIDIF_SIPDOWN);
    SetSlider(kContrastSlider, values_.contrast);
    SetSlider(kBrightnessSlider, values_.brightness);
    ShowValues();
    RECT preview{};
    GetClientRect(GetDlgItem(window_, kPreview), &preview);
    // Wide enough for both squares with their inset (kAdjustedOffset + kPreviewSide + 1) and tall
    // enough for one square plus an inset on each side.
    if (canvas_.Create(std::max<int>(preview.right, kAdjustedOffset + kPreviewSide + kSquareInset),
                       std::max<int>(preview.bottom, kPreviewSide + 2 * kSquareInset))) {
        // The whole canvas is filled so any area the squares leave matches the dialog background.
        canvas_.FillArea(GetSysColor(COLOR_STATIC), RECT{0, 0, canvas_.Width(), canvas_.Height()});
        hasPicture_ = DrawCentreSquare(canvas_, image_, kSquareInset, kSquareInset);
    }
    // Draws the adjusted copy for the starting values before any slider moves.
    UpdatePreview();
    // The keys move the contrast at once.
    SetFocus(GetDlgItem(window_, kContrastSlider));
    return FALSE;
}

void ContrastBrightnessDlg::SetSlider(int id, int value)
{
    HWND slider = GetDlgItem(window_, id);
    SendMessage(slider, TBM_SETRANGE, FALSE, MAKELPARAM(-kContrastBrightnessLimit, kContrastBrightnessLimit));
    // A tick every 10 steps, and Page Up/Down moves by the same 10.
    SendMessage(slider, TBM_SETTICFREQ, kSliderTick, 0);
    SendMessage(slider, TBM_SETPAGESIZE, 0, kSliderTick);
    SendMessage(slider, TBM_SETPOS, TRUE, value);
}

void ContrastBrightnessDlg::ShowValues()
{
    // "%%" prints a literal percent sign, so -20 shows as "-20 %".
    SetDlgItemText(window_, kContrastValue, FormatWide(u"%i %%", values_.contrast).c_str());
    SetDlgItemText(window_, kBrightnessValue, FormatWide(u"%i %%", values_.brightness).c_str());
}

void ContrastBrightnessDlg::OnSlider(HWND slider)
{
    const int position = int(SendMessage(slider, TBM_GETPOS, 0, 0));
    if (slider == GetDlgItem(window_, kContrastSlider)) values_.contrast = position;
    else if (slider == GetDlgItem(window_, kBrightnessSlider)) values_.brightness = position;
    else return;
    ShowValues();
    UpdatePreview();
}

// The adjusted square is recomputed from the original one and painted at once, so that the
// preview keeps up with a dragged thumb.
void ContrastBrightnessDlg::UpdatePreview()
{
    if (hasPicture_) {
        // Built from values_, not the process-wide values, so the preview shows the unsaved
        // choice.
        const DisplayLookup table = ContrastBrightnessLookup(values_);
        CopySquareThrough(canvas_, kSquareInset, kSquareInset, kAdjustedOffset, [&table](BYTE v) { return table[v]; });
    }
    RepaintNow(GetDlgItem(window_, kPreview));
}


BOOL ContrastBrightnessDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (LOWORD(wParam)) {
    case kOriginal:
        // Original resets only the dialog's copy; the display adjustment changes only on OK.
        values_ = ContrastBrightness{};
        SendDlgItemMessage(window_, kContrastSlider, TBM_SETPOS, TRUE, 0);
        SendDlgItemMessage(window_, kBrightnessSlider, TBM_SETPOS, TRUE, 0);
        ShowValues();
        UpdatePreview();
        return TRUE;
    case IDOK:
        // The values are stored before the base handler gets IDOK.
        SetContrastBrightness(values_.contrast, values_.brightness);
        break;
    default:
        break;
    }
    return Dialog::OnCommand(wParam, lParam);
}

LRESULT ContrastBrightnessDlg::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        OnSlider(reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        if (wParam == kPreview) PaintCanvasControl(canvas_, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

intptr_t ContrastBrightnessDialog(HWND owner, const DibImage& image)
{
    // A picture without pixels gives IDCANCEL without showing the dialog.
    if (!image.bits) return IDCANCEL;
    ContrastBrightnessDlg dialog(owner, image);
    return dialog.DoModal();
}
