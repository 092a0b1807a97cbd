// The colour button: an owner-drawn push button of a dialog that shows a colour and, when
// tapped, lets the user pick another from the colour palette pop-up.
#pragma once

#include "framework/dialog.h"

class ColourButton : public Window {
public:
    explicit ColourButton(COLORREF colour = 0) : colour_(colour) {}
    COLORREF GetColour() const { return colour_; }
    void SetColour(COLORREF colour);
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Paint();
    COLORREF colour_;
};

// The palette pop-up (dialog 607): 47 swatches; a tap on one chooses it, a tap anywhere else
// cancels.
class ColourPalette : public Dialog {
public:
    ColourPalette(POINT position, HWND parent);
    BOOL OnInitDialog() override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    COLORREF Chosen() const { return chosen_; }

private:
    void Paint();
    POINT position_;
    int columns_ = 8;
    COLORREF chosen_ = 0;
    bool captured_ = false;
};

// Shows the palette under (or beside) `anchor`, a rectangle in screen coordinates; on a choice
// stores it in `colour` and returns true.
bool ChooseColour(COLORREF* colour, const RECT& anchor, HWND parent, HINSTANCE instance);
