/*
 * Turns script text into a flat list of ScriptStep values. ParseScript passes each line that is
 * neither blank nor a comment to ParseLine, which dispatches on the lowercased first word, checks
 * each value's range and appends one or more steps. Tap, hold and drag expand into pen-down, then
 * a wait or moves, then pen-up. Helpers read bounded integers and a quoted string with escapes,
 * and convert UTF-8 to UTF-16 for injected characters. The first bad line empties the list and is
 * reported with its number.
 */
#include "platform/display/script_runner.h"

#include "platform/window/window.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace {

constexpr int kMaxCoordinate = 100000;
constexpr int kMaxMilliseconds = 3600000;  // an hour: longer waits are a mistake in the script
constexpr int kDragStepPixels = 4;
// A drag across the widest screen takes fewer moves than this; a longer one, off the screen,
// needs no finer path, and a few lines of them would otherwise make millions of steps.
constexpr int kMaxDragMoves = 256;
constexpr int kMaxCommandId = 0xFFFF;  // command ids travel in the low word of wParam

std::string Lower(std::string s)
{
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Reads one whitespace-delimited word and requires all of it to be a number in [low, high].
// std::stoll throws on non-numbers and on overflow, and both are caught as failure. "12px" fails
// because only 2 of its 4 characters were used.
bool ReadNumber(std::istringstream& in, int low, int high, int& value)
{
    std::string word;
    if (!(in >> word)) return false;
    size_t used = 0;
    try {
        const long long v = std::stoll(word, &used);
        if (used != word.size() || v < low || v > high) return false;
        value = int(v);
    } catch (...) {
        return false;
    }
    return true;
}

// True when only whitespace remains. Otherwise it consumes the next word, so it serves only as a
// final check.
bool AtEnd(std::istringstream& in)
{
    std::string rest;
    return !(in >> rest);
}

// The quoted text of a `text` step: "..." with \" and \\ escapes, as UTF-8.
bool ReadQuoted(const std::string& line, size_t from, std::string& out)
{
    // The first non-blank character from `from` must open the quote. Only backslash-quote and
    // backslash-backslash are escapes, and any other backslash is kept. After the closing quote
    // only spaces, tabs or a carriage return may follow.
    size_t i = line.find_first_not_of(" \t", from);
    if (i == std::string::npos || line[i] != '"') return false;
    for (++i; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
            out += line[++i];
            continue;
        }
        if (line[i] == '"') return line.find_first_not_of(" \t\r", i + 1) == std::string::npos;
        out += line[i];
    }
    return false;
}

bool Utf8ToUtf16(const std::string& in, std::u16string& out)
{
    for (size_t i = 0; i < in.size();) {
        const unsigned char lead = static_cast<unsigned char>(in[i]);
        // The lead byte gives the count of continuation bytes: none below 0x80, one for 0xC2 to
        // 0xDF, two for 0xE0 to 0xEF, three for 0xF0 to 0xF7. Lone continuation bytes and the
        // overlong leads 0xC0 and 0xC1 are refused.
        int extra = lead < 0x80 ? 0 : lead >= 0xF0 && lead < 0xF8 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : -1;
        if (extra < 0) return false;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; k <= extra; ++k) {
            // A sequence cut off by the end of the string, or a byte not of the form 10xxxxxx,
            // fails the whole conversion.
            if (i + size_t(k) >= in.size()) return false;
            const unsigned char next = static_cast<unsigned char>(in[i + size_t(k)]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        // Surrogate code points and values past U+10FFFF are refused. Above U+FFFF a surrogate
        // pair is written: U+1F600 minus 0x10000 is 0xF600, which gives 0xD83D then 0xDE00.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += size_t(extra) + 1;
    }
    return true;
}

void AddPen(std::vector<ScriptStep>& steps, ScriptStep::Kind kind, int x, int y, int line)
{
    ScriptStep s;
    s.kind = kind;
    s.x = x;
    s.y = y;
    s.line = line;
    steps.push_back(s);
}

bool ParseLine(const std::string& raw, int lineNumber, std::vector<ScriptStep>& steps, std::string& reason)
{
    std::istringstream in(raw);
    std::string command;
    in >> command;
    command = Lower(command);
    ScriptStep step;
    step.line = lineNumber;
    int x = 0, y = 0, x2 = 0, y2 = 0, ms = 0;
    if (command == "tap" || command == "hold") {
        // `return reason = ..., false` stores the message and returns false in one statement.
        if (!ReadNumber(in, 0, kMaxCoordinate, x) || !ReadNumber(in, 0, kMaxCoordinate, y)) return reason = "expected X Y", false;
        if (command == "hold" && !ReadNumber(in, 0, kMaxMilliseconds, ms)) return reason = "expected X Y MS", false;
        if (!AtEnd(in)) return reason = "too many values", false;
        // A tap is pen-down then pen-up at the same point. Hold puts a Wait step of MS between
        // them.
        AddPen(steps, ScriptStep::Kind::PenDown, x, y, lineNumber);
        if (command == "hold") {
            ScriptStep wait;
            wait.kind = ScriptStep::Kind::Wait;
            wait.ms = ms;
            wait.line = lineNumber;
            steps.push_back(wait);
        }
        AddPen(steps, ScriptStep::Kind::PenUp, x, y, lineNumber);
        return true;
    }
    if (command == "drag") {
        if (!ReadNumber(in, 0, kMaxCoordinate, x) || !ReadNumber(in, 0, kMaxCoordinate, y) ||
            !ReadNumber(in, 0, kMaxCoordinate, x2) || !ReadNumber(in, 0, kMaxCoordinate, y2) || !AtEnd(in))
            return reason = "expected X1 Y1 X2 Y2", false;
        AddPen(steps, ScriptStep::Kind::PenDown, x, y, lineNumber);
        // One move per 4 pixels of the longer axis, at least 1 and at most 256. Dragging from 0,0
        // to 100,40 makes 25 moves, the i-th at (4i, 40i/25 rounded down). The last move lands
        // exactly on X2,Y2 because i reaches n.
        const int n = std::clamp(std::max(std::abs(x2 - x), std::abs(y2 - y)) / kDragStepPixels, 1, kMaxDragMoves);
        // In 64 bits: a long drag's distance times its step count does not fit an int.
        for (int i = 1; i <= n; ++i)
            AddPen(steps, ScriptStep::Kind::PenMove, x + int(int64_t(x2 - x) * i / n), y + int(int64_t(y2 - y) * i / n),
                   lineNumber);
        AddPen(steps, ScriptStep::Kind::PenUp, x2, y2, lineNumber);
        return true;
    }
    if (command == "key") {
        std::string name;
        if (!(in >> name) || !AtEnd(in)) return reason = "expected one key name", false;
        step.kind = ScriptStep::Kind::Key;
        step.vk = ScriptKeyCode(name);
        if (!step.vk) return reason = "unknown key '" + name + "'", false;
        // Only a single letter or digit (kept in the case written) and Space also type a character
        // between key-down and key-up. Other keys send no character.
        if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) step.text.assign(1, char16_t(name[0]));
        if (Lower(name) == "space") step.text.assign(1, u' ');
    } else if (command == "text") {
        std::string text;
        // The quoted text starts 4 characters past the first non-blank, just after the command
        // word in any case. ParseScript has already skipped blank lines, so that search always
        // finds a character.
        if (!ReadQuoted(raw, raw.find_first_not_of(" \t") + 4, text)) return reason = "expected \"text\"", false;
        step.kind = ScriptStep::Kind::Text;
        if (!Utf8ToUtf16(text, step.text)) return reason = "text is not UTF-8", false;
    } else if (command == "wait") {
        if (!ReadNumber(in, 0, kMaxMilliseconds, ms) || !AtEnd(in)) return reason = "expected MS", false;
        step.kind = ScriptStep::Kind::Wait;
        step.ms = ms;
    } else if (command == "advance") {
        if (!ReadNumber(in, 1, kMaxMilliseconds, ms) || !AtEnd(in)) return reason = "expected MS", false;
        step.kind = ScriptStep::Kind::Advance;
        step.ms = ms;
    } else if (command == "idle") {
        if (!AtEnd(in)) return reason = "idle takes no values", false;
        step.kind = ScriptStep::Kind::Idle;
    } else if (command == "shot" || command == "vgashot" || command == "texts") {
        std::string rest;
        std::getline(in, rest);
        // The file name is the rest of the line trimmed at both ends, so it may contain inner
        // spaces.
        const size_t a = rest.find_first_not_of(" \t");
        const size_t b = rest.find_last_not_of(" \t\r");
        if (a == std::string::npos) return reason = command == "texts" ? "expected FILE" : "expected FILE.png", false;
        step.kind = command == "shot"    ? ScriptStep::Kind::Shot
                    : command == "texts" ? ScriptStep::Kind::Texts
                                         : ScriptStep::Kind::ExternalShot;
        step.path = rest.substr(a, b - a + 1);
    } else if (command == "command") {
        if (!ReadNumber(in, 1, kMaxCommandId, step.command) || !AtEnd(in)) return reason = "expected a command ID", false;
        step.kind = ScriptStep::Kind::Command;
    } else if (command == "quit") {
        if (!AtEnd(in)) return reason = "quit takes no values", false;
        step.kind = ScriptStep::Kind::Quit;
    } else {
        return reason = "unknown step '" + command + "'", false;
    }
    steps.push_back(step);
    return true;
}

}  // namespace

int ScriptKeyCode(const std::string& name)
{
    const std::string n = Lower(name);
    static const std::pair<const char*, int> names[] = {
        {"return", VK_RETURN}, {"enter", VK_RETURN}, {"action", VK_RETURN}, {"escape", VK_ESCAPE}, {"esc", VK_ESCAPE},
        {"left", VK_LEFT},     {"up", VK_UP},        {"right", VK_RIGHT},   {"down", VK_DOWN},     {"tab", VK_TAB},
        {"back", VK_BACK},     {"backspace", VK_BACK}, {"space", VK_SPACE}, {"delete", VK_DELETE}, {"home", VK_HOME},
        {"end", VK_END},       {"pageup", VK_PRIOR}, {"pagedown", VK_NEXT},
    };
    for (const auto& [text, vk] : names)
        if (n == text) return vk;
    // A letter maps to its uppercase ASCII code and a digit to its own code. f1 to f12 map to
    // consecutive codes from VK_F1, while f0, f13 or f123 give 0.
    if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0]))) return std::toupper(static_cast<unsigned char>(n[0]));
    if (n.size() == 1 && std::isdigit(static_cast<unsigned char>(n[0]))) return n[0];
    if (n.size() >= 2 && n.size() <= 3 && n[0] == 'f' && std::all_of(n.begin() + 1, n.end(), ::isdigit)) {
        const int k = std::stoi(n.substr(1));
        if (k >= 1 && k <= 12) return VK_F1 + k - 1;
    }
    return 0;
}

bool ParseScript(const std::string& text, std::vector<ScriptStep>& steps, std::string& error)
{
    steps.clear();
    std::istringstream in(text);
    std::string line;
    // Every line is counted, blank and comment lines included, so reported numbers match the file.
    // A trailing carriage return from CRLF files is dropped first.
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string reason;
        if (!ParseLine(line, number, steps, reason)) {
            error = "line " + std::to_string(number) + ": " + reason;
            steps.clear();
            return false;
        }
    }
    return true;
}
