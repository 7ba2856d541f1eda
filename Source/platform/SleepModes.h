#pragma once

namespace platform {

/// The ways the kernel offers to suspend the machine.
class SleepModes {
public:
    /// True when the kernel offers s2idle as its only way to suspend to RAM: the machine then
    /// sleeps in modern standby (read from sys/power/mem_sleep).
    static bool OffersOnlyS2Idle();
};

}  // namespace platform
