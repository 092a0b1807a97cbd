// The properties of an entry: from the Image menu for the current one, from the strip's menu for
// the one tapped. Sounds are picked with the sound notes' chooser, which only opens existing
// WAV files.
#include "album/properties_sheet.h"
#include "app/main_frame.h"
#include "notes/sound_notes.h"

void MainFrame::CommandProperties(UINT) { ShowEntryProperties(list_.currentIndex); }

void MainFrame::ShowEntryProperties(int index)
{
    slideShow_.Stop();
    if (index < 0 || index >= list_.Count()) return;
    const SoundChooser choose = [this](HWND owner, std::u16string& path) {
        return ChooseSoundFile(owner, instance_, path, false);
    };
    ShowProperties(window_, instance_, loader_, index, settings_.slideDelay, choose);
}
