#pragma once

#include "harness/ActionNormal.h"

#include <memory>

class Xml2Document;

/// Photographs the screen and answers the picture as an image document in "image"; status 1
/// when no valid document could be made (no display, say).
class ActionScreenCapture : public ActionNormal {
public:
    ActionScreenCapture(wxEvtHandler* owner, int32_t id);
    ~ActionScreenCapture() override;

    /// Adds "image".
    void WriteResults(MessageData& response) override;
    void DoWork() override;

private:
    std::unique_ptr<Xml2Document> m_image;
};
