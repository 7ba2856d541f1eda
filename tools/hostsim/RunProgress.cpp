/*
 * Turns lines of the program's progress record into sentences for the terminal. Text picks a
 * line's kind by its action word and how many arguments it has, and runs each free-text field
 * through OneLine so a window's message fits one line. WaitingWindow applies the same test both
 * for Text and for callers that must know which window waits for the person to close it.
 */
#include "RunProgress.h"

namespace hostsim {

namespace {

// A field as the program wrote it, escapes undone, on one line: the line breaks and tabs of a
// window's message become single blanks.
std::string OneLine(const std::string& field)
{
    std::string text;
    bool blank = false;
    for (size_t i = 0; i < field.size(); ++i) {
        char c = field[i];
        // A backslash takes the next character as it stands, except n, r and t, which become
        // blanks; a backslash at the very end is kept.
        if (c == '\\' && i + 1 < field.size()) {
            const char next = field[++i];
            c = next == 'n' || next == 'r' || next == 't' ? ' ' : next;
        }
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            // blank is set only once text holds something, so leading blanks are dropped, a run of
            // blanks becomes one space before the next character, and trailing blanks vanish: "
            // a\n\tb " gives "a b".
            blank = !text.empty();
            continue;
        }
        if (blank)
            text += ' ';
        blank = false;
        text += c;
    }
    return text;
}

}  // namespace

std::optional<std::string> RunProgress::WaitingWindow(const ActionRecord::Line& line)
{
    // A title that flattens to nothing counts as no waiting window.
    if (line.action != "waits" || line.arguments.empty() || OneLine(line.arguments[0]).empty())
        return std::nullopt;
    return OneLine(line.arguments[0]);
}

std::string RunProgress::Path(const std::string& hostRoot)
{
    return hostRoot + "/progress.log";
}

std::optional<std::string> RunProgress::Text(const ActionRecord::Line& line)
{
    const std::vector<std::string>& a = line.arguments;
    if (line.action == "step" && a.size() >= 6) {
        // scenario, iteration, section, step, steps, script
        std::string text = a[0] + ", " + (a[1] == "0" ? "conditioning iteration" : "iteration " + a[1]) + ", ";
        if (a[2] != "script")
            text += a[2] + " ";
        text += "step " + a[3];
        // A step count of "0" or one starting with '-' is left out.
        if (a[4] != "0" && a[4].rfind('-', 0) != 0)
            text += " of " + a[4];
        return a[5].empty() ? text : text + ": " + a[5];
    }
    if (line.action == "countdown" && a.size() >= 2) {
        // seconds, window, and what the window says and does at zero
        std::string text = "a window waits for an answer";
        for (size_t i = 1; i < 3 && i < a.size(); ++i)
            if (const std::string part = OneLine(a[i]); !part.empty())
                text += ": " + part;
        const std::string action = a.size() >= 4 ? OneLine(a[3]) : std::string();
        // With "120" seconds and the action "retry": "(retry in 120 s)"; without an action: "(its
        // countdown: 120 s)".
        return text + " (" + (action.empty() ? "its countdown: " : action + " in ") + a[0] + " s)";
    }
    if (const std::optional<std::string> window = WaitingWindow(line)) {
        // window, and what it says
        std::string text = "a window waits for the person to close it: " + *window;
        const std::string message = a.size() >= 2 ? OneLine(a[1]) : std::string();
        return message.empty() ? text : text + ": " + message;
    }
    if (line.action == "notice" && !a.empty() && !OneLine(a[0]).empty())
        return "the program says: " + OneLine(a[0]);
    return std::nullopt;
}

}  // namespace hostsim
