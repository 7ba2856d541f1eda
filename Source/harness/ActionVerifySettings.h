#pragma once

#include "harness/ActionNormal.h"

/// Checks that the screen resolution, the active power scheme and the power-slider overlay are
/// still those recorded with the run's system description. Status 0; 1015, 1016 or 1017 for
/// the first that differs (with the error table's text); 1032 when the screen size cannot be
/// read. With "nosysinfo" nothing is compared.
class ActionVerifySettings : public ActionNormal {
public:
    /// How often a screen that reports no width is read again, 2 s apart.
    static constexpr int kScreenRetries = 9;

    ActionVerifySettings(wxEvtHandler* owner, int32_t id);

    /// Reads "originalwidth", "originalheight", "nosysinfo", "powerplan", "powerslider".
    void ReadParameters(const MessageData& request) override;
    void DoWork() override;

private:
    void Fail(int32_t status);

    int32_t m_width = 0;
    int32_t m_height = 0;
    bool m_noSysInfo = false;
    wxString m_powerPlan;
    wxString m_powerSlider;
};
