#pragma once

#include "harness/ActionNormal.h"

#include <memory>

class Xml2Document;

/// Collects the machine's description (the description writer and the system's collectors,
/// or an empty "MsInfo" description when "nosysinfo" is set) and the active power scheme's
/// settings as text. Answers "doc" and "powercfg"; status 0, 2019 when no valid description
/// came, 2012 when halted.
class ActionGetSystemDescription : public ActionNormal {
public:
    ActionGetSystemDescription(wxEvtHandler* owner, int32_t id);
    ~ActionGetSystemDescription() override;

    /// Reads "nosysinfo".
    void ReadParameters(const MessageData& request) override;
    /// Adds "doc" and "powercfg".
    void WriteResults(MessageData& response) override;
    /// The base halt; a description writer still running is ended.
    void Halt() override;
    void DoWork() override;

    /// Collects the description and the power settings; false when the description failed.
    bool GetSysDesc();

    /// The active power scheme's settings, one line each ended by CR LF, in the layout of
    /// "powercfg /qh SCHEME_CURRENT"; empty when the power-scheme store cannot be read.
    static wxString PowerSchemeText();

private:
    bool m_noSysInfo = false;
    std::unique_ptr<Xml2Document> m_document;
    wxString m_powercfg;
};
