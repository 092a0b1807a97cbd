// Record Sound: a spoken note for the current picture, attached to its entry; the album then
// plays each picture's own sound.
#include "app/main_frame.h"
#include "framework/join_path.h"
#include "notes/sound_notes.h"

void MainFrame::CommandRecordSound(UINT id)
{
    if (QueryCommandState(id) != 1) return;
    ImageEntry* entry = list_.Current();
    if (!entry) return;
    std::u16string sound = entry->Sound().empty() ? std::u16string() : JoinPath(list_.baseFolder, entry->Sound());
    const std::u16string image = list_.FullPath(list_.currentIndex);
    if (!RecordSound(window_, instance_, sound, image)) return;
    entry->SetSound(sound);
    list_.SetSoundMode(SOUND_PER_IMAGE);
}
