#pragma once

/// The modal retry countdown: the run of ShowModal answers 5100 (Retry, or the countdown ran
/// out), 5101 (Cancel) or 5115 (ended by Stop). It posts nothing to the controller.
class RetryWindow {
public:
    virtual ~RetryWindow() = default;
    virtual int ShowModal() = 0;
    virtual bool IsShown() const = 0;
    /// Stops the countdown and ends the modal run with 5115.
    virtual void Stop() = 0;
};
