// Drives the browser from inside its own modal loop: each step runs once the queue has settled
// (nothing posted is waiting), so a step sees what the steps before it set off. Pen and keys go
// in through the platform's input, as the stylus would send them.
#pragma once

#include "platform/window/window.h"

#include <functional>
#include <string>
#include <vector>

class BrowserDriver {
public:
    BrowserDriver();
    ~BrowserDriver();

    // Queues a step; Start posts the first. After the last step a browser still open is
    // cancelled, so that a failing test cannot hang.
    BrowserDriver& Then(std::function<void()> step);
    void Start();

    static LRESULT Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

private:
    void Next();

    HWND window_ = nullptr;
    HWND browser_ = nullptr;  // the browser open at the first step
    std::vector<std::function<void()>> steps_;
    size_t next_ = 0;
};

// The browser being shown, or null.
HWND Browser();
void TapAt(POINT screen);
void TapControl(int id);
// The screen point in the middle of the listed entry of that name (it is scrolled into view).
POINT EntryPoint(const std::u16string& name);
void TapEntry(const std::u16string& name);
// Pen down on the entry, the hold timer's tick, pen up: a tap and hold.
void HoldEntry(const std::u16string& name);
void TypeName(const std::u16string& text);
std::u16string ControlText(int id);
// The entries listed, in order; `column` 1 … 3 gives the details columns.
std::vector<std::u16string> Listed(int column = 0);
// Answers the message box on show with `button` and returns its text.
std::u16string AnswerMessageBox(int button);
// Saves the screen when NIMBALO_BROWSER_SHOTS names a folder (for looking at the screens).
void Shot(const std::string& name);
