// The media-player control that plays Windows Media clips: a hidden host window over the
// top-left of the main window holds the control (in an "AtlAxWin" child) and a disabled focus
// button, which takes the keyboard at start so that the control never does; the control's
// events resize the host to the clip's picture and repeat a looping clip. When any step of the
// set-up at start fails the control counts as missing and Windows Media clips do not load.
// While another clip plays the host and its control are closed, and made again for the next
// Windows Media clip.
#pragma once

#include "platform/win_types.h"

#include <string>

// Sets up COM and the control; call once at start, before the main window and before any
// load. `instance` owns the host's window class.
void StartMediaPlayerHost(HINSTANCE instance);
// Moves the host into the main window, once that exists.
void AttachMediaPlayerHost(HWND mainWindow);
// Releases the control and COM; call once at exit.
void StopMediaPlayerHost();

// Whether the control was set up.
bool MediaPlayerAvailable();
// Opens a file (host path) or web address in the control and shows the host, making the
// control again when it was closed; false when the control refuses the clip or cannot be made.
bool OpenInMediaPlayer(const std::u16string& clip);
// Plays the open clip, repeating it until stopped; false when the control refuses.
bool PlayInMediaPlayer();
void StopMediaPlayer();
// Hides the host (the clip is left).
void HideMediaPlayer();
// Stops the control and closes it with its host (another clip starts).
void CloseMediaPlayer();
// The host window, for tests; null when the control is missing.
HWND MediaPlayerHostWindow();
