#pragma once

#include <wx/string.h>

#include <cstdint>

/// An energy test needs an external power meter (a USB-serial adapter) on the notebook's
/// mains adapter. When one was asked for (-j) and none answers, the run goes on without an
/// energy test; the person learns it before the run starts, never after hours of a run.
///
/// The notebook's own battery gauge does not stand in: it reports the battery's remaining
/// energy as a model of the charge estimates it, in steps of a few hundred milliwatt-hours that
/// come some ten seconds to a minute apart, which is as large as what a short workload section
/// uses; and it measures the battery side, while the scores compare with reference figures
/// taken at the mains.
class EnergyTestNotice {
public:
    /// The words the person is given.
    static wxString Text();

    /// After the meter's detection for the run's project: when an energy test was asked for
    /// and the project is no energy test, logs a warning and writes the words to standard
    /// error (the terminal the run was started from). True when it told.
    static bool TellWhenDropped(int32_t projectId, bool asked);

    EnergyTestNotice() = delete;
};
