/*
 * Builds and runs the two-page Properties sheet for one list entry. ShowProperties takes the
 * loader's lock only to turn the entry into plain texts with DescribeEntry, so the Image info page
 * holds copies and never reads the entry while the sheet is open. The File info page reads the
 * entry and the list when it opens. On OK, Collect writes its choices into a SlideSettings owned
 * by ShowProperties. After the sheet closes, the lock is taken again, the entry is found by
 * identity, and ApplySlideSettings writes the delay, loop flags, sound mode and sounds in one
 * step.
 */
#include "album/properties_sheet.h"

#include "album/thumbnail_loader.h"
#include "framework/format_file_time.h"
#include "framework/join_path.h"
#include "framework/property_sheet.h"
#include "imaging/codec_registry.h"
#include "platform/controls/controls.h"
#include "platform/fs/file_api.h"
#include "platform/system/resources.h"
#include "platform/system/wide_format.h"
#include "platform/system/wide_text.h"

#include <algorithm>

namespace {

constexpr UINT IDS_PROPERTIES_TITLE = 21338;
constexpr UINT IDS_NO_SOUND = 21326, IDS_UNKNOWN_FORMAT = 21327, IDS_NOT_LOADED = 21328, IDS_BITS_PER_PIXEL = 21329;
// Buffer size for a resource string, counting the terminating null.
constexpr int kTextChars = 260;

// Image info.
constexpr int IDC_FORMAT_NAME = 21230, IDC_FORMAT_DETAIL = 21237, IDC_IMAGE_HEADING = 21256, IDC_COLOURS = 21232;
constexpr int IDC_SIZE = 21233, IDC_ZOOM = 21243, IDC_ROTATION = 21244, IDC_MEMORY = 21245, IDC_FILE_HEADING = 21257;
constexpr int IDC_FOLDER = 21231, IDC_FILE = 21235, IDC_TIME = 21234, IDC_FILE_SIZE = 21236;
// File info.
constexpr int IDC_DELAY_HEADING = 21258, IDC_USE_DEFAULT = 21247, IDC_DELAY = 21238, IDC_WITH_SOUND = 21251;
constexpr int IDC_ALL_IMAGES = 21249, IDC_THIS_IMAGE = 21250, IDC_ALBUM_SOUND = 21239, IDC_CHOOSE_ALBUM_SOUND = 21241;
constexpr int IDC_IMAGE_SOUND = 21240, IDC_CHOOSE_IMAGE_SOUND = 21242, IDC_LOOP = 21246;

// Loads string resource `id`; the buffer starts zeroed, so a missing resource gives an empty
// string, and longer text is cut to 259 characters.
std::u16string Text(HINSTANCE instance, UINT id)
{
    WCHAR text[kTextChars] = {};
    LoadString(instance, id, text, kTextChars);
    return text;
}

// Shows only texts computed before the sheet opened; it keeps no reference to the entry or the
// list.
class ImageInfoPage : public PropertyPage {
public:
    explicit ImageInfoPage(ImageInfoTexts texts) : PropertyPage(IDD_IMAGE_INFO, nullptr), texts_(std::move(texts)) {}
    BOOL OnInitDialog() override
    {
        PropertyPage::OnInitDialog();
        for (int heading : {IDC_FORMAT_NAME, IDC_IMAGE_HEADING, IDC_FILE_HEADING}) SetHeadingFont(GetDlgItem(window_, heading));
        // Pairs each static control with the text it shows; the pointers aim into texts_, which
        // lives as long as the page.
        const std::pair<int, const std::u16string*> lines[] = {
            {IDC_FORMAT_NAME, &texts_.formatName}, {IDC_FORMAT_DETAIL, &texts_.formatDetail}, {IDC_COLOURS, &texts_.colours},
            {IDC_SIZE, &texts_.size}, {IDC_ZOOM, &texts_.zoom}, {IDC_ROTATION, &texts_.rotation}, {IDC_MEMORY, &texts_.memory},
            {IDC_FOLDER, &texts_.folder}, {IDC_FILE, &texts_.file}, {IDC_TIME, &texts_.time}, {IDC_FILE_SIZE, &texts_.fileSize},
        };
        for (const auto& [control, text] : lines) SetDlgItemText(window_, control, text->c_str());
        return TRUE;
    }

private:
    ImageInfoTexts texts_;
};

// Edits the entry's slide delay and sound together with the list's sound mode, loop and album
// sound, writing its result only into *result_, and only on OK.
class FileInfoPage : public PropertyPage {
public:
    FileInfoPage(const ImageEntry& entry, const ImageList& list, DWORD defaultDelay, const SoundChooser& chooseSound,
                 SlideSettings* result)
        : PropertyPage(IDD_FILE_INFO, nullptr), entry_(entry), list_(list), defaultDelay_(defaultDelay),
          chooseSound_(chooseSound), result_(result)
    {
    }

    BOOL OnInitDialog() override
    {
        PropertyPage::OnInitDialog();
        // Loaded first because an empty sound is shown as this text and SoundOfText compares
        // against it.
        noSound_ = Text(instance_, IDS_NO_SOUND);
        for (int heading : {IDC_DELAY_HEADING, IDC_WITH_SOUND}) SetHeadingFont(GetDlgItem(window_, heading));
        const uint32_t mode = list_.SoundMode();
        CheckDlgButton(window_, IDC_WITH_SOUND, mode != SOUND_NONE ? BST_CHECKED : BST_UNCHECKED);
        const bool perImage = mode == SOUND_PER_IMAGE;
        // Exactly one radio button is checked; SOUND_NONE and SOUND_ALBUM both select All images,
        // so with sound off the choice falls back to the album.
        CheckDlgButton(window_, perImage ? IDC_THIS_IMAGE : IDC_ALL_IMAGES, BST_CHECKED);
        // Loop is read from the entry's flag in per-image mode and from the album flag otherwise,
        // the same places ApplySlideSettings stores it.
        const bool loop = perImage ? (entry_.entryFlags & ENTRY_SOUND_LOOP) != 0 : (list_.albumFlags & ALBUM_SOUND_LOOP) != 0;
        CheckDlgButton(window_, IDC_LOOP, loop ? BST_CHECKED : BST_UNCHECKED);
        // MAX_PATH - 1 characters matches the MAX_PATH buffer EditText reads and the cut in
        // SoundOfText.
        for (int edit : {IDC_ALBUM_SOUND, IDC_IMAGE_SOUND}) SendDlgItemMessage(window_, edit, EM_LIMITTEXT, MAX_PATH - 1, 0);
        SendDlgItemMessage(window_, IDC_DELAY, EM_LIMITTEXT, kDelayDigits, 0);
        SetDlgItemText(window_, IDC_ALBUM_SOUND, list_.albumSound.empty() ? noSound_.c_str() : list_.albumSound.c_str());
        // A relative entry sound is shown joined to the base folder; the unjoined stored form
        // survives through the shown-text comparison in EditedSound.
        const std::u16string sound = entry_.Sound().empty() ? noSound_ : JoinPath(list_.baseFolder, entry_.Sound());
        SetDlgItemText(window_, IDC_IMAGE_SOUND, sound.c_str());
        // Read back after setting, so they hold exactly what the edits show, even when the limit
        // cut the text; EditedSound compares against these.
        shownAlbumSound_ = EditText(IDC_ALBUM_SOUND);
        shownImageSound_ = EditText(IDC_IMAGE_SOUND);
        // A slideDelay of 0 means the default delay: the box is checked and the delay edit is
        // disabled, but it still shows the default value.
        CheckDlgButton(window_, IDC_USE_DEFAULT, entry_.slideDelay ? BST_UNCHECKED : BST_CHECKED);
        EnableWindow(GetDlgItem(window_, IDC_DELAY), entry_.slideDelay != 0);
        SetDlgItemInt(window_, IDC_DELAY, entry_.slideDelay ? entry_.slideDelay : defaultDelay_, FALSE);
        EnableSoundControls();
        return TRUE;
    }

    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        const int control = LOWORD(wParam);
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (control) {
            case IDC_WITH_SOUND:
            case IDC_ALL_IMAGES:
            case IDC_THIS_IMAGE: EnableSoundControls(); break;
            // Unchecking Use default enables the edit and resets it to the default delay,
            // replacing any value typed earlier.
            case IDC_USE_DEFAULT: {
                const bool own = !Checked(IDC_USE_DEFAULT);
                EnableWindow(GetDlgItem(window_, IDC_DELAY), own);
                if (own) SetDlgItemInt(window_, IDC_DELAY, defaultDelay_, FALSE);
                break;
            }
            case IDC_CHOOSE_ALBUM_SOUND: ChooseSound(IDC_ALBUM_SOUND); break;
            case IDC_CHOOSE_IMAGE_SOUND: ChooseSound(IDC_IMAGE_SOUND); break;
            default: break;
            }
        }
        // Settings are gathered before the base class handles IDOK.
        if (control == IDOK) Collect();
        return PropertyPage::OnCommand(wParam, lParam);
    }

private:
    // Five digits hold every delay an entry keeps (up to 65,535 seconds).
    static constexpr int kDelayDigits = 5;

    bool Checked(int control) const { return IsDlgButtonChecked(window_, control) == BST_CHECKED; }

    // Sound off disables every sound control; with sound on, only the album pair or the image pair
    // is enabled. For example, sound on with This image checked gives all false and own true, so
    // only the image sound edit and its button are active.
    void EnableSoundControls()
    {
        const bool sound = Checked(IDC_WITH_SOUND);
        const bool all = sound && Checked(IDC_ALL_IMAGES), own = sound && !Checked(IDC_ALL_IMAGES);
        for (int control : {IDC_ALL_IMAGES, IDC_THIS_IMAGE, IDC_LOOP}) EnableWindow(GetDlgItem(window_, control), sound);
        for (int control : {IDC_ALBUM_SOUND, IDC_CHOOSE_ALBUM_SOUND}) EnableWindow(GetDlgItem(window_, control), all);
        for (int control : {IDC_IMAGE_SOUND, IDC_CHOOSE_IMAGE_SOUND}) EnableWindow(GetDlgItem(window_, control), own);
    }

    // Picking only opens an existing file: choosing never creates or changes one.
    void ChooseSound(int edit)
    {
        // The chooser starts from the edit's sound, which is empty when the edit shows the
        // no-sound text.
        std::u16string path = SoundOfText(EditText(edit), noSound_);
        // An empty chooser function, or a chooser returning false, leaves the edit as it is.
        if (chooseSound_ && chooseSound_(window_, path)) SetDlgItemText(window_, edit, path.c_str());
    }

    // Reads at most MAX_PATH - 1 characters of the control's text.
    std::u16string EditText(int edit) const
    {
        WCHAR text[MAX_PATH] = {};
        GetDlgItemText(window_, edit, text, MAX_PATH);
        return text;
    }

    // A sound edit left as it was shown keeps the sound exactly as stored, even one whose path is
    // too long for the edit or relative to the base folder.
    std::u16string EditedSound(int edit, const std::u16string& shown, const std::u16string& stored) const
    {
        const std::u16string text = EditText(edit);
        // Example: a stored sound "sounds\ring.wav" with base folder "D:\Album" is shown as
        // "D:\Album\sounds\ring.wav". If that text is left unchanged, "sounds\ring.wav" is
        // returned as stored.
        return text == shown ? stored : SoundOfText(text, noSound_);
    }

    void Collect()
    {
        SlideSettings settings;
        // With Use default checked, the delay stays 0, which marks the default delay.
        if (!Checked(IDC_USE_DEFAULT)) {
            BOOL isNumber = FALSE;
            const UINT delay = GetDlgItemInt(window_, IDC_DELAY, &isNumber, FALSE);
            // A non-number gives 0, the default, and anything above 65535 is clamped, so 70000
            // becomes 65535.
            settings.delay = isNumber ? uint16_t(std::min<UINT>(delay, 0xFFFF)) : 0;
        }
        // With sound off the result is SOUND_NONE, whatever the radio buttons say.
        settings.soundMode = !Checked(IDC_WITH_SOUND) ? SOUND_NONE : Checked(IDC_ALL_IMAGES) ? SOUND_ALBUM : SOUND_PER_IMAGE;
        // Loop is read even when its box is disabled; ApplySlideSettings stores it only under
        // SOUND_ALBUM or SOUND_PER_IMAGE.
        settings.loop = Checked(IDC_LOOP);
        settings.albumSound = EditedSound(IDC_ALBUM_SOUND, shownAlbumSound_, list_.albumSound);
        settings.entrySound = EditedSound(IDC_IMAGE_SOUND, shownImageSound_, entry_.Sound());
        *result_ = settings;
    }

    // The entry and the list are read only in OnInitDialog and Collect.
    const ImageEntry& entry_;
    const ImageList& list_;
    DWORD defaultDelay_;
    // A reference to the caller's chooser, so that chooser must outlive the page.
    const SoundChooser& chooseSound_;
    SlideSettings* result_;
    std::u16string noSound_, shownAlbumSound_, shownImageSound_;
};

}  // namespace

// Builds every Image info line. The format name comes from the codec registry by file name,
// falling back to the unknown-format text. Image fields are used only when the entry has a
// thumbnail; otherwise format detail, colours and size say not loaded, and zoom, rotation and
// memory stay 0. The file's time and size come from a search on the entry's path.
ImageInfoTexts DescribeEntry(const ImageEntry& entry, const ImageList& list, const CodecRegistry& codecs, HINSTANCE instance)
{
    ImageInfoTexts texts;
    const std::u16string name(entry.Name());
    const FormatRow* row = nullptr;
    FindCodec(codecs, name.c_str(), &row);
    texts.formatName = row && row->displayName ? std::u16string(row->displayName) : Text(instance, IDS_UNKNOWN_FORMAT);
    texts.zoom = u"0";
    texts.rotation = u"0";
    texts.memory = u"0";
    if (entry.thumbnail) {
        texts.formatDetail = entry.formatDetail;
        texts.colours = FormatWide(u"%d %s", int(entry.bitsPerPixel), Text(instance, IDS_BITS_PER_PIXEL).c_str());
        texts.size = FormatWide(u"%d x %d pixels", entry.width, entry.height);
        // Zoom is a whole percentage, truncated, and a zero or negative zoom shows 0; 0.755 gives
        // 75.
        const int zoom = int(entry.zoom * 100.0);
        texts.zoom = FormatWide(u"%d", zoom > 0 ? zoom : 0);
        texts.rotation = FormatWide(u"%d", entry.rotation);
        // Uncompressed size is width × height × bits per pixel / 8 / 1024 kilobytes, computed in
        // float. For example, 1024 × 768 × 24 = 18,874,368, and / 8192 = 2304, shown as 2304.00K
        // (2.25M).
        const float kilobytes = float(entry.width) * float(entry.height) * float(entry.bitsPerPixel) * (1.0f / 8192.0f);
        texts.memory = FormatWide(u"%.2fK  (%.2fM)", double(kilobytes), double(kilobytes / 1024.0f));
    } else {
        texts.formatDetail = texts.colours = texts.size = Text(instance, IDS_NOT_LOADED);
    }
    texts.file = name;
    const std::u16string& path = entry.Path();
    // A path with no backslash is a bare name: the folder line shows the base folder and the file
    // is looked up there. Otherwise the folder is everything before the last backslash.
    const size_t slash = path.rfind(u'\\');
    texts.folder = slash == std::u16string::npos ? list.baseFolder : path.substr(0, slash);
    const std::u16string lookup = slash == std::u16string::npos ? JoinPath(list.baseFolder, name) : path;
    // An album may name anything: a name with wildcards is no file, not the first one it matches.
    WIN32_FIND_DATAW found{};
    const bool pattern = lookup.find_first_of(u"*?") != std::u16string::npos;
    HANDLE search = pattern ? INVALID_HANDLE_VALUE : FindFirstFileW(lookup.c_str(), &found);
    // bytes stays 0 and time stays empty when no file is found or the name is a pattern.
    uint64_t bytes = 0;
    if (search != INVALID_HANDLE_VALUE) {
        FindClose(search);
        bytes = (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        texts.time = FormatFileTime(found.ftLastWriteTime, true);
    }
    // For example, 1536 bytes gives "1.50KB (1536 bytes)".
    texts.fileSize = FormatWide(u"%.2fKB (%llu bytes)", double(float(bytes) / 1024.0f), (unsigned long long)bytes);
    return texts;
}

// Empty text, or the no-sound text compared ignoring case, means no sound; any other text is cut
// to MAX_PATH - 1 characters.
std::u16string SoundOfText(const std::u16string& text, const std::u16string& noSound)
{
    if (text.empty() || EqualNoCase(text, noSound)) return {};
    return text.substr(0, MAX_PATH - 1);
}

// Both loop flags and the sound mode are cleared first, so the loop lands only on the flag of the
// new mode: the album flag for SOUND_ALBUM, the entry flag for SOUND_PER_IMAGE, and neither for
// SOUND_NONE. Other album flag bits are kept. Both sounds are stored whatever the mode, so a sound
// set for the other mode is kept.
void ApplySlideSettings(const SlideSettings& settings, ImageEntry& entry, ImageList& list)
{
    entry.slideDelay = settings.delay;
    entry.entryFlags &= ~ENTRY_SOUND_LOOP;
    list.albumFlags &= ~(SOUND_MODE_MASK | ALBUM_SOUND_LOOP);
    if (settings.loop && settings.soundMode == SOUND_ALBUM) list.albumFlags |= ALBUM_SOUND_LOOP;
    if (settings.loop && settings.soundMode == SOUND_PER_IMAGE) entry.entryFlags |= ENTRY_SOUND_LOOP;
    // Collect only produces values within SOUND_MODE_MASK.
    list.albumFlags |= settings.soundMode;
    list.albumSound = settings.albumSound;
    entry.SetSound(settings.entrySound);
}

bool ShowProperties(HWND frame, HINSTANCE instance, ThumbnailLoader& loader, int index, DWORD defaultDelay,
                    const SoundChooser& chooseSound)
{
    ImageList& list = loader.List();
    ImageInfoTexts texts;
    {
        // The loader thread also changes loader-owned fields of entries, so the description is
        // built under the lock; an index with no entry returns false without showing the sheet.
        WorkerThread::Lock lock(loader.Thread());
        const ImageEntry* entry = list.At(index);
        if (!entry) return false;
        texts = DescribeEntry(*entry, list, loader.Codecs(), instance);
    }
    // This pointer identifies the entry after the sheet closes, even if its index changed
    // meanwhile.
    ImageEntry* entry = list.At(index);
    SlideSettings settings;
    PropertySheetBase sheet(IDS_PROPERTIES_TITLE);
    sheet.AddPage(new ImageInfoPage(std::move(texts)));
    sheet.AddPage(new FileInfoPage(*entry, list, defaultDelay, chooseSound, &settings));
    // Cancel leaves the entry and the list untouched.
    if (!sheet.DoModal(frame, instance)) return false;
    WorkerThread::Lock lock(loader.Thread());
    // The check is by identity, so an entry that only moved is still updated.
    if (list.IndexOf(entry) < 0) return false;  // the entry went meanwhile
    ApplySlideSettings(settings, *entry, list);
    return true;
}
