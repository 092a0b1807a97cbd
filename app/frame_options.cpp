// The frame's side of the Options sheet: the sheet's command, and taking over the settings it
// accepted, with what each change needs done at once.
#include "album/landscape_mode.h"
#include "app/main_frame.h"
#include "app/options_sheet.h"
#include "app/private_messages.h"

void MainFrame::CommandOptions(UINT) { ShowOptions(*this, false); }

void MainFrame::ApplyOptions(const SettingsBlock& accepted)
{
    // Dithering and reduced loading shape the decoded pictures: every cached one goes (a decode
    // running with the old settings is called off first), and the current one is loaded again.
    if (accepted.iPaqOptimization != settings_.iPaqOptimization ||
        accepted.loadInReducedSize != settings_.loadInReducedSize) {
        loader_.Stop();
        view_.ShowMessage(kMessageLoading, true);
        loader_.ReclaimMemory(0, -1, true);
        PostMessage(window_, MSG_NAVIGATE, NAV_STAY, 0);
    }
    if (accepted.bkgColor != settings_.bkgColor) view_.SetBackgroundColour(accepted.bkgColor);
    if (accepted.landscapeMode != settings_.landscapeMode) {
        {
            WorkerThread::Lock lock(loader_.Thread());
            for (int i = 0; i < list_.Count(); ++i)
                ApplyLandscapeMode(*list_.At(i), accepted.landscapeMode, accepted.autoZoomToFit != 0);
        }
        view_.Layout();
    }
    settings_ = accepted;
    SaveAllSettings();
    ApplyLoaderOptions();
    ApplyStripOptions();
}

// Where the strip sits, how it scrolls and labels, and whether it shows.
void MainFrame::ApplyStripOptions()
{
    if (!strip_.GetHandle()) return;
    ArrangePanes();
    PlaceStrip();
    if (settings_.prevHideBar) ShowWindow(strip_, SW_HIDE);
    splitter_.Layout();
}
