// The program's resource module and the pieces it is assembled from.
#pragma once

#include "platform/system/resources.h"

#include <string>

// Registers the program's resources for `instance`; call once at start-up.
void RegisterProgramResources(HINSTANCE instance);

const ResourceModule& ProgramResources();

// True when every resource the program cannot start without is there; otherwise names the first
// one missing in `missing`.
bool CheckProgramResources(std::string& missing);

// Parts of the module, one file each.
const std::vector<StringResource>& ProgramStrings();
const std::vector<MenuTemplate>& ProgramMenus();
const std::vector<MenuBarTemplate>& ProgramMenuBars();
const std::vector<DialogTemplate>& ProgramDialogs();
DialogTemplate ReorderDialogTemplate();
DialogTemplate OptionsGeneralPage();
DialogTemplate OptionsSlidesPage();
DialogTemplate OptionsThumbnailsPage();
DialogTemplate OptionsAssociationsPage();
DialogTemplate OptionsCleanerPage();
DialogTemplate ImageInfoPageTemplate();
DialogTemplate FileInfoPageTemplate();
// The thumbnail strip's cards and its expand button.
HBITMAP MakeStripFailedBitmap();
HBITMAP MakeStripPlaceholderBitmap();
HBITMAP MakeStripMediaClipBitmap();
HBITMAP MakeStripSoundBitmap();
HBITMAP MakeStripExpandBitmap();
HBITMAP MakeImageToolBarBitmap();
HBITMAP MakeVideoToolBarBitmap();
HBITMAP MakeVideoDisabledBitmap();
HBITMAP MakeDrawToolBarBitmap();
HBITMAP MakeSplashBitmap();
HBITMAP MakeLoadFailedBitmap();
HBITMAP MakeLoadingBitmap();
HBITMAP MakeFolderIconsBitmap();
HBITMAP MakeUpButtonBitmap();
HBITMAP MakeDetailsViewBitmap();
HBITMAP MakeListViewBitmap();
HBITMAP MakeSeparatorBitmap();
HBITMAP MakeProgramIconLarge();
HBITMAP MakeProgramIconSmall();
