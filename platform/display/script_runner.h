// Scripted input for head-less runs and end-to-end tests: one step a line, coordinates in
// screen pixels.
//
//   tap X Y            pen down and up
//   hold X Y MS        pen down, MS milliseconds, pen up
//   drag X1 Y1 X2 Y2   pen down, moves in small steps, pen up
//   key NAME           Return, Action, Escape, Left, Up, Right, Down, Tab, Back, Space, Delete,
//                      Home, End, F1 … F12, a letter or a digit
//   text "..."         typed characters (\" and \\ escape)
//   wait MS            let the program run MS milliseconds
//   advance MS         move the timers' clock MS milliseconds on, firing every timer that falls
//                      due on the way in its turn, each once the program is idle again. A script
//                      that advances runs every window timer on this clock alone, from its
//                      start: timers then never fire by themselves, so timed behaviour is exact
//   idle               until the queues are empty and no loader reports itself busy (nor a
//                      clip waits for its download)
//   shot FILE.png      save the screen
//   texts FILE         save what every window on the screen says (see window_texts.h)
//   command ID         the menu command ID (a number), posted as WM_COMMAND to the main window
//   quit               end the program as its Exit does (also at the end of the script)
//
// Blank lines and lines starting with # are ignored. Each step runs when the display thread
// has nothing left to do, so a step sees the effects of the steps before it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ScriptStep {
    enum class Kind { PenDown, PenMove, PenUp, Key, Text, Wait, Advance, Idle, Shot, ExternalShot, Texts, Command, Quit };
    Kind kind = Kind::Idle;
    int x = 0;
    int y = 0;
    int ms = 0;
    int vk = 0;
    int command = 0;  // Command: the command id
    std::u16string text;  // Text: the characters; Key: the character typed, if any
    std::string path;     // Shot, ExternalShot, Texts
    int line = 0;
};

// Parses a script into primitive steps (tap, hold and drag become pen steps). Returns false
// with "line N: reason" in `error` for the first bad line.
bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error);

// Virtual key of a script key name (case-insensitive), or 0.
int ScriptKeyCode(const std::string& name);

// Loads the script and runs it on the display thread as the program's message loop waits.
// Call after StartDisplay and before the message loop. False with a message when the file
// cannot be read or parsed.
bool StartScript(const std::string& path, std::string& error);

// The program says here when background work (a loader) is busy, so `idle` waits for it.
void SetBusyProbe(std::function<bool()> isBusy);

// While one lives, `idle` waits too: the program holds one while it waits on work elsewhere,
// such as a clip waiting for the bytes of its next frame.
class ScriptBusyMark {
public:
    ScriptBusyMark();
    ~ScriptBusyMark();
    ScriptBusyMark(const ScriptBusyMark&) = delete;
    ScriptBusyMark& operator=(const ScriptBusyMark&) = delete;
};
