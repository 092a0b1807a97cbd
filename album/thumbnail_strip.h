// The thumbnail strip: a scrollable grid of cells beside the picture view, one per entry of the
// image list, each with its thumbnail (or a card saying why there is none), the current entry
// highlighted. A tap selects, a tap held for 400 ms opens the strip's menu, and a small button
// expands the strip over the whole screen. The strip drives the thumbnail loader: it tells it
// which cells are on screen, and repaints a cell when the loader reports it.
#pragma once

#include "album/strip_grid.h"
#include "album/thumbnail_loader.h"
#include "framework/window.h"

#include <functional>

// Strip commands (menu 8803, the main menu's thumbnail items and the expand button).
constexpr UINT ID_DELETE_IMAGE = 17021;
constexpr UINT ID_VIEW_IMAGE = 17023;
constexpr UINT ID_SORT_BY_NAME = 17033;
constexpr UINT ID_SORT_BY_TIME = 17034;
constexpr UINT ID_SORT_BY_SIZE = 17035;
constexpr UINT ID_SORT_MANUALLY = 17036;
constexpr UINT ID_MOVE_LEFT = 17037;
constexpr UINT ID_MOVE_RIGHT = 17038;
constexpr UINT ID_EXPAND_STRIP = 17330;
constexpr UINT ID_PROPERTIES = 31904;

// Mode bits (ApplyMode): the Thumbnails options.
constexpr uint32_t STRIP_VERTICAL = 0x1;    // "Use vertical scroller"
constexpr uint32_t STRIP_FILE_NAMES = 0x2;  // file names under the thumbnails

constexpr UINT kStripScrollBarId = 999;
constexpr UINT kStripPaneId = 15;

class ThumbnailStrip : public Window {
public:
    explicit ThumbnailStrip(ThumbnailLoader& loader);
    ~ThumbnailStrip() override;

    // Creates the strip hidden, as child `id` of `parent`.
    BOOL CreateStrip(HWND parent, UINT id = kStripPaneId);

    // Remembers the frame (which gets MSG_NAVIGATE, commands the strip does not handle and
    // MSG_SHOW_MAIN), lays out, repaints and restarts the loader.
    void Attach(HWND frame);
    void Layout(bool force);
    void ApplyMode(uint32_t bits);
    void EnsureVisible(int index);
    // Invalidates the cell of `index`; false when it is not on screen.
    bool InvalidateCell(int index);
    // Makes `index` current and asks the frame to show it.
    void Select(int index);
    int HitTest(POINT point);
    // Handles a strip command for the entry at `index`; false when it is not the strip's.
    bool StripCommand(UINT command, int index);
    // Asked for every item of the strip's menu: 0 greys it (a command that cannot run now).
    void SetCommandStateQuery(std::function<int(UINT)> query) { commandState_ = std::move(query); }
    // Called just before an entry is deleted, so whoever shows it lets go of it first.
    void SetDeletingObserver(std::function<void(const ImageEntry&)> observer) { onDeleting_ = std::move(observer); }
    // Who shows an entry's properties when they are chosen from the menu of its cell.
    void SetPropertiesHandler(std::function<void(int)> handler) { onProperties_ = std::move(handler); }

    // Starts the background loader; shows once per run why it could not start.
    bool StartLoader();
    void StopLoader() { loader_.Stop(); }
    // Gets entry `index` decoded next: ahead of the background loader, or here and now when
    // no background loader can run.
    void RequestLoad(int index);

    // The strip covers the whole window (the frame's full-window mode).
    static bool IsExpanded();
    void SetExpanded(bool expanded);

    ThumbnailLoader& Loader() { return loader_; }
    const StripGrid& Grid() const { return grid_; }
    int ScrollLine() const { return line_; }
    RECT ExpandButtonRect() const { return expandButton_; }

    LRESULT WindowProcedure(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    ImageList& List() { return loader_.List(); }
    void Paint();
    void PaintCell(HDC dc, const RECT& cell, int index, HDC bitmaps);
    void PaintExpandButton(HDC dc, HDC bitmaps);
    HBITMAP Picture(UINT id);
    void Scroll(WORD request);
    void SetLine(int line);
    void ShowMenu();
    void OnPenUp(POINT point);
    void PlaceScrollBar(int initialLine);
    void UpdateLoaderGrid();
    bool SortAround(int kind, int index);
    void DeleteEntry(int index);

    ThumbnailLoader& loader_;
    HWND frame_ = nullptr;
    HWND scrollBar_ = nullptr;
    HFONT cellFont_ = nullptr;
    HBITMAP pictures_[5] = {};
    RECT expandButton_{};
    uint32_t mode_ = 4;  // matches no setting, so the first one always takes effect
    StripGrid grid_;
    int line_ = 0;  // first visible column (sideways) or row (upright)
    POINT penPoint_{};
    int penCell_ = -1;
    bool holdTimerRunning_ = false;
    std::function<void(const ImageEntry&)> onDeleting_;
    std::function<void(int)> onProperties_;
    std::function<int(UINT)> commandState_;
};
