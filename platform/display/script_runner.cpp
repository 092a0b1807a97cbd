// Runs a parsed script on the display thread, one step each time the thread runs out of work.
#include "platform/display/script_runner.h"

#include "platform/display/display_backend.h"
#include "platform/display/external_display.h"
#include "platform/display/screen.h"
#include "platform/display/window_texts.h"
#include "platform/window/input_events.h"
#include "platform/window/main_window.h"
#include "platform/window/window.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Interval at which idle and advance steps recheck whether a loader is still busy.
constexpr int kBusyPollMs = 10;
// Scripts over 1 MiB are refused after being read.
constexpr size_t kMaxScriptBytes = 1 << 20;

// next indexes the step to run. waiting and waitUntil carry a Wait step's deadline across calls.
// busy is read and replaced only under busyLock, so setting the probe and calling it never
// overlap.
struct ScriptState {
    std::vector<ScriptStep> steps;
    size_t next = 0;
    bool active = false;
    bool waiting = false;
    Clock::time_point waitUntil;
    int advanceLeft = -1;  // of the advance step under way; -1 when none
    std::function<bool()> busy;
    std::mutex busyLock;
};

ScriptState& State()
{
    static ScriptState state;
    return state;
}

std::atomic<int>& BusyMarks()
{
    static std::atomic<int> marks{0};
    return marks;
}

// Checks the count of live ScriptBusyMark objects first, without the lock. It then asks the
// program's probe, if one is set, under its lock.
bool LoaderBusy()
{
    if (BusyMarks().load() > 0) return true;
    ScriptState& s = State();
    std::lock_guard<std::mutex> lock(s.busyLock);
    return s.busy && s.busy();
}

// Runs the step; false when it must be asked again later.
bool RunStep(const ScriptStep& step, int* timeoutMs)
{
    ScriptState& s = State();
    switch (step.kind) {
    case ScriptStep::Kind::PenDown: InjectPen(PenAction::Down, step.x, step.y); return true;
    case ScriptStep::Kind::PenMove: InjectPen(PenAction::Move, step.x, step.y); return true;
    case ScriptStep::Kind::PenUp: InjectPen(PenAction::Up, step.x, step.y); return true;
    case ScriptStep::Kind::Key:
        InjectKey(step.vk, true, false);
        for (char16_t c : step.text) InjectChar(c);
        InjectKey(step.vk, false, false);
        return true;
    case ScriptStep::Kind::Text:
        for (char16_t c : step.text) InjectChar(c);
        return true;
    case ScriptStep::Kind::Wait: {
        // The deadline is fixed on the first call for this step and kept until it passes, so
        // repeated calls do not restart the wait.
        const Clock::time_point now = Clock::now();
        if (!s.waiting) {
            s.waiting = true;
            s.waitUntil = now + std::chrono::milliseconds(step.ms);
        }
        if (now >= s.waitUntil) {
            s.waiting = false;
            return true;
        }
        // One millisecond is added because duration_cast truncates, so the loop wakes just after
        // the deadline rather than just before it. A negative or longer timeout is replaced.
        const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(s.waitUntil - now).count()) + 1;
        if (*timeoutMs < 0 || *timeoutMs > left) *timeoutMs = left;
        return false;
    }
    case ScriptStep::Kind::Advance: {
        // Time moves only while nothing else is going on, one timer at a time, so what each
        // timer sets off is over before the next one fires.
        if (LoaderBusy()) {
            if (*timeoutMs < 0 || *timeoutMs > kBusyPollMs) *timeoutMs = kBusyPollMs;
            return false;
        }
        // advanceLeft holds what remains of this step across calls. With 100 ms to advance and a
        // timer due in 30, the clock moves 30 and 70 remain. A zero timeout returns to the loop,
        // so the fired timer's work runs before the next move. A negative next time means no timer
        // is due, so the whole remainder moves at once.
        if (s.advanceLeft < 0) s.advanceLeft = step.ms;
        const int64_t next = NextTimerDueMs();
        const int move = next < 0 || next > s.advanceLeft ? s.advanceLeft : int(next);
        AdvanceTimerClock(move);
        s.advanceLeft -= move;
        if (s.advanceLeft == 0) {
            s.advanceLeft = -1;
            return true;
        }
        *timeoutMs = 0;
        return false;
    }
    case ScriptStep::Kind::Idle:
        if (!LoaderBusy()) return true;
        if (*timeoutMs < 0 || *timeoutMs > kBusyPollMs) *timeoutMs = kBusyPollMs;
        return false;
    case ScriptStep::Kind::Shot:
        PresentScreen();
        if (!SaveScreenPng(step.path.c_str()))
            std::fprintf(stderr, "nimbalo: script line %d: cannot write %s\n", step.line, step.path.c_str());
        return true;
    case ScriptStep::Kind::ExternalShot:
        if (!SaveExternalDisplayPng(step.path.c_str()))
            std::fprintf(stderr, "nimbalo: script line %d: no external display to save as %s\n", step.line, step.path.c_str());
        return true;
    case ScriptStep::Kind::Texts:
        if (!SaveWindowTexts(step.path.c_str()))
            std::fprintf(stderr, "nimbalo: script line %d: cannot write %s\n", step.line, step.path.c_str());
        return true;
    case ScriptStep::Kind::Command: {
        // The command goes to the main window, or to the foreground window when there is none. A
        // missing target or a failed post is reported on stderr, and the script continues.
        const HWND target = GetMainWindow() ? GetMainWindow() : GetForegroundWindow();
        if (!target || !PostMessage(target, WM_COMMAND, MAKEWPARAM(step.command, 0), 0))
            std::fprintf(stderr, "nimbalo: script line %d: no window takes command %d\n", step.line, step.command);
        return true;
    }
    case ScriptStep::Kind::Quit:
        // Moving next to the end makes the following RunScriptStep call end the program.
        s.next = s.steps.size();
        return true;
    }
    return true;
}

}  // namespace

bool StartScript(const std::string& path, std::string& error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (text.str().size() > kMaxScriptBytes) {
        error = "the script " + path + " is too long";
        return false;
    }
    ScriptState& s = State();
    if (!ParseScript(text.str(), s.steps, error)) {
        error = path + ": " + error;
        return false;
    }
    s.next = 0;
    s.waiting = false;
    s.advanceLeft = -1;
    s.active = true;
    for (const ScriptStep& step : s.steps)
        if (step.kind == ScriptStep::Kind::Advance) UseManualTimerClock();
    return true;
}

void SetBusyProbe(std::function<bool()> isBusy)
{
    ScriptState& s = State();
    std::lock_guard<std::mutex> lock(s.busyLock);
    s.busy = std::move(isBusy);
}

ScriptBusyMark::ScriptBusyMark() { BusyMarks().fetch_add(1); }
ScriptBusyMark::~ScriptBusyMark() { BusyMarks().fetch_sub(1); }

bool RunScriptStep(int* timeoutMs)
{
    ScriptState& s = State();
    // False means nothing ran (no script, or the current step is unfinished), and the caller may
    // wait. True means a step completed or the program was asked to close, so the caller returns
    // without waiting.
    if (!s.active) return false;
    if (s.next >= s.steps.size()) {
        // The end of the script, or its quit: the program is asked to end, as by its Exit.
        s.active = false;
        RequestProgramClose();
        return true;
    }
    if (!RunStep(s.steps[s.next], timeoutMs)) return false;
    // The bound check keeps a quit step's jump to the end from being pushed past it.
    if (s.next < s.steps.size()) ++s.next;
    return true;
}
