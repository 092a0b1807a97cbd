// The program's only top-level window: menu bar and tool bar, the splitter with the thumbnail
// strip and the picture view, and the routing of every command.
#pragma once

#include "app/settings_block.h"
#include "app/splitter.h"
#include "imaging/codec_registry.h"
#include "framework/recent_files.h"
#include "framework/application.h"
#include "framework/frame_window.h"
#include "platform/shell/menu_bar.h"

#include <string>
#include <vector>

constexpr const char16_t* kMainWindowClass = u"NIMBALO_PICVIEW_CLASS";

class MainFrame : public FrameWindow {
public:
    MainFrame(const std::u16string& commandLine, CodecRegistry& codecs);

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(HMENU menu) override;
    int OnCreate(CREATESTRUCT* createParameters) override;
    // 1 available, 0 unavailable, -1 no opinion.
    virtual int QueryCommandState(UINT id);

    BOOL CreateMainWindow(HINSTANCE instance);
    // Refreshes the tool-bar buttons' states (idle time and MSG_UPDATE_TOOLBAR).
    void UpdateToolBar();
    // The shell and window part of a full-screen switch.
    void ApplyShellMode(bool on);

    bool IsFullScreen() const { return fullScreen_; }
    bool StartedWithoutFile() const { return startedWithoutFile_; }
    UINT GetMenuBarConfiguration() const { return menuBarConfiguration_; }
    // The file, folder pattern or album last opened: the settings' `FileName`.
    const char16_t* GetCurrentFile() const { return settings_.currentFile; }
    // Every persistent setting; the Options sheet edits a copy and copies it back on OK.
    SettingsBlock& Settings() { return settings_; }
    void SaveAllSettings();

private:
    void OnDestroy();
    void SetCurrentFile(const char16_t* path);
    void OnShowSplash();
    void OnShowMain();
    void OnOpenStoredFile();
    void OnSetMenuBar(UINT configuration);
    void OnKeyDown(WPARAM key);
    void PrepareMenu(HMENU menu, int depth);
    void ShowTitleOf(const std::u16string& path);
    void SendCommand(UINT id);
    void AttachRecentFiles(HWND bar, UINT configuration);
    bool OpenRecentFile(UINT id);

    // What the image list, the view, the strip and the slide show will answer once they are
    // part of the frame: an empty list, nothing shown, nothing running.
    int ListCount() const { return 0; }
    bool HasImage() const { return false; }
    bool SlideShowRunning() const { return false; }
    bool IsPlaying() const { return false; }
    bool IsDirectDisplayClip() const { return false; }
    bool StripShown() const { return false; }

    CodecRegistry& codecs_;
    Splitter splitter_;
    bool fullScreen_ = false;
    bool startedWithoutFile_ = true;
    UINT menuBarConfiguration_ = 0;
    SettingsBlock settings_{};
    RecentFileList recentFiles_;
    std::vector<TBBUTTON> buttons_;
};

// The program's application: its idle handler keeps the tool bar in step, and pen moves that go
// nowhere, paints and the system timer do not count as activity.
class NimbaloApplication : public Application {
public:
    using Application::Application;
    void OnIdle() override;
    BOOL IsIdleMessage(const MSG* message) override;

private:
    POINT lastMove_{-1, -1};
};
