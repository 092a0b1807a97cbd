/*
 * Runs the window/level dialog. The free function reloads the picture unwindowed and hands it,
 * with a copy of its record, to AdjustColorsDlg, whose constructor counts and flattens the
 * histogram once. OnInitDialog sets up the controls, then draws the captions and the original
 * centre square into the back buffer canvas_ before showing and drawing the starting choice. Each
 * later change (slider, palette, Negative, Original, Auto) replaces choice_ and calls Redraw,
 * which recomputes the preview levels, the preview square and the histogram chart and repaints the
 * canvas control. After OK the caller reads choice_ through Choice().
 */
#include "adjust/dialogs/adjust_colors_dialog.h"

#include "adjust/dialogs/histogram_chart.h"
#include "adjust/dialogs/canvas_control.h"
#include "adjust/dialogs/preview_square.h"
#include "adjust/false_colour_palette.h"
#include "framework/full_screen_dialog.h"
#include "imaging/codec_registry.h"
#include "platform/controls/dialog_manager.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "platform/system/wide_format.h"
#include "resources/resource_ids.h"

#include <algorithm>

namespace {

constexpr int kWidthSlider = 17514;
constexpr int kWidthValue = 17515;
constexpr int kLevelSlider = 17516;
constexpr int kLevelValue = 17517;
constexpr int kCanvas = 8813;
constexpr int kOriginal = 8814;
constexpr int kNegative = 8815;
constexpr int kPalette = 8816;
constexpr int kAuto = 8818;

// The canvas: captions along the top, the two squares under them, the histogram below.
constexpr int kCaptionsHeight = 12;
constexpr int kSquareLeft = 1;
// The preview square's distance right of the original one; OnInitDialog makes the canvas at least
// kSquareLeft + kPreviewOffset + kPreviewSide wide so both squares fit.
constexpr int kPreviewOffset = 116;
// With kMinimumHistogramHeight, the canvas is at least 126 + 30 = 156 pixels tall, whatever the
// control's size.
constexpr int kHistogramTop = 126;
constexpr int kMinimumHistogramHeight = 30;

// Sets the range without redrawing. Page Up/Down moves a sixteenth of the range, but at least 1: 0
// to 4096 gives 256, and 0 to 10 gives 1.
void SetSliderRange(HWND slider, int64_t low, int64_t high)
{
    SendMessage(slider, TBM_SETRANGEMIN, FALSE, LPARAM(low));
    SendMessage(slider, TBM_SETRANGEMAX, FALSE, LPARAM(high));
    SendMessage(slider, TBM_SETPAGESIZE, 0, LPARAM(std::max<int64_t>(1, (high - low) / 16)));
}

}  // namespace

// eightBit_ picks the palette path everywhere below. The histogram is counted once here;
// FlattenPeaks caps the fullest bins, and maximum_ is the height every redraw scales bars to.
AdjustColorsDlg::AdjustColorsDlg(HWND owner, const DibImage& image, const WindowLevelState& state)
    : Dialog(IDD_ADJUST_COLORS, owner), image_(image), state_(state), choice_(InitialChoice(state)),
      spans_(SpansOf(state)), eightBit_(ImageBitsPerPixel(image) == 8)
{
    bins_ = ComputeHistogram(image);
    maximum_ = FlattenPeaks(bins_);
}

BOOL AdjustColorsDlg::OnInitDialog()
{
    Dialog::OnInitDialog();
    InitFullScreenDialog(window_, SHIDIF_SIPDOWN);
    SetUpControls();
    RECT canvas{};
    GetClientRect(GetDlgItem(window_, kCanvas), &canvas);
    // The canvas may be larger than the control, which shows only its top-left part.
    const int width = std::max<int>(canvas.right, kSquareLeft + kPreviewOffset + kPreviewSide);
    const int height = std::max<int>(canvas.bottom, kHistogramTop + kMinimumHistogramHeight);
    // If the buffer cannot be made, hasPicture_ stays false and Redraw only repaints the control.
    if (canvas_.Create(width, height)) {
        // Only the band above the histogram is filled here; DrawHistogramChart fills its own area
        // on each redraw.
        canvas_.FillArea(GetSysColor(COLOR_STATIC), RECT{0, 0, width, kHistogramTop});
        DrawCaptions();
        hasPicture_ = DrawCentreSquare(canvas_, image_, kSquareLeft, kCaptionsHeight);
    }
    ShowChoice();
    Redraw();
    // The keys move the window width at once.
    SetFocus(GetDlgItem(window_, kWidthSlider));
    // FALSE keeps the focus just set instead of letting the dialog manager choose one.
    return FALSE;
}

void AdjustColorsDlg::SetUpControls()
{
    SetSliderRange(GetDlgItem(window_, kWidthSlider), 0, spans_.Span());
    SetSliderRange(GetDlgItem(window_, kLevelSlider), spans_.lowest, spans_.highest);
    HWND combo = GetDlgItem(window_, kPalette);
    // Names are added in index order, so a combo selection index is a palette number, as OnPalette
    // relies on.
    for (int i = 0; i < kFalseColourPaletteCount; ++i) SendMessage(combo, CB_ADDSTRING, 0, LPARAM(FalseColourPaletteName(i)));
    // Only 8-bit pictures take a false-colour palette; deeper ones are windowed in grey.
    EnableWindow(combo, eightBit_);
}

void AdjustColorsDlg::ShowChoice()
{
    // Pushes every field of choice_ into the controls and rebuilds palette_.
    SendDlgItemMessage(window_, kWidthSlider, TBM_SETPOS, TRUE, choice_.width);
    SendDlgItemMessage(window_, kLevelSlider, TBM_SETPOS, TRUE, choice_.centre);
    SetDlgItemText(window_, kWidthValue, FormatWide(u"%d", choice_.width).c_str());
    SetDlgItemText(window_, kLevelValue, FormatWide(u"%d", choice_.centre).c_str());
    SendDlgItemMessage(window_, kPalette, CB_SETCURSEL, WPARAM(choice_.palette), 0);
    CheckDlgButton(window_, kNegative, choice_.negative ? BST_CHECKED : BST_UNCHECKED);
    // The grey ramp is reset first, so a palette change never leaves entries of the previous
    // palette behind.
    for (int i = 0; i < 256; ++i) palette_[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    if (eightBit_) BuildFalseColourPalette(palette_, choice_.palette);
}

void AdjustColorsDlg::Choose(const WindowLevelChoice& choice)
{
    // Every whole-choice change goes through ClampedChoice, then shows all controls and redraws.
    choice_ = ClampedChoice(choice, spans_);
    ShowChoice();
    Redraw();
}

void AdjustColorsDlg::OnSlider(HWND slider)
{
    const int32_t position = int32_t(SendMessage(slider, TBM_GETPOS, 0, 0));
    WindowLevelChoice choice = choice_;
    if (slider == GetDlgItem(window_, kWidthSlider)) choice.width = position;
    else if (slider == GetDlgItem(window_, kLevelSlider)) choice.centre = position;
    else return;
    // A repeated position (a track bar can report the same one several times) skips the clamp and
    // the costly redraw.
    if (choice.width == choice_.width && choice.centre == choice_.centre) return;
    choice_ = ClampedChoice(choice, spans_);
    // Only the value texts are refreshed. The dragged thumb is already in place, and the palette
    // depends on choice_.palette, which a slider leaves alone.
    SetDlgItemText(window_, kWidthValue, FormatWide(u"%d", choice_.width).c_str());
    SetDlgItemText(window_, kLevelValue, FormatWide(u"%d", choice_.centre).c_str());
    Redraw();
}

void AdjustColorsDlg::OnPalette()
{
    const LRESULT selected = SendDlgItemMessage(window_, kPalette, CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL gives CB_ERR (-1) with no selection. That, an index out of range, or a picture
    // that is not 8-bit, changes nothing.
    if (selected < 0 || selected >= kFalseColourPaletteCount || !eightBit_) return;
    WindowLevelChoice choice = choice_;
    choice.palette = int32_t(selected);
    Choose(choice);
}

void AdjustColorsDlg::DrawCaptions()
{
    HDC dc = canvas_.MemoryDC();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_STATICTEXT));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessage(window_, WM_GETFONT, 0, 0)));
    // Each caption rectangle is one pixel wider than a square so its text centres over it.
    RECT original{0, 0, kPreviewSide + 1, kCaptionsHeight};
    RECT preview{kPreviewOffset, 0, kPreviewOffset + kPreviewSide + 1, kCaptionsHeight};
    DrawText(dc, u"Original", -1, &original, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    DrawText(dc, u"Preview", -1, &preview, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
    // The dialog font is deselected again so the memory DC does not keep it.
    SelectObject(dc, old);
}

// The preview square from the original one: true-colour bytes each through the levels; 8-bit
// pictures take their level from the blue byte (their unwindowed palette is grey) and their
// colour from the chosen palette.
void AdjustColorsDlg::DrawPreview(const std::array<BYTE, 256>& levels)
{
    // True-colour pictures: each byte of the original square is copied through levels into the
    // preview square.
    if (!eightBit_) {
        CopySquareThrough(canvas_, kSquareLeft, kCaptionsHeight, kPreviewOffset, [&levels](BYTE v) { return levels[v]; });
        return;
    }
    for (int y = kCaptionsHeight; y < kCaptionsHeight + kPreviewSide; ++y) {
        BYTE* row = canvas_.PictureRow(y);
        // Canvas rows hold 3 bytes per pixel, blue first; from[0] is the blue byte. For example,
        // blue 100 with levels[100] = 200 takes the colour of palette_[200].
        const BYTE* from = row + kSquareLeft * 3;
        BYTE* to = row + (kSquareLeft + kPreviewOffset) * 3;
        for (int x = 0; x < kPreviewSide; ++x, from += 3, to += 3) {
            const RGBQUAD& colour = palette_[levels[from[0]]];
            to[0] = colour.rgbBlue;
            to[1] = colour.rgbGreen;
            to[2] = colour.rgbRed;
        }
    }
}

// Everything that follows the choice is recomputed and painted at once, so that the canvas
// keeps up with a dragged thumb.
void AdjustColorsDlg::Redraw()
{
    if (canvas_.Exists()) {
        // Computed once per redraw and shared by the preview square and the chart's bar colours.
        const std::array<BYTE, 256> levels = PreviewLevels(state_, choice_);
        if (hasPicture_) DrawPreview(levels);
        HistogramChart chart;
        chart.area = RECT{0, kHistogramTop, canvas_.Width(), canvas_.Height()};
        chart.bins = &bins_;
        chart.maximum = maximum_;
        chart.state = &state_;
        chart.choice = choice_;
        chart.levels = &levels;
        // The chart colours bars through palette_ only for 8-bit pictures; otherwise it uses the
        // grey levels.
        chart.palette = eightBit_ ? palette_ : nullptr;
        DrawHistogramChart(canvas_, chart);
    }
    RepaintNow(GetDlgItem(window_, kCanvas));
}


BOOL AdjustColorsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Works on a copy so that Choose sees the whole new choice at once.
    WindowLevelChoice choice = choice_;
    switch (LOWORD(wParam)) {
    case kNegative:
        // The check box has already toggled when the command arrives, so its state is the new one.
        choice.negative = IsDlgButtonChecked(window_, kNegative) == BST_CHECKED;
        Choose(choice);
        return TRUE;
    case kOriginal: Choose(OriginalChoice(state_)); return TRUE;
    case kAuto: Choose(AutoChoice(state_, choice_)); return TRUE;
    case kPalette:
        // Other combo notifications are ignored but still count as handled.
        if (HIWORD(wParam) == CBN_SELCHANGE) OnPalette();
        return TRUE;
    default: return Dialog::OnCommand(wParam, lParam);
    }
}

LRESULT AdjustColorsDlg::WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_HSCROLL:
        // For a track bar, lParam is the control's own handle, which OnSlider compares against
        // both sliders.
        OnSlider(reinterpret_cast<HWND>(lParam));
        return TRUE;
    case WM_DRAWITEM:
        // wParam is the owner-drawn control's id; only the canvas is painted.
        if (wParam == kCanvas) PaintCanvasControl(canvas_, *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    default:
        break;
    }
    return Dialog::WindowProcedure(message, wParam, lParam);
}

bool AdjustColorsDialog(HWND owner, CodecRegistry& codecs, const std::u16string& path, const WindowLevelState& current,
                        WindowLevelChoice& chosen)
{
    // The dialog works on the data as stored: the entry's settings, but asked for raw.
    WindowLevelState state = current;
    state.raw = 1;
    state.applied = 0;
    // The loader sees the local record through this pointer, so state must live until the load is
    // done.
    LoadedImage raw;
    raw.image.windowLevel = &state;
    if (!LoadImageFile(codecs, raw, path.c_str(), LOADF_ADJUST_RELOAD)) {
        // Released on failure too, since a partial load may still hold memory.
        ReleaseLoadedImage(raw);
        return false;
    }
    // The dialog's own rules work on the settings, not on the raw request.
    state.raw = 0;
    // The dialog keeps a reference to raw.image, so the image is released only after DoModal
    // returns.
    AdjustColorsDlg dialog(owner, raw.image, state);
    const bool confirmed = dialog.DoModal() == IDOK;
    // On Cancel `chosen` is left as it was.
    if (confirmed) chosen = dialog.Choice();
    ReleaseLoadedImage(raw);
    return confirmed;
}
