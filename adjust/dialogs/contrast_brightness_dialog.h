// "Set Contrast & Brightness" (template 17402): two track bars from -100 to 100 with their
// values, a preview of the image's centre square before and after, and "Original". OK makes the
// values the display adjustment; Cancel leaves it as it was.
#pragma once

#include "adjust/contrast_brightness.h"
#include "framework/dialog.h"
#include "platform/controls/controls.h"
#include "imaging/dib_image.h"
#include "resources/resource_ids.h"
#include "view/back_buffer.h"


class ContrastBrightnessDlg : public Dialog {
public:
    ContrastBrightnessDlg(HWND owner, const DibImage& image);

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    ContrastBrightness Values() const { return values_; }

private:
    void SetSlider(int id, int value);
    void OnSlider(HWND slider);
    void ShowValues();
    void UpdatePreview();

    const DibImage& image_;
    ContrastBrightness values_;
    BackBuffer canvas_;
    bool hasPicture_ = false;
};

// Runs the dialog on `image` (which must have pixels); returns 1 after OK, having set the
// values, otherwise another dialog result.
intptr_t ContrastBrightnessDialog(HWND owner, const DibImage& image);
