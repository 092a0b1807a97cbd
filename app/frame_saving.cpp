// Screenshots and Save Current View: what the user sees, written into BMP files.
#include "app/main_frame.h"
#include "app/private_messages.h"
#include "notes/burn_notes.h"
#include "utils/current_view_saver.h"
#include "utils/screenshot.h"
#include "view/view_geometry.h"

void MainFrame::CommandSaveScreenshot(UINT) { ArmScreenshot(window_); }

// The armed Action button: the screen is saved, the program comes back to the front, and the
// screenshot opens with its folder.
void MainFrame::OnHotKey(int id)
{
    if (id != kScreenshotHotKey) return;
    const std::u16string saved = CaptureScreenshot(window_);
    SetForegroundWindow(window_);
    if (!saved.empty()) OpenFile(saved.c_str(), false);
}

void MainFrame::CommandSaveCurrentView(UINT)
{
    ViewPart part;
    {
        // The loader writes into the entries under this lock; the copy is taken under it, the
        // browser then runs with nothing held.
        WorkerThread::Lock lock(loader_.Thread());
        const ImageEntry* entry = view_.Entry();
        if (entry && view_.HasImage()) {
            const DibImage& image = entry->image->image;
            const RECT stored = StoredRectangle(view_.Source(), entry->rotation, SIZE{ImageWidth(image), ImageHeight(image)});
            TakeViewPart(image, stored, list_.FullPath(list_.currentIndex), part);
            // The notes go into the copy as the view shows them. A 1-bit copy starts at a whole byte.
            const LONG left = ImageBitsPerPixel(image) == 1 ? stored.left & ~7 : stored.left;
            BurnNotes(view_.Notes(), part.pixels, POINT{left, stored.top}, SIZE{ImageWidth(image), ImageHeight(image)});
        }
    }
    SaveViewPart(instance_, window_, part);
}
