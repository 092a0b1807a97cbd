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
            {IDB_IMAGE_TOOLBAR, MakeImageToolBarBitmap},
            {IDB_VIDEO_TOOLBAR, MakeVideoToolBarBitmap},
            {IDB_VIDEO_TOOLBAR_DISABLED, MakeVideoDisabledBitmap},
            {IDB_SPLASH, MakeSplashBitmap},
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
