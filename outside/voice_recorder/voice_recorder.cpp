/*
 * Runs the recorder bar as a modal dialog over one Recorder, which VoiceRecorder_Create fills from
 * the request and RecorderProcedure keeps in DWL_USER. Record starts the sound input and the WAV
 * writer, and from then on a 100 ms timer drains captured samples into the writer and shows the
 * elapsed time. Stop, Play and Close end a recording first by draining the rest and closing the
 * writer. Playback reads the device path, while recording writes to the host path it maps to.
 */
#include "outside/voice_recorder/voice_recorder.h"

#include "platform/controls/controls.h"
#include "platform/controls/dialog_manager.h"
#include "platform/fs/mount_table.h"
#include "platform/sound/play_sound.h"
#include "platform/sound/wav_file.h"
#include "platform/sound/wave_in.h"
#include "platform/system/wide_format.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr UINT_PTR kCaptureTimer = 1;
constexpr UINT kCaptureMs = 100;
constexpr int kTaskBarHeight = 26;

// hostFile stays empty when DevicePathToHost gives no host path, and recording is then refused.
// recordedBytes counts the bytes appended since the last start.
struct Recorder {
    std::u16string file;
    std::optional<std::string> hostFile;
    bool playAtStart = false;
    POINT place{};
    WaveIn input;
    WavFileWriter writer;
    PcmFormat format;
    uint64_t recordedBytes = 0;
    bool recording = false;
};

void ShowState(HWND bar, const std::u16string& text) { SetDlgItemText(bar, IDC_RECORDER_STATE, text.c_str()); }

void Drain(Recorder& r)
{
    std::vector<uint8_t> samples;
    r.input.Take(samples);
    if (samples.empty()) return;
    r.writer.Append(samples.data(), samples.size());
    r.recordedBytes += samples.size();
}

void ShowTime(HWND bar, const Recorder& r)
{
    // Example: at 32000 bytes per second, 200000 bytes are 6 s and show 0:06. A format that
    // reports zero bytes per second shows 0:00.
    const uint64_t seconds = r.format.BytesPerSecond() ? r.recordedBytes / r.format.BytesPerSecond() : 0;
    ShowState(bar, FormatWide(u"Recording %u:%02u", unsigned(seconds / 60), unsigned(seconds % 60)));
}

void StartRecording(HWND bar, Recorder& r)
{
    if (r.recording) return;
    // Any playback is stopped before capture starts.
    PlaySound(nullptr, nullptr, 0);
    if (!r.hostFile || !r.input.Start(r.format)) {
        ShowState(bar, u"No sound input");
        return;
    }
    if (!r.writer.Open(*r.hostFile, r.format)) {
        // The input is stopped again so that a failed open leaves nothing capturing.
        r.input.Stop();
        ShowState(bar, u"Cannot record here");
        return;
    }
    r.recording = true;
    r.recordedBytes = 0;
    // Drains once now so the bar shows a time at once, not only after the first 100 ms tick.
    Drain(r);
    ShowTime(bar, r);
    SetTimer(bar, kCaptureTimer, kCaptureMs, nullptr);
}

void StopRecording(HWND bar, Recorder& r)
{
    if (!r.recording) return;
    // The timer goes first so that no tick drains after the input has stopped.
    KillTimer(bar, kCaptureTimer);
    Drain(r);
    r.input.Stop();
    r.recording = false;
    ShowState(bar, r.writer.Close() ? u"Recorded" : u"Not saved");
}

void Play(HWND bar, Recorder& r)
{
    // Recording ends first, so the file played is the closed one. A failed PlaySound shows Nothing
    // to play.
    StopRecording(bar, r);
    ShowState(bar, PlaySound(r.file.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT) ? u"Playing" : u"Nothing to play");
}

// x -1 centres the bar; it never covers the task bar.
void Place(HWND bar, POINT requested)
{
    RECT r{};
    GetWindowRect(bar, &r);
    const int width = r.right - r.left;
    // Example: a 640-wide screen and a 300-wide bar give x 170. A y under 26 is raised to 26.
    const int x = requested.x < 0 ? (GetSystemMetrics(SM_CXSCREEN) - width) / 2 : requested.x;
    SetWindowPos(bar, nullptr, x, std::max<int>(requested.y, kTaskBarHeight), 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

LRESULT RecorderProcedure(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    // r is null until WM_INITDIALOG stores the Recorder, which is why the timer and command cases
    // check it.
    auto* r = reinterpret_cast<Recorder*>(GetWindowLongPtr(bar, DWL_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtr(bar, DWL_USER, lParam);
        r = reinterpret_cast<Recorder*>(lParam);
        Place(bar, r->place);
        // A new, still empty file has nothing to play yet.
        ShowState(bar, r->playAtStart && PlaySound(r->file.c_str(), nullptr, SND_ASYNC | SND_FILENAME | SND_NODEFAULT)
                           ? u"Playing"
                           : u"Ready");
        return TRUE;
    case WM_TIMER:
        if (r && wParam == kCaptureTimer) {
            Drain(*r);
            ShowTime(bar, *r);
        }
        return TRUE;
    case WM_COMMAND:
        if (!r) return FALSE;
        switch (LOWORD(wParam)) {
        case IDC_RECORDER_RECORD: StartRecording(bar, *r); return TRUE;
        case IDC_RECORDER_STOP:
            // Stop with nothing recording stops playback instead.
            if (r->recording) StopRecording(bar, *r);
            else PlaySound(nullptr, nullptr, 0);
            return TRUE;
        case IDC_RECORDER_PLAY: Play(bar, *r); return TRUE;
        case IDCANCEL:
        case IDOK:
            // Closing, by the button or by Escape, keeps a running recording before the dialog
            // ends.
            StopRecording(bar, *r);
            EndDialog(bar, IDOK);
            return TRUE;
        default: return FALSE;
        }
    default: return FALSE;
    }
}

DialogTemplate RecorderTemplate()
{
    constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    return {0, WS_POPUP | WS_BORDER | DS_SETFONT, 0, 0, 150, 28, u"Voice Recorder", u"MS Sans Serif", 8,
            {
                {WC_BUTTON, u"Record", IDC_RECORDER_RECORD, kButton, 2, 2, 34, 12},
                {WC_BUTTON, u"Stop", IDC_RECORDER_STOP, kButton, 38, 2, 34, 12},
                {WC_BUTTON, u"Play", IDC_RECORDER_PLAY, kButton, 74, 2, 34, 12},
                {WC_BUTTON, u"Close", IDCANCEL, kButton, 110, 2, 38, 12},
                {WC_STATIC, u"", IDC_RECORDER_STATE, WS_VISIBLE | SS_LEFTNOWORDWRAP, 3, 16, 144, 9},
            }};
}

}  // namespace

HWND VoiceRecorder_Create(CM_VOICE_RECORDER* request)
{
    // A wrong cb or a missing file name is refused before any dialog opens.
    if (!request || request->cb != sizeof(CM_VOICE_RECORDER) || !request->lpszRecordFileName) return nullptr;
    auto recorder = std::make_unique<Recorder>();
    recorder->file = request->lpszRecordFileName;
    recorder->hostFile = DevicePathToHost(recorder->file);
    recorder->playAtStart = (request->dwStyle & VRS_PLAY_MODE) != 0;
    recorder->place = POINT{request->xPos, request->yPos};
    const DialogTemplate bar = RecorderTemplate();
    // Blocks until EndDialog. The Recorder is freed only when this function returns, after the
    // dialog is gone, so it outlives every message.
    DialogBoxIndirectParam(nullptr, &bar, request->hwndParent, RecorderProcedure, LPARAM(recorder.get()));
    return nullptr;
}
