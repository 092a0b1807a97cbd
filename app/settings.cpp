#include "app/settings_block.h"
#include "framework/registry_key.h"
#include "framework/streaming_settings.h"
#include "platform/system/wide_format.h"
#include "platform/system/wide_text.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

constexpr DWORD kLandscapeModes = 3;
constexpr DWORD kSlideDirections = 3;
constexpr DWORD kStripPositions = 4;

// The numbers of the Options key in the order they are read and written.
struct NumberSetting {
    const char16_t* name;
    DWORD SettingsBlock::*field;
    DWORD defaultValue;
};

const NumberSetting kNumbers[] = {
    {u"BkgColor", &SettingsBlock::bkgColor, 0},
    {u"NotLoadInBkg", &SettingsBlock::notLoadInBkg, 0},
    {u"NotCacheImage", &SettingsBlock::notCacheImage, 0},
    {u"iPaqOptimization", &SettingsBlock::iPaqOptimization, 0},
    {u"LoadInReducedSize", &SettingsBlock::loadInReducedSize, 0},
    {u"AutoZoomToFit", &SettingsBlock::autoZoomToFit, 1},
    {u"SlideRepeat", &SettingsBlock::slideRepeat, 0},
    {u"SlideInFullScreen", &SettingsBlock::slideInFullScreen, 1},
    {u"WndOnStartSlides", &SettingsBlock::wndOnStartSlides, 1},
    {u"SlideDelay", &SettingsBlock::slideDelay, 5},
    {u"SlideDirection", &SettingsBlock::slideDirection, 0},
    {u"PrevPosition", &SettingsBlock::prevPosition, 0},
    {u"PrevHideBar", &SettingsBlock::prevHideBar, 0},
    {u"PrevVertScroller", &SettingsBlock::prevVertScroller, 1},
    {u"PrevFileName", &SettingsBlock::prevFileName, 1},
    {u"PrevSynchronice", &SettingsBlock::prevSynchronice, 1},
    {u"LandscapeMode", &SettingsBlock::landscapeMode, 0},
    {u"HTTPPreload", &SettingsBlock::httpPreload, kDefaultHttpPreload},
};

const char16_t* const kCleanerFolderNames[3] = {u"CleanerFolder1", u"CleanerFolder2", u"CleanerFolder3"};
const char16_t* const kCleanerFolderDefaults[3] = {u"\\My Documents", u"\\Temp", u"\\Windows\\Temporary Internet Files"};
const char16_t* const kCleanerCheckNames[3] = {u"CleanerCheck1", u"CleanerCheck2", u"CleanerCheck3"};

void CopyText(char16_t* to, const char16_t* from)
{
    size_t length = std::min<size_t>(WideLength(from), MAX_PATH - 1);
    std::copy_n(from, length, to);
    to[length] = 0;
}

void PutDefaults(SettingsBlock* block)
{
    for (const NumberSetting& setting : kNumbers)
        block->*setting.field = setting.defaultValue;
    std::fill(std::begin(block->secondPath), std::end(block->secondPath), 0);
    for (int i = 0; i < 3; ++i) {
        CopyText(block->cleanerFolder[i], kCleanerFolderDefaults[i]);
        block->cleanerCheck[i] = 0;
    }
    block->cleanerAutoOnExit = 0;
}

void ReadOptions(RegistryKey& options, SettingsBlock* block)
{
    for (const NumberSetting& setting : kNumbers)
        options.ReadNumber(setting.name, &(block->*setting.field));
    for (int i = 0; i < 3; ++i)
        if (!options.ReadText(kCleanerFolderNames[i], block->cleanerFolder[i], MAX_PATH) || !block->cleanerFolder[i][0])
            CopyText(block->cleanerFolder[i], kCleanerFolderDefaults[i]);
    for (int i = 0; i < 3; ++i)
        options.ReadNumber(kCleanerCheckNames[i], &block->cleanerCheck[i]);
    options.ReadNumber(u"CleanerAutoOnExit", &block->cleanerAutoOnExit);
}

void FixUp(SettingsBlock* block)
{
    if (block->landscapeMode >= kLandscapeModes)
        block->landscapeMode = 0;
    block->loadInReducedSize = 0;  // the option is not offered
    // A hand-edited registry may hold any number: the lists offer only these.
    if (block->slideDirection >= kSlideDirections)
        block->slideDirection = 0;
    if (block->prevPosition >= kStripPositions)
        block->prevPosition = 0;
    block->httpPreload = ClampHttpPreload(block->httpPreload);
}

// The suffix test looks only at the text from the last "." on, and is case-sensitive.
bool IsLinkFile(std::u16string_view path)
{
    const size_t dot = path.rfind(u'.');
    return dot != std::u16string_view::npos && path.substr(dot) == u".url";
}

void ReadRecentUrls()
{
    auto& urls = RecentUrls();
    for (auto& url : urls)
        url[0] = 0;
    RegistryKey key(kProgramKey, HKEY_LOCAL_MACHINE);
    if (!key.Open(u"RecentUrls", false))
        return;
    for (int i = 0; i < kRecentUrlCount; ++i) {
        char16_t name[8];
        FormatWideInto(name, 8, u"Url%d", i + 1);
        key.ReadText(name, urls[i], MAX_PATH);
    }
}

void WriteRecentUrls()
{
    RegistryKey key(kProgramKey, HKEY_LOCAL_MACHINE);
    if (!key.Open(u"RecentUrls", true))
        return;
    for (int i = 0; i < kRecentUrlCount; ++i) {
        char16_t name[8];
        FormatWideInto(name, 8, u"Url%d", i + 1);
        key.WriteText(name, RecentUrls()[i]);  // empty ones are skipped
    }
}

}  // namespace

bool StoreFileName(const char16_t* path)
{
    const size_t length = WideLength(path);
    if (length == 0 || length >= MAX_PATH || IsLinkFile(std::u16string_view(path, length))) return false;
    RegistryKey options(kProgramKey, HKEY_LOCAL_MACHINE);
    return options.Open(u"Options", true) && options.WriteText(u"FileName", path) && options.Close();
}

std::u16string ReadFileName()
{
    char16_t path[MAX_PATH];
    RegistryKey options(kProgramKey, HKEY_LOCAL_MACHINE);
    if (!options.Open(u"Options", false) || !options.ReadText(u"FileName", path, MAX_PATH) || !path[0])
        return kDefaultFileName;
    return path;
}

void LoadSettings(SettingsBlock* block)
{
    CopyText(block->currentFile, ReadFileName().c_str());
    PutDefaults(block);
    RegistryKey options(kProgramKey, HKEY_LOCAL_MACHINE);
    if (options.Open(u"Options", false))
        ReadOptions(options, block);
    FixUp(block);
    PublishHttpPreload(block->httpPreload);
    ReadRecentUrls();
}

void SaveSettings(const SettingsBlock& block)
{
    StoreFileName(block.currentFile);
    RegistryKey options(kProgramKey, HKEY_LOCAL_MACHINE);
    if (options.Open(u"Options", true)) {
        for (const NumberSetting& setting : kNumbers)
            options.WriteNumber(setting.name, block.*setting.field);
        for (int i = 0; i < 3; ++i)
            options.WriteText(kCleanerFolderNames[i], block.cleanerFolder[i]);
        for (int i = 0; i < 3; ++i)
            options.WriteNumber(kCleanerCheckNames[i], block.cleanerCheck[i]);
        options.WriteNumber(u"CleanerAutoOnExit", block.cleanerAutoOnExit);
        options.Close();
    }
    WriteRecentUrls();
}
