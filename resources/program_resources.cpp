#include "resources/program_resources.h"

#include "resources/resource_ids.h"

const ResourceModule& ProgramResources()
{
    static const ResourceModule module = {
        ProgramStrings(),
        ProgramMenus(),
        ProgramMenuBars(),
        ProgramDialogs(),
        {
            {IDB_STRIP_FAILED, MakeStripFailedBitmap},
            {IDB_STRIP_PLACEHOLDER, MakeStripPlaceholderBitmap},
            {IDB_STRIP_MEDIA_CLIP, MakeStripMediaClipBitmap},
            {IDB_STRIP_SOUND, MakeStripSoundBitmap},
            {IDB_STRIP_EXPAND, MakeStripExpandBitmap},
            {IDB_IMAGE_TOOLBAR, MakeImageToolBarBitmap},
            {IDB_VIDEO_TOOLBAR, MakeVideoToolBarBitmap},
            {IDB_VIDEO_TOOLBAR_DISABLED, MakeVideoDisabledBitmap},
            {IDB_DRAW_TOOLBAR, MakeDrawToolBarBitmap},
            {IDB_SPLASH, MakeSplashBitmap},
            {IDB_LOAD_FAILED, MakeLoadFailedBitmap},
            {IDB_LOADING, MakeLoadingBitmap},
            {IDB_FOLDER_ICONS, MakeFolderIconsBitmap},
            {IDB_UP_BUTTON, MakeUpButtonBitmap},
            {IDB_DETAILS_VIEW, MakeDetailsViewBitmap},
            {IDB_LIST_VIEW, MakeListViewBitmap},
            {IDB_SEPARATOR, MakeSeparatorBitmap},
        },
        {
            {IDR_MAIN, MakeProgramIconLarge, MakeProgramIconSmall},
        },
    };
    return module;
}

void RegisterProgramResources(HINSTANCE instance)
{
    RegisterResourceModule(instance, &ProgramResources());
}

bool CheckProgramResources(std::string& missing)
{
    const ResourceModule& module = ProgramResources();
    auto has = [](const auto& entries, UINT id) {
        for (const auto& e : entries)
            if (e.id == id) return true;
        return false;
    };
    struct Need {
        bool present;
        const char* what;
    } needs[] = {
        {has(module.strings, IDS_APP_TITLE), "string 101"},
        {has(module.menus, IDR_MAIN), "menu 101"},
        {has(module.menuBars, IDR_MAIN), "menu bar 101"},
        {has(module.icons, IDR_MAIN), "icon 101"},
        {has(module.bitmaps, IDB_SPLASH), "bitmap 8801"},
        {has(module.bitmaps, IDB_IMAGE_TOOLBAR), "bitmap 21000"},
        {has(module.bitmaps, IDB_VIDEO_TOOLBAR), "bitmap 187"},
        {has(module.bitmaps, IDB_VIDEO_TOOLBAR_DISABLED), "bitmap 17451"},
    };
    for (const Need& need : needs)
        if (!need.present) {
            missing = std::string("resource missing: ") + need.what;
            return false;
        }
    return true;
}
