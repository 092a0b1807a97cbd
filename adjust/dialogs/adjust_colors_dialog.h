// "Adjust Colors..." (template 8812): the window width and level track bars with their values,
// the canvas with the picture before and after and the histogram, the false-colour palette
// (8-bit pictures only), Negative, Original and Auto. It works on an unwindowed copy of the
// picture; OK hands back the choice, which the caller stores with the list entry.
#pragma once

#include "adjust/dialogs/histogram.h"
#include "adjust/dialogs/window_level_choice.h"
#include "framework/dialog.h"
#include "imaging/dib_image.h"
#include "platform/controls/controls.h"
#include "view/back_buffer.h"

#include <string>

struct CodecRegistry;

class AdjustColorsDlg : public Dialog {
public:
    // `image` holds the unwindowed pixels; `state` is its window/level record.
    AdjustColorsDlg(HWND owner, const DibImage& image, const WindowLevelState& state);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    const WindowLevelChoice& Choice() const { return choice_; }

private:
    void SetUpControls();
    void ShowChoice();
    void OnSlider(HWND slider);
    void OnPalette();
    void Choose(const WindowLevelChoice& choice);
    void Redraw();
    void DrawCaptions();
    void DrawPreview(const std::array<BYTE, 256>& levels);

    const DibImage& image_;
    WindowLevelState state_;
    WindowLevelChoice choice_;
    WindowLevelSpans spans_;
    bool eightBit_ = false;
    bool hasPicture_ = false;
    Histogram bins_{};
    uint64_t maximum_ = 0;
    RGBQUAD palette_[256]{};
    BackBuffer canvas_;
};

// The Adjust Colors command for the picture at `path` (a device path) whose window/level record
// is `current`: reloads it unwindowed, runs the dialog, and on OK fills `chosen` and returns
// true. A failed reload ends it silently (false).
bool AdjustColorsDialog(HWND owner, CodecRegistry& codecs, const std::u16string& path, const WindowLevelState& current,
                        WindowLevelChoice& chosen);
