#include "app/win_main.h"

#include "app/main_frame.h"
#include "app/private_messages.h"
#include "app/settings_block.h"
#include "app/tool_bar_image_list.h"
#include "platform/fs/file_api.h"
#include "platform/gdi/dib_section.h"
#include "platform/system/resources.h"
#include "imaging/codec_registry.h"
#include "imaging/plugin_loader.h"
#include "platform/window/main_window.h"
#include "platform/window/window.h"
#include "video/media_player_host.h"
#include "video/media_readers.h"

namespace {

constexpr UINT IDB_VIDEO_TOOLBAR_DISABLED = 17451;
constexpr int kToolBarImageCapacity = 7;

}  // namespace

HINSTANCE ProgramInstance()
{
    static char module;
    return reinterpret_cast<HINSTANCE>(&module);
}

bool HandOverToRunningCopy(const std::u16string& commandLine)
{
    HWND running = FindWindow(kMainWindowClass, nullptr);
    bool fileExists = false;
    if (!commandLine.empty()) {
        StoreFileName(commandLine.c_str());
        fileExists = GetFileAttributesW(commandLine.c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    if (!running || !IsWindow(running)) return false;
    if (fileExists) PostMessage(running, MSG_OPEN_STORED_FILE, 0, 0);
    SetForegroundWindow(running);
    return true;
}

int RunProgram(HINSTANCE instance, const std::u16string& commandLine)
{
    HIMAGELIST toolBarImages = ImageList_Create(16, 16, ILC_COLOR, kToolBarImageCapacity, 0);
    HBITMAP disabled = LoadBitmap(instance, IDB_VIDEO_TOOLBAR_DISABLED);
    ImageList_Add(toolBarImages, disabled, nullptr);
    DeleteObject(disabled);
    SetToolBarImageList(toolBarImages);
    RegisterMediaReaders();
    {
        CodecRegistry codecs;
        LoadPlugins(codecs);  // unloaded with the registry, after the frame has let go of its images
        // A second copy may hand its file over at any time from now on.
        AllowRemoteMessage(MSG_OPEN_STORED_FILE);
        NimbaloApplication application(instance, u"Nimbalo");
        // The media-player control is set up before anything loads, so Windows Media clips
        // know whether it is there.
        StartMediaPlayerHost(instance);
        MainFrame frame(commandLine, codecs);
        if (frame.CreateMainWindow(instance)) {
            AttachMediaPlayerHost(frame.GetHandle());
            // From here on every way out closes this window, as Exit does.
            SetMainWindow(frame.GetHandle());
            application.Run(frame.GetHandle());
        }
        SetMainWindow(nullptr);
        StopMediaPlayerHost();
    }
    SetToolBarImageList(nullptr);
    ImageList_Destroy(toolBarImages);
    return 0;
}
