#pragma once

#include <optional>
#include <string>

namespace hostsim {

/// A moment at which the simulated machine loses power under the running program: a time
/// after the first start, or the count-th occurrence of an event of the run followed by a
/// delay. Events reach into phases that last a fraction of a second, which a time alone would
/// rarely hit: a write to the database's write-ahead log (a kill in the middle of a
/// transaction), a line of the host's record of actions ("firewall", "input", "reboot"...),
/// the start of a report's save, the program's start (a loss before it has done anything, as
/// when the power goes while the session starts it at log-in).
///
/// Written as text, so that a failing moment can be given again on a command line:
///   time:SECONDS              seconds after the first start
///   wal:COUNT[+DELAY]         the COUNT-th write to Config/Sorvane25.db-wal of the install (how many
///                             writes a run makes depends on the machine's load: the kernel merges
///                             writes that follow each other unread)
///   wal-after:SECONDS         the first write to that log from SECONDS after the first start on
///   action:WORD:COUNT[+DELAY] the COUNT-th recorded action WORD (the line's first field after the time)
///   report:COUNT[+DELAY]      the COUNT-th report save begun (its private temporary folder appears)
///   start:COUNT[+DELAY]       the COUNT-th start of the program (1: the first), when its process began
struct PowerLoss {
    enum class Anchor { Time, Wal, WalAfter, Action, Report, Start };
    Anchor anchor = Anchor::Time;
    std::string action;   ///< for Anchor::Action
    int count = 1;        ///< the occurrence that counts, from 1
    double seconds = 0;   ///< Time, WalAfter: after the first start; otherwise the delay after the event

    /// The moment from its text; nothing when the text is not one.
    static std::optional<PowerLoss> Parse(const std::string& text);
    /// The text that Parse reads back into this moment.
    std::string Text() const;
};

}  // namespace hostsim
