#pragma once

#include <string>
#include <sys/types.h>

/// An X server of the caller's own (Xvfb picking a free display number), so that a whole run's
/// windows need not hold a shared display for minutes, and no other test's screenshot can catch
/// them; whole runs side by side (tests, kill points) each get one.
class PrivateDisplay {
public:
    PrivateDisplay();
    ~PrivateDisplay();
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    /// ":<n>", or empty when the server did not start (why() says why).
    const std::string& name() const { return name_; }
    const std::string& why() const { return why_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string why_;
};
