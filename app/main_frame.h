// The program's only top-level window: menu bar and tool bar, the splitter with the thumbnail
// strip and the picture view, the image list, and the routing of every command.
//
// The frame is split by concern: main_frame.cpp creates it, routes its messages and shuts it
// down; frame_commands.cpp is the command table; frame_command_state.cpp decides what is
// available; frame_menus.cpp keeps menus, menu bars and tool bar in step; frame_layout.cpp
// arranges the panes, the splash and full screen; frame_file_opening.cpp opens files and
// moves through the list; frame_list_commands.cpp runs the image list's and the strip's
// commands (album save, sorting, the strip's placement and expanded mode).
#pragma once

#include "album/image_list.h"
#include "album/thumbnail_loader.h"
#include "album/thumbnail_strip.h"
#include "app/frame_slide_host.h"
#include "app/settings_block.h"
#include "app/splitter.h"
#include "framework/application.h"
#include "framework/frame_window.h"
#include "framework/recent_files.h"
#include "imaging/codec_registry.h"
#include "platform/shell/menu_bar.h"
#include "video/video_player.h"
#include "view/picture_view.h"

#include <span>
#include <string>
#include <vector>

constexpr const char16_t* kMainWindowClass = u"NIMBALO_PICVIEW_CLASS";

class MainFrame : public FrameWindow {
public:
    MainFrame(const std::u16string& commandLine, CodecRegistry& codecs);
    ~MainFrame() override;

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void OnInitMenuPopup(HMENU menu) override;
    int OnCreate(CREATESTRUCT* createParameters) override;
    // 1 available, 0 unavailable, -1 no opinion.
    virtual int QueryCommandState(UINT id);

    BOOL CreateMainWindow(HINSTANCE instance);
    // Refreshes the tool-bar buttons' states (idle time and MSG_UPDATE_TOOLBAR).
    void UpdateToolBar();
    // Full-screen mode: the shell's bars, the menu bar and the strip go, the view takes the
    // whole screen.
    void SetFullScreen(bool on);
    // The shell and window part of a full-screen switch (also the splash's).
    void ApplyShellMode(bool on);
    // Opens a picture (with its folder), a folder, a pattern or an album, replacing the list
    // or adding to it, and shows its current entry. False (after the error box) on failure.
    bool OpenFile(const char16_t* path, bool add);

    bool IsFullScreen() const { return fullScreen_; }
    bool StartedWithoutFile() const { return startedWithoutFile_; }
    UINT GetMenuBarConfiguration() const { return menuBarConfiguration_; }
    // The file, folder pattern or album last opened: the settings' `FileName`.
    const char16_t* GetCurrentFile() const { return settings_.currentFile; }
    // Every persistent setting; the Options sheet edits a copy and copies it back on OK.
    SettingsBlock& Settings() { return settings_; }
    void SaveAllSettings();
    // Takes over the settings the Options sheet accepted: saves them and applies every change
    // (reloading, background colour, orientation of every entry, the strip).
    void ApplyOptions(const SettingsBlock& accepted);
    // Hands the settings that shape loading to the loader.
    void ApplyLoaderOptions();
    ImageList& List() { return list_; }
    const CodecRegistry& Codecs() const { return codecs_; }
    ThumbnailLoader& Loader() { return loader_; }
    PictureView& View() { return view_; }
    VideoPlayer& Player() { return player_; }

private:
    // A row of the command table: the ids it covers and what runs them.
    struct FrameCommand {
        UINT first, last;
        void (MainFrame::*run)(UINT id);
    };
    static std::span<const FrameCommand> CommandTable();
    static const FrameCommand* FindCommand(UINT id);

    // main_frame.cpp
    void OnDestroy();
    void OnKeyDown(WPARAM key);
    void OnTimer(UINT_PTR id);
    void SendCommand(UINT id);
    void SetCurrentFile(const char16_t* path);

    // frame_commands.cpp: the command table's handlers
    void CommandExit(UINT id);
    void CommandHelp(UINT id);
    void CommandSystemInfo(UINT id);
    void CommandFullScreen(UINT id);
    void CommandNavigate(UINT id);
    void CommandZoom(UINT id);
    void CommandRotate(UINT id);
    void CommandAllOrientations(UINT id);
    void CommandShowHideThumbnails(UINT id);
    bool RunRecentFile(UINT id);

    // frame_saving.cpp: screenshots and the current view
    void CommandSaveScreenshot(UINT id);
    void CommandSaveCurrentView(UINT id);
    void OnHotKey(int id);
    // frame_external_output.cpp
    void CommandVgaOutput(UINT id);
    // frame_draw_notes.cpp
    void CommandDrawNotes(UINT id);
    void CommandCloseDrawNotes(UINT id);
    // frame_sound_notes.cpp
    void CommandRecordSound(UINT id);
    // frame_slide_show.cpp
    void CommandSlideShow(UINT id);
    // The show stops before a command that leads away from it.
    void StopSlideShowFor(UINT id);

    // frame_properties.cpp
    void CommandProperties(UINT id);
    void ShowEntryProperties(int index);

    // frame_cleaner.cpp
    void CommandCleaner(UINT id);
    // At exit, when the settings ask for it: the checked folders, without a question.
    void CleanAtExit();

    // frame_options.cpp
    void CommandOptions(UINT id);
    void ApplyStripOptions();
    // frame_adjust_commands.cpp
    void CommandContrastBrightness(UINT id);
    void CommandAdjustColors(UINT id);

    // frame_command_state.cpp
    bool IsCommandBuilt(UINT id) const;
    int CommandRule(UINT id) const;

    // frame_menus.cpp
    void OnSetMenuBar(UINT configuration);
    void PrepareMenu(HMENU menu, int depth);
    void SetMenuChecks(HMENU menu);
    void AttachRecentFiles(HWND bar, UINT configuration);

    // frame_layout.cpp
    void OnShowSplash();
    void OnShowMain();
    void ArrangePanes();

    // frame_list_commands.cpp
    void CommandStrip(UINT id);
    void CommandSaveAlbum(UINT id);
    void CommandExpandStrip(UINT id);
    void CreateStrip();
    void PlaceStrip();
    void LeaveExpandedStrip();

    // frame_file_opening.cpp
    void CommandOpen(UINT id);
    void CommandOpenAddress(UINT id);
    void OnOpenStoredFile();
    void OnNavigate(int code);
    void ShowEntry(int index);

    // What the parts not built yet will answer: no clip.
    bool SlideShowRunning() const { return slideShow_.IsRunning(); }
    bool IsPlayerClip() const { return false; }
    bool IsDirectDisplayClip() const { return player_.IsDirectDisplayClip(); }
    bool IsPlaying() const { return view_.PlayState() != 0; }
    bool StripShown() const { return strip_.GetHandle() && IsWindowVisible(strip_); }

    CodecRegistry& codecs_;
    ImageList list_;
    ThumbnailLoader loader_;
    Splitter splitter_;
    PictureView view_;
    ThumbnailStrip strip_{loader_};
    VideoPlayer player_;
    bool fullScreen_ = false;
    bool startedWithoutFile_ = true;
    UINT menuBarConfiguration_ = 0;
    SettingsBlock settings_{};
    SlideShow slideShow_;
    FrameSlideHost slideHost_{*this};
    RecentFileList recentFiles_;
    std::vector<TBBUTTON> buttons_;
    std::u16string lastBrowsePath_;  // where the Open and Add browser starts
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
