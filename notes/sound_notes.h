// Sound notes: recording a spoken comment for a picture with the voice recorder, naming it and
// putting it beside the picture, and the sound-file chooser of the properties sheet.
#pragma once

#include "platform/win_types.h"

#include <string>

// Records for the picture at `imagePath` (device paths). An existing sound of the picture is
// recorded again in place; otherwise a new recording is saved under a name the user confirms,
// which then is `soundPath`. True when a new sound file was attached.
bool RecordSound(HWND owner, HINSTANCE instance, std::u16string& soundPath, const std::u16string& imagePath);

// The browser for WAV files, opening or saving, starting from `path`; true when confirmed, with
// the choice in `path`.
bool ChooseSoundFile(HWND owner, HINSTANCE instance, std::u16string& path, bool save);

// The picture's name with the extension "wav".
std::u16string ProposedSoundName(const std::u16string& imagePath);

// Whether the picture's sound may be recorded over in place: a WAV file (by name and header)
// in the picture's own folder. Sounds named by albums come from anywhere; anything else gets a
// new file the user names.
bool MayRecordInPlace(const std::u16string& soundPath, const std::u16string& imagePath);
