// Menus, menu bars and the tool bar kept in step with what can be done: texts and check marks
// when a pop-up opens, greyed items, the three menu-bar configurations and the buttons' states.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "app/tool_bar_configurations.h"
#include "app/tool_bar_image_list.h"
#include "platform/shell/menu.h"
#include "platform/shell/shell.h"
#include "platform/system/resources.h"

#include <algorithm>

namespace {

// LoadString truncates longer tooltip texts to fit this buffer.
constexpr int kTooltipChars = 32;
constexpr UINT ID_FILE_MENU_BUTTON = 17500;
constexpr int kRecentFilesPosition = 15;  // the "Recent files" pop-up in the File pop-up
// These caps bound how far PrepareMenu walks a menu tree.
constexpr int kMaxMenuItems = 256;
constexpr int kMaxMenuDepth = 8;
// These are image indices in the tool bar bitmap for the play and last-frame buttons.
constexpr int kVideoPauseImage = 10;
constexpr int kVideoLastFrameImage = 11;
constexpr int kVideoPlayImage = 0;
constexpr int kVideoLastFrameDisabledImage = 5;
constexpr UINT ID_ZOOM_TO_FIT = 17007;
constexpr UINT ID_ZOOM_50 = 17010;
constexpr UINT ID_ROTATE_TO_FIT = 17028;
constexpr UINT ID_ROTATE_PLUS_90 = 17016;
constexpr UINT ID_ROTATE_180 = 17017;
constexpr UINT ID_ROTATE_MINUS_90 = 17018;
// The order must match the zoom ids: ID_ZOOM_50 + i is checked for step i.
constexpr float kCheckedZooms[] = {0.5f, 0.75f, 1.0f, 2.0f, 3.0f, 4.0f};

void Check(HMENU menu, UINT id, bool on) { CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED)); }

}  // namespace

// Runs when a pop-up opens. Each pair of string ids gives an item's text for its two states, then
// check marks and enabled states are set.
void MainFrame::OnInitMenuPopup(HMENU menu)
{
    WCHAR text[64] = {};
    LoadString(instance_, SlideShowRunning() ? 21323 : 21324, text, 64);
    ModifyMenu(menu, ID_SLIDE_SHOW, MF_BYCOMMAND | MF_STRING, ID_SLIDE_SHOW, text);
    LoadString(instance_, IsPlaying() ? 10004 : 10003, text, 64);
    ModifyMenu(menu, ID_PLAY_VIDEO, MF_BYCOMMAND | MF_STRING, ID_PLAY_VIDEO, text);
    LoadString(instance_, StripShown() ? 21344 : 21343, text, 64);
    ModifyMenu(menu, ID_SHOW_HIDE_THUMBNAILS, MF_BYCOMMAND | MF_STRING, ID_SHOW_HIDE_THUMBNAILS, text);
    // Checks are set on this menu here, and PrepareMenu repeats them for each sub-menu.
    SetMenuChecks(menu);
    PrepareMenu(menu, 0);
}

// Full screen, and the shown picture's fit, zoom step and turn (none without a picture). A
// zoom is checked only when it is exactly one of the steps.
void MainFrame::SetMenuChecks(HMENU menu)
{
    Check(menu, ID_FULL_SCREEN, fullScreen_);
    const ImageEntry* entry = view_.Entry();
    // Without a picture, flags, zoom and rotation are all zero, so none of the picture's items is
    // checked. A zoom of 0.0 matches no step.
    const uint32_t flags = entry ? entry->viewFlags : 0;
    const float zoom = entry ? entry->zoom : 0.0f;
    const int32_t rotation = entry ? entry->rotation : 0;
    Check(menu, ID_ZOOM_TO_FIT, (flags & VIEW_FIT) != 0);
    // The comparison is exact. After one Zoom In from 1.0, the zoom is 1.15 and no step is
    // checked.
    for (UINT i = 0; i < std::size(kCheckedZooms); ++i) Check(menu, ID_ZOOM_50 + i, zoom == kCheckedZooms[i]);
    Check(menu, ID_ROTATE_TO_FIT, (flags & VIEW_AUTO_ROTATE) != 0);
    // A turn may be stored with either sign, so +90 and -270 check the same item.
    Check(menu, ID_ROTATE_PLUS_90, rotation == 90 || rotation == -270);
    Check(menu, ID_ROTATE_180, rotation == 180);
    Check(menu, ID_ROTATE_MINUS_90, rotation == -90 || rotation == 270);
    Check(menu, ID_VGA_MARGI, view_.External().IsOpen(VgaCard::Margi));
    Check(menu, ID_VGA_VOYAGER, view_.External().IsOpen(VgaCard::Voyager));
    Check(menu, ID_VGA_HANDHELD_DISPLAY, view_.External().HandheldDisplayEnabled());
}

// Every item by position: sub-menus the same way, items with an id greyed or enabled as the
// command's state says (no opinion leaves them alone).
void MainFrame::PrepareMenu(HMENU menu, int depth)
{
    const int count = std::min(GetMenuItemCount(menu), kMaxMenuItems);
    for (int i = 0; i < count; ++i) {
        // A sub-menu beyond kMaxMenuDepth is skipped entirely: it is neither checked nor enabled.
        if (HMENU sub = GetSubMenu(menu, i)) {
            if (depth < kMaxMenuDepth) {
                SetMenuChecks(sub);
                PrepareMenu(sub, depth + 1);
            }
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        // GetMenuItemID gives 0xFFFFFFFF for items without a command; separators have id 0.
        if (id == 0 || id == 0xFFFFFFFF) continue;
        const int state = QueryCommandState(id);
        // A state of -1 leaves the item as it was.
        if (state >= 0) EnableMenuItem(menu, UINT(i), MF_BYPOSITION | (state ? MF_ENABLED : MF_GRAYED));
    }
}
void MainFrame::OnSetMenuBar(UINT configuration)
{
    // The input panel button is hidden again on every call.
    SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    // Asking for the current configuration only refreshes the buttons' states.
    if (configuration == menuBarConfiguration_) {
        UpdateToolBar();
        return;
    }
    // menuBarConfiguration_ is not updated for draw mode. CommandCloseDrawNotes reads it, then
    // zeroes it so its next request does not match and the bar is rebuilt.
    if (configuration == MENUBAR_DRAW) {
        // Draw mode brings its own buttons; the recorded configuration stays the one to return to.
        buttons_.clear();
        view_.Notes().AttachToolBar(menuBar_.CreateMenuBar(MenuBarResourceOf(MENUBAR_DRAW), window_, instance_), instance_);
        UpdateToolBar();
        return;
    }
    // MENUBAR_REBUILD recreates the recorded configuration and keeps buttons_ as they are.
    const UINT target = configuration == MENUBAR_REBUILD ? menuBarConfiguration_ : configuration;
    const std::vector<ToolButtonDefinition>& definitions = ToolButtonsOf(target);
    if (configuration != MENUBAR_REBUILD) {
        buttons_.clear();
        for (size_t i = 0; i < definitions.size(); ++i) {
            TBBUTTON b{};
            // Button i uses bitmap image i, so the bitmap's images follow the definitions' order.
            b.iBitmap = int(i);
            b.idCommand = int(definitions[i].commandId);
            b.fsState = TBSTATE_ENABLED | (definitions[i].initiallyChecked ? TBSTATE_CHECKED : 0);
            b.fsStyle = definitions[i].checkGroup ? TBSTYLE_CHECKGROUP : TBSTYLE_BUTTON;
            buttons_.push_back(b);
        }
    }
    HWND bar = menuBar_.CreateMenuBar(MenuBarResourceOf(target), window_, instance_);
    if (bar && !buttons_.empty()) {
        const MenuBarTemplate* resource = FindMenuBarResource(instance_, MenuBarResourceOf(target));
        // Without a resource there are no text-button entries, only the tool buttons' tips.
        const size_t textButtons = resource ? resource->buttons.size() : 0;
        // Entries for the text buttons first, then one per tool button: two more than buttons.
        std::vector<std::u16string> tips(textButtons);
        for (const ToolButtonDefinition& d : definitions) {
            WCHAR tip[kTooltipChars] = {};
            LoadString(instance_, d.tooltipStringId, tip, kTooltipChars);
            tips.emplace_back(tip);
        }
        std::vector<LPCWSTR> pointers;
        for (const std::u16string& t : tips) pointers.push_back(t.c_str());
        // The strings in tips own the text and stay alive until the end of this block.
        CommandBar_AddToolTips(bar, UINT(pointers.size()), pointers.data());
        // The bitmap resource id is the configuration value: 16×16 images, one per button.
        CommandBar_AddBitmap(bar, instance_, int(target), int(buttons_.size()), 16, 16);
        CommandBar_AddButtons(bar, UINT(buttons_.size()), buttons_.data());
    }
    RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    AttachRecentFiles(bar, target);
    // The configuration is recorded only after the bar is built.
    menuBarConfiguration_ = target;
    menuBar_.FitClientWindow(client_);
    // In full screen, a newly built bar stays hidden.
    if (fullScreen_ && bar) CommandBar_Show(bar, FALSE);
    UpdateToolBar();
}

void MainFrame::UpdateToolBar()
{
    SHFullScreen(window_, SHFS_HIDESIPBUTTON);
    HWND bar = menuBar_.GetMenuBar();
    if (!bar) return;
    bool hasPlayButtons = false;
    for (const TBBUTTON& b : buttons_) {
        // Separators and drop-downs have no command state to apply.
        if (b.fsStyle & (TBSTYLE_SEP | TBSTYLE_DROPDOWN)) continue;
        if (b.idCommand == int(ID_START_VIDEO)) hasPlayButtons = true;
        const int state = QueryCommandState(UINT(b.idCommand));
        if (state >= 0) SendMessage(bar, TB_ENABLEBUTTON, WPARAM(b.idCommand), MAKELPARAM(state, 0));
    }
    // Only a bar with the start-video button gets the video images and check states.
    if (!hasPlayButtons) return;
    const bool playing = IsPlaying(), directDisplay = IsDirectDisplayClip();
    SendMessage(bar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(GetToolBarImageList()));
    // The pause image shows only while a direct-display clip plays; otherwise the play image
    // shows.
    const int playImage = playing && directDisplay ? kVideoPauseImage : kVideoPlayImage;
    // The bitmap changes only when it differs, which avoids needless redraws.
    if (SendMessage(bar, TB_GETBITMAP, ID_START_VIDEO, 0) != playImage)
        SendMessage(bar, TB_CHANGEBITMAP, ID_START_VIDEO, playImage);
    const int lastImage = QueryCommandState(ID_LAST_FRAME) == 1 ? kVideoLastFrameImage : kVideoLastFrameDisabledImage;
    if (SendMessage(bar, TB_GETBITMAP, ID_LAST_FRAME, 0) != lastImage) SendMessage(bar, TB_CHANGEBITMAP, ID_LAST_FRAME, lastImage);
    // Start is shown pressed while a clip that is not drawn directly plays; Stop is shown pressed
    // whenever nothing plays.
    SendMessage(bar, TB_CHECKBUTTON, ID_START_VIDEO, MAKELPARAM(playing && !directDisplay, 0));
    SendMessage(bar, TB_CHECKBUTTON, ID_STOP_VIDEO, MAKELPARAM(!playing, 0));
}

// Only the image configuration's File pop-up carries the recent files.
void MainFrame::AttachRecentFiles(HWND bar, UINT configuration)
{
    // Any other configuration passes a null menu, detaching the recent files.
    HMENU file = nullptr;
    if (bar && configuration == MENUBAR_IMAGE)
        file = reinterpret_cast<HMENU>(SendMessage(bar, SHCMBM_GETSUBMENU, 0, ID_FILE_MENU_BUTTON));
    recentFiles_.Attach(file ? GetSubMenu(file, kRecentFilesPosition) : nullptr, 0);
}

