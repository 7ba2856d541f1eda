#pragma once

// A headless event loop for tests: the console loop of the toolkit, which the test programs
// run under (they have no GUI application).

#include <functional>

namespace testsupport {

/// Handles every event already queued (and those they queue in turn).
void Drain();

/// Runs an event loop until done() holds after some event, or until timeoutMs has passed;
/// answers done(). The loop sleeps between events; nothing is polled.
bool RunUntil(const std::function<bool()>& done, int timeoutMs = 10000);

}  // namespace testsupport
