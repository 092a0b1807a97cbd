/*
 * Records sound comments for pictures and picks WAV files. RecordSound either lets the recorder
 * write over an existing WAV beside the picture, or records into a fresh temporary file. In the
 * second case it checks that the recording holds samples, asks for a name, copies the recording
 * there and deletes the temporary file. Paths are device paths, and the final copy goes through
 * their host translation.
 */
#include "notes/sound_notes.h"

#include "framework/join_path.h"
#include "outside/voice_recorder/voice_recorder.h"
#include "platform/fs/file_api.h"
#include "platform/fs/file_replacement.h"
#include "platform/fs/mount_table.h"
#include "platform/system/resources.h"
#include "platform/system/wide_text.h"
#include "utils/browse_file.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <vector>

namespace {

constexpr UINT IDS_OPEN_SOUND = 21330;
constexpr UINT IDS_SAVE_SOUND = 21331;
constexpr UINT IDS_SAVE = 21332;
constexpr DWORD kRecorderStyle = VRS_MODAL | VRS_PLAY_MODE;
constexpr size_t kWavHeaderBytes = 12;
// A recording this short holds no samples.
constexpr size_t kEmptyWavBytes = 44;

// The first `limit` bytes of a file (all of it when `limit` is 0); false when it cannot be read.
bool ReadDeviceFile(const std::u16string& path, std::vector<uint8_t>& bytes, size_t limit = 0)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    // With a limit, the read is the smaller of the limit and the file size. A limit of 0 reads the
    // whole file.
    bytes.resize(limit ? std::min<size_t>(limit, size) : size);
    DWORD done = 0;
    // A zero-length result counts as success with no bytes, while a short read counts as failure.
    const bool ok = bytes.empty() || (ReadFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr) && done == bytes.size());
    CloseHandle(file);
    return ok;
}

void RunRecorder(HWND owner, const std::u16string& file)
{
    CM_VOICE_RECORDER request;
    request.dwStyle = kRecorderStyle;
    request.xPos = -1;
    request.yPos = 0;
    request.hwndParent = owner;
    request.lpszRecordFileName = file.c_str();
    VoiceRecorder_Create(&request);
}

// The recording goes over the chosen file in one step: an old file of that name is replaced
// only once the new one is complete.
bool MoveRecording(const std::u16string& from, const std::u16string& to)
{
    std::vector<uint8_t> bytes;
    const std::optional<std::string> target = DevicePathToHost(to);
    // The target must translate to a host path before anything is read.
    if (!target || !ReadDeviceFile(from, bytes)) return false;
    const std::span<const uint8_t> parts[] = {bytes};
    return ReplaceFileContents(*target, parts);
}

std::u16string Text(HINSTANCE instance, UINT id)
{
    WCHAR text[64] = {};
    LoadString(instance, id, text, 64);
    // A missing string gives empty text, because the buffer starts zeroed. Longer strings are cut
    // to 63 characters.
    return text;
}

}  // namespace

std::u16string ProposedSoundName(const std::u16string& imagePath)
{
    const size_t dot = imagePath.rfind(u'.');
    const size_t slash = imagePath.rfind(u'\\');
    // Only a dot after the last backslash counts as an extension. So "a.b\pic" becomes
    // "a.b\pic.wav", while "pic.jpg" becomes "pic.wav".
    if (dot == std::u16string::npos || (slash != std::u16string::npos && dot < slash)) return imagePath + u".wav";
    return imagePath.substr(0, dot + 1) + u"wav";
}

bool MayRecordInPlace(const std::u16string& soundPath, const std::u16string& imagePath)
{
    // The name must end in ".wav" in any letter case.
    if (soundPath.size() < 4 || !EqualNoCase(soundPath.substr(soundPath.size() - 4), u".wav")) return false;
    if (!EqualNoCase(FolderOfPath(soundPath), FolderOfPath(imagePath))) return false;
    const DWORD attributes = GetFileAttributesW(soundPath.c_str());
    // The file must exist and must not be a directory.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
    std::vector<uint8_t> header;
    // The header is checked for "RIFF" at offset 0 and "WAVE" at offset 8, as the RIFF layout
    // places them, and files shorter than 12 bytes are refused.
    return ReadDeviceFile(soundPath, header, kWavHeaderBytes) && header.size() == kWavHeaderBytes &&
           std::memcmp(header.data(), "RIFF", 4) == 0 && std::memcmp(header.data() + 8, "WAVE", 4) == 0;
}

bool ChooseSoundFile(HWND owner, HINSTANCE instance, std::u16string& path, bool save)
{
    WCHAR chosen[MAX_PATH] = {};
    // The starting path is cut to fit MAX_PATH-1 characters, leaving the zeroed buffer terminated.
    std::copy_n(path.begin(), std::min<size_t>(path.size(), MAX_PATH - 1), chosen);
    const std::u16string title = Text(instance, save ? IDS_SAVE_SOUND : IDS_OPEN_SOUND);
    const std::u16string button = save ? Text(instance, IDS_SAVE) : std::u16string();
    const DWORD flags = save ? BROWSE_SAVE : BROWSE_MUST_EXIST | BROWSE_FILE_ONLY;
    if (!BrowseFile(instance, owner, chosen, u"wav\0", title.c_str(), save ? button.c_str() : nullptr, flags))
        return false;
    path = chosen;
    return true;
}

bool RecordSound(HWND owner, HINSTANCE instance, std::u16string& soundPath, const std::u16string& imagePath)
{
    // Recording in place returns false because no new file is attached, and `soundPath` keeps its
    // value.
    if (!soundPath.empty() && MayRecordInPlace(soundPath, imagePath)) {
        RunRecorder(owner, soundPath);
        return false;
    }
    // From here on, every failure returns with `soundPath` empty.
    soundPath.clear();
    // A fresh file of our own for each recording: nothing planted at a known name is followed.
    WCHAR folder[MAX_PATH] = {}, temporary[MAX_PATH] = {};
    // GetTempFileNameW with a zero number both names and creates a unique file.
    if (!GetTempPathW(MAX_PATH, folder) || !GetTempFileNameW(folder, u"snd", 0, temporary)) return false;
    const std::u16string recording = temporary;
    RunRecorder(owner, recording);
    std::vector<uint8_t> header;
    std::u16string chosen = ProposedSoundName(imagePath);
    // Asking for 45 bytes shows whether the file goes past the 44 bytes of a header with no
    // samples, as when the recorder was closed without recording.
    const bool recorded = ReadDeviceFile(recording, header, kEmptyWavBytes + 1) && header.size() > kEmptyWavBytes;
    // The name dialog appears only after a real recording, and the copy happens only after the
    // name is confirmed.
    const bool attached = recorded && ChooseSoundFile(owner, instance, chosen, true) && MoveRecording(recording, chosen);
    // The temporary file is deleted whether or not it was attached.
    DeleteFileW(recording.c_str());
    if (attached) soundPath = chosen;
    return attached;
}
