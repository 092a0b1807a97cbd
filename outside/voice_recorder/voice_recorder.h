// The system's voice-recorder control: a small bar with Record, Stop, Play and Close that plays
// a WAV file and records into it (16-bit mono PCM), from the platform's sound input. Recording
// replaces the file only when it stops, complete; until then the old file stays as it was.
#pragma once

#include "platform/win_types.h"

// The request, in the platform's recorder layout.
struct CM_VOICE_RECORDER {
    DWORD cb = sizeof(CM_VOICE_RECORDER);
    DWORD dwStyle = 0;
    int xPos = -1;  // -1: centred
    int yPos = 0;
    HWND hwndParent = nullptr;
    int id = 0;
    LPCWSTR lpszRecordFileName = nullptr;  // device path
};

constexpr DWORD VRS_PLAY_MODE = 0x0004;  // the file plays as soon as the control opens
constexpr DWORD VRS_MODAL = 0x0020;      // the call returns when the control is closed

// Control ids of the bar, for scripts and tests.
constexpr int IDC_RECORDER_RECORD = 101;
constexpr int IDC_RECORDER_STOP = 102;
constexpr int IDC_RECORDER_PLAY = 103;
constexpr int IDC_RECORDER_STATE = 104;

// Shows the control. Modal: returns after it was closed (null). Null also when it cannot be
// made or the request is not one.
HWND VoiceRecorder_Create(CM_VOICE_RECORDER* request);
