// Modal and modeless dialogs built from the program's dialog templates. Child 700 of every
// dialog is its title, drawn in blue.
#pragma once

#include "framework/window.h"

constexpr int kDialogTitleId = 700;

class Dialog : public Window {
public:
    Dialog(UINT templateId, HWND parent);

    void OnFinalMessage() override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnInitDialog() override;
    ~Dialog() override;

    // Runs the dialog modally; returns the value given to EndDialog, or -1 when the template
    // cannot be found or the dialog not made.
    virtual intptr_t DoModal();
    // No window: 0. Modeless: destroys the window. Modal: ends the dialog with `code`.
    virtual BOOL EndDialog(int code);

    // Makes the dialog modeless; the object deletes itself once its window is gone.
    BOOL CreateModeless();

    HWND GetTitleControl() const { return title_; }
    UINT GetTemplateId() const { return templateId_; }

protected:
    HWND parent_;
    HWND title_ = nullptr;
    UINT templateId_;
    BOOL modeless_ = TRUE;
};
