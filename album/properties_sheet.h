// The "Properties" sheet of one image of the list: what is known of it ("Image info") and its
// slide-show settings together with the album's sound settings ("File info"). Nothing changes
// before OK; OK writes the File info page's settings into the entry and the list at once.
#pragma once

#include "album/image_list.h"
#include "platform/win_types.h"

#include <functional>
#include <string>

class ThumbnailLoader;
struct CodecRegistry;

constexpr UINT IDD_IMAGE_INFO = 21103;
constexpr UINT IDD_FILE_INFO = 21104;

// What the Image info page shows, line by line.
struct ImageInfoTexts {
    std::u16string formatName, formatDetail, colours, size, zoom, rotation, memory;
    std::u16string folder, file, time, fileSize;
};
ImageInfoTexts DescribeEntry(const ImageEntry& entry, const ImageList& list, const CodecRegistry& codecs, HINSTANCE instance);

// The File info page's choices, applied to the entry and the list on OK.
struct SlideSettings {
    uint16_t delay = 0;  // 0: the default delay
    uint32_t soundMode = SOUND_NONE;
    bool loop = false;
    std::u16string albumSound, entrySound;  // empty: none
};
void ApplySlideSettings(const SlideSettings& settings, ImageEntry& entry, ImageList& list);
// A sound edit's text as a sound: empty for the "- no sound -" text in any case.
std::u16string SoundOfText(const std::u16string& text, const std::u16string& noSound);

// Lets the user pick an existing sound file, starting from `path`; true with the choice in `path`.
using SoundChooser = std::function<bool(HWND owner, std::u16string& path)>;

// Runs the sheet for entry `index` of the loader's list over `frame`; whether it was confirmed.
bool ShowProperties(HWND frame, HINSTANCE instance, ThumbnailLoader& loader, int index, DWORD defaultDelay,
                    const SoundChooser& chooseSound);
