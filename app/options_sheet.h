// The Options sheet: the one place where the user edits the settings. Its pages work on the
// sheet's private copy of the settings block and write every change into it at once; nothing
// reaches the frame before the sheet is closed with OK.
#pragma once

#include "app/settings_block.h"
#include "framework/property_sheet.h"

class MainFrame;
struct CodecRegistry;

constexpr UINT IDS_OPTIONS_TITLE = 21337;

class OptionsSheet : public PropertySheetBase {
public:
    explicit OptionsSheet(const SettingsBlock& settings);
    SettingsBlock& Copy() { return copy_; }
    // The pages in their order: General, Slides, Thumbnails, Associations, Cleaner; only
    // Slides when `slidesOnly`.
    void AddPages(bool slidesOnly, const CodecRegistry& codecs);

private:
    SettingsBlock copy_;
};

// Runs the sheet over the main window. On OK the frame takes the edited settings, saves them and
// applies what changed. Whether the sheet was closed with OK.
bool ShowOptions(MainFrame& frame, bool slidesOnly);
