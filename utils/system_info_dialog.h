// The System Info dialog (template 608): the device's name, system and processor, how main
// memory splits between storage and programs, the storage card and the main battery, with a
// bar for each of the last three and buttons that open the control panel's pages.
#pragma once

#include "framework/dialog.h"
#include "platform/controls/controls.h"
#include "utils/system_figures.h"

class SystemInfoDialog : public Dialog {
public:
    explicit SystemInfoDialog(HWND parent);
    ~SystemInfoDialog() override;

    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void SetTexts();
    void ShowBatteryLine();
    void MakeFonts();
    void DrawBar(const DRAWITEMSTRUCT* item);
    void DrawMemory(HDC dc, const RECT& area);
    void DrawCard(HDC dc, const RECT& area);
    void DrawBattery(HDC dc, const RECT& area);
    // "12.3MB of 45.6MB free" at the left and, where there is room, the second at the right of
    // the same line; else on the line below.
    void DrawFreeTexts(HDC dc, const RECT& area, int top, const std::u16string& left, const std::u16string& right);
    std::u16string String(UINT id) const;

    SystemFigures figures_;
    HFONT normalFont_ = nullptr;
    HFONT boldFont_ = nullptr;
    HBITMAP separator_ = nullptr;
};

// Runs the dialog modally over `owner`.
void ShowSystemInfo(HWND owner);
