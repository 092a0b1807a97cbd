// Property sheets and their pages. A sheet shows its pages maximised with the tabs at the
// bottom; every page is made together with the sheet. The sheet's notifications reach a page
// as commands: OK (1) on apply, Cancel (2) on query-cancel, help (57670), and message 32766
// when it becomes the active page.
#pragma once

#include "framework/dialog.h"
#include "framework/pointer_array.h"
#include "platform/controls/property_sheet.h"

// Sent to a page when it becomes the active one.
constexpr UINT MSG_PAGE_ACTIVATED = 32766;
constexpr WORD ID_PAGE_HELP = 57670;

class PropertyPage : public Dialog {
public:
    // Pages live on the heap; the sheet that holds them deletes them.
    PropertyPage(UINT templateId, HWND parent) : Dialog(templateId, parent) {}

    // OK, Cancel and Close reach a page from its sheet; they answer "accepted" and never end the
    // page themselves, since the sheet owns the pages' windows and objects. Pages that check
    // their fields override this and answer FALSE to keep the sheet open.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // The sheet owns its pages and deletes them with itself; a page that also deleted itself
    // when its window went would be freed twice.
    void OnFinalMessage() override {}

    // The page procedure: attaches the page on WM_INITDIALOG, turns the sheet's notifications
    // into commands, and passes everything else to the shared window procedure.
    static LRESULT PageProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
};

class PropertySheetBase {
public:
    explicit PropertySheetBase(UINT captionId) : captionId_(captionId) {}
    virtual ~PropertySheetBase() = default;
    PropertySheetBase(const PropertySheetBase&) = delete;
    PropertySheetBase& operator=(const PropertySheetBase&) = delete;

    // Takes ownership of `page`.
    void AddPage(PropertyPage* page);
    int GetPageCount() const { return pages_.Count(); }
    PropertyPage* GetPage(int index) const { return pages_.Get<PropertyPage>(index); }

    // Runs the sheet modally; true when it was closed with OK.
    bool DoModal(HWND parent, HINSTANCE instance);
    HWND GetSheetWindow() const { return sheet_; }

private:
    static int SheetCallback(HWND sheet, UINT message, LPARAM lParam);

    UINT captionId_;
    HWND sheet_ = nullptr;
    PointerArray pages_{[](void* page) { delete static_cast<PropertyPage*>(page); }};
};
