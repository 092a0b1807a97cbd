// "Pen width" (template 197): the six widths drawn as lines, the one in use framed; a tap on a
// row chooses it, a tap outside the dialog cancels.
#pragma once

#include "framework/dialog.h"

#include <array>
#include <cstdint>

constexpr UINT IDD_PEN_WIDTH = 197;
constexpr std::array<int32_t, 6> kPenWidths = {1, 2, 3, 5, 7, 9};

class PenWidthDialog : public Dialog {
public:
    PenWidthDialog(HWND parent, int index) : Dialog(IDD_PEN_WIDTH, parent), index_(index) {}

    BOOL OnInitDialog() override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    int Index() const { return index_; }
    // The row a client y falls strictly inside, or -1.
    static int RowAt(int y);

private:
    void Paint();
    void OnPenUp(POINT point);

    int index_;
};

// On OK the width becomes the chosen one.
bool ChoosePenWidth(HWND parent, int32_t& width);
