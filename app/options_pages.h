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

struct CodecRegistry;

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
    struct Bindings {
        std::span<const CheckBinding> checks;
        std::span<const ComboBinding> combos;
        std::span<const int> headings;  // statics in the bold heading font
    };

    SettingsPage(UINT templateId, SettingsBlock& settings, Bindings bindings)
        : PropertyPage(templateId, nullptr), settings_(settings), bindings_(bindings)
    {
    }
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // A control of the page changed (after a bound setting took its value).
    virtual void OnControl(int, WORD) {}
    // An unsigned number typed into `control`; 0 for a text that is not one.
    DWORD NumberIn(int control) const;

    SettingsBlock& settings_;

private:
    Bindings bindings_;
};

class GeneralPage : public SettingsPage {
public:
    explicit GeneralPage(SettingsBlock& settings);
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

private:
    ColourButton colour_;
};

class SlidesPage : public SettingsPage {
public:
    explicit SlidesPage(SettingsBlock& settings);
    BOOL OnInitDialog() override;

protected:
    void OnControl(int control, WORD code) override;
};

class ThumbnailsPage : public SettingsPage {
public:
    explicit ThumbnailsPage(SettingsBlock& settings);
    BOOL OnInitDialog() override;

protected:
    void OnControl(int control, WORD code) override;

private:
    void EnableStripControls();
};

class AssociationsPage : public SettingsPage {
public:
    AssociationsPage(SettingsBlock& settings, const CodecRegistry& codecs);
    BOOL OnInitDialog() override;

protected:
    void OnControl(int control, WORD code) override;

private:
    int Viewer() const;
    void EnableAssociate();
    // Registers every checked type the chosen viewer may take, on the device and the host, and
    // reports what was associated.
    void Associate();

    const CodecRegistry& codecs_;
};

class CleanerPage : public SettingsPage {
public:
    explicit CleanerPage(SettingsBlock& settings);
    BOOL OnInitDialog() override;

protected:
    void OnControl(int control, WORD code) override;
};
