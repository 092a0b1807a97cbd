// Draw mode from the frame's side: the loader stops (draw mode may load), the draw menu bar with
// its tools replaces the bar in use and the strip makes room; Close stores the notes in the
// picture's entry and brings both back.
#include "app/main_frame.h"
#include "app/private_messages.h"

void MainFrame::CommandDrawNotes(UINT id)
{
    DrawNotes& notes = view_.Notes();
    if (QueryCommandState(id) != 1) return;
    loader_.Stop();
    const ImageEntry& entry = *view_.Entry();
    notes.SetPictureDepth(entry.image ? ImageBitsPerPixel(entry.image->image) : entry.bitsPerPixel);
    SendMessage(window_, MSG_SET_MENUBAR, MENUBAR_DRAW, 0);
    notes.DrawCommand(ID_DRAW_ENTER);
    if (strip_) ShowWindow(strip_, SW_HIDE);
    splitter_.Layout();
}

void MainFrame::CommandCloseDrawNotes(UINT)
{
    DrawNotes& notes = view_.Notes();
    if (!notes.IsActive()) return;
    if (ImageEntry* entry = view_.Entry()) notes.StoreInto(*entry);
    notes.DrawCommand(ID_DRAW_LEAVE);
    // The recorded configuration is still the one draw mode replaced: build it afresh.
    const UINT previous = menuBarConfiguration_;
    menuBarConfiguration_ = 0;
    SendMessage(window_, MSG_SET_MENUBAR, previous ? previous : MENUBAR_IMAGE, 0);
    if (strip_ && !settings_.prevHideBar && !fullScreen_) ShowWindow(strip_, SW_SHOW);
    splitter_.Layout();
}
