// The colour dialog of draw mode (template 9013): the pen and fill colours shown beside the
// "Pen" and "Background" choice, and the offered colours as squares; a tap on a square sets the
// chosen one, a tap anywhere else cancels.
#pragma once

#include "framework/dialog.h"

#include <span>

constexpr UINT IDD_DRAW_COLOURS = 9013;

class DrawColourDialog : public Dialog {
public:
    DrawColourDialog(HWND parent, std::span<const COLORREF> table, int penIndex, int fillIndex);

    BOOL OnInitDialog() override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

    int PenIndex() const { return penIndex_; }
    int FillIndex() const { return fillIndex_; }
    // The square of colour `index` in the client area.
    static RECT SquareRect(int index, int clientWidth);
    // The dialog's size in pixels for a table of `colours`.
    static SIZE DialogSize(size_t colours);

private:
    void Paint();
    void OnPenUp(POINT point);
    int SquareAt(POINT point) const;

    std::span<const COLORREF> table_;
    int penIndex_;
    int fillIndex_;
};

// Runs the dialog for the colours of `table`, starting from the current ones; on OK both
// become the table's entries that were chosen.
bool ChooseDrawColours(HWND parent, std::span<const COLORREF> table, COLORREF& pen, COLORREF& fill);
