// Every persistent setting of the program in one block, in the order the main frame keeps it;
// the Options sheet edits a copy of the whole block and copies it back on OK.
#pragma once

#include "platform/win_types.h"

#include <string>

struct SettingsBlock {
    char16_t currentFile[MAX_PATH];
    char16_t secondPath[MAX_PATH];  // cleared at load
    DWORD bkgColor;
    DWORD notLoadInBkg;
    DWORD notCacheImage;
    DWORD loadInReducedSize;
    DWORD iPaqOptimization;
    DWORD prevHideBar;
    DWORD prevVertScroller;
    DWORD prevFileName;
    DWORD prevSynchronice;
    DWORD autoZoomToFit;
    DWORD slideRepeat;
    DWORD slideInFullScreen;
    DWORD wndOnStartSlides;
    DWORD slideDelay;
    DWORD slideDirection;
    DWORD prevPosition;
    DWORD landscapeMode;
    DWORD httpPreload;
    char16_t cleanerFolder[3][MAX_PATH];
    DWORD cleanerCheck[3];
    DWORD cleanerAutoOnExit;
};
static_assert(sizeof(SettingsBlock) == 2688, "the block the Options sheet copies");

constexpr const char16_t* kProgramKey = u"Software\\Quorvane\\Nimbalo\\";
constexpr const char16_t* kMakerKey = u"Software\\Quorvane\\";

// What `FileName` names when nothing else was stored: every picture of "My Documents".
constexpr const char16_t* kDefaultFileName = u"\\My Documents\\*.*";

// Stores `path` as `FileName` (the file the program opens next, and how a second copy hands its
// file to the running one). Skipped for a ".url" link, which is opened but never remembered, and
// for a path too long to be read back whole, since a cut path names another file. Whether it was
// stored.
bool StoreFileName(const char16_t* path);
// The stored `FileName`, or kDefaultFileName when it is missing or not a text.
std::u16string ReadFileName();

// Loads every setting (defaults for what is missing or malformed), applies the range fix-ups,
// publishes the HTTP preload and reads the recent web addresses.
void LoadSettings(SettingsBlock* block);
// Stores `FileName` (StoreFileName), every value of the Options key
// and the non-empty recent web addresses. Failures store nothing and say nothing.
void SaveSettings(const SettingsBlock& block);
