// The pages of the Options sheet. Each one shows a share of the sheet's settings copy and writes
// every change of a control into the copy at once: check boxes on every click, combo boxes on
// every choice, edits on every change of their text.
#pragma once

#include "app/settings_block.h"
#include "framework/colour_button.h"
#include "framework/property_sheet.h"

#include <span>

constexpr UINT IDD_OPTIONS_ASSOCIATIONS = 21100;
constexpr UINT IDD_OPTIONS_GENERAL = 21101;
constexpr UINT IDD_OPTIONS_THUMBNAILS = 21102;
constexpr UINT IDD_OPTIONS_SLIDES = 21105;
constexpr UINT IDD_OPTIONS_CLEANER = 21150;

// A page bound to the settings copy: its check boxes and combo boxes are tables of control id and
// setting; a combo's lines come from the string table, and the line chosen is the value.
class SettingsPage : public PropertyPage {
public:
    struct CheckBinding {
        int control;
        DWORD SettingsBlock::*setting;
    };
    struct ComboBinding {
        int control;
        DWORD SettingsBlock::*setting;
        const UINT* strings;
        int lines;
    };

    SettingsPage(UINT templateId, SettingsBlock& settings) : PropertyPage(templateId, nullptr), settings_(settings) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual std::span<const CheckBinding> Checks() const { return {}; }
    virtual std::span<const ComboBinding> Combos() const { return {}; }
    virtual std::span<const int> Headings() const { return {}; }
    // A control of the page changed (after the bound setting took its value).
    virtual void OnControl(int, WORD) {}
    // An unsigned number typed into `control`; 0 for a text that is not one.
    DWORD NumberIn(int control) const;

    SettingsBlock& settings_;
};

class GeneralPage : public SettingsPage {
public:
    explicit GeneralPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_GENERAL, settings) {}
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    std::span<const CheckBinding> Checks() const override;
    std::span<const ComboBinding> Combos() const override;
    std::span<const int> Headings() const override;

private:
    ColourButton colour_;
};

class SlidesPage : public SettingsPage {
public:
    explicit SlidesPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_SLIDES, settings) {}
    BOOL OnInitDialog() override;

protected:
    std::span<const CheckBinding> Checks() const override;
    std::span<const ComboBinding> Combos() const override;
    std::span<const int> Headings() const override;
    void OnControl(int control, WORD code) override;
};

class ThumbnailsPage : public SettingsPage {
public:
    explicit ThumbnailsPage(SettingsBlock& settings) : SettingsPage(IDD_OPTIONS_THUMBNAILS, settings) {}
    BOOL OnInitDialog() override;

protected:
    std::span<const CheckBinding> Checks() const override;
    std::span<const ComboBinding> Combos() const override;
    std::span<const int> Headings() const override;
    void OnControl(int control, WORD code) override;

private:
    void EnableStripControls();
};
