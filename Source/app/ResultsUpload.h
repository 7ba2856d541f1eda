#pragma once

// One submission of a report to the results server, from the connectivity check to the
// server's last word: the announcement (upload key and encoded length, answered with a token),
// then the upload (token, submitter's details, the report in Base64). Blocking and free of any
// window, so that it can run on a worker thread; what it has to say comes back as the text for
// the submission window and the log lines, which the caller writes on the GUI thread.

#include "app/UploadProtocol.h"
#include "app/UploadSettings.h"

#include <wx/log.h>

#include <atomic>
#include <string>
#include <vector>

class ResultsUpload {
public:
    enum class Result {
        Failed,     ///< the report did not arrive; shown holds the failure's text
        Refused,    ///< the server answered the upload with status="fail"
        Completed,  ///< the server took the upload
    };

    struct LogLine {
        wxLogLevel level;
        std::string text;  // UTF-8
    };

    struct Outcome {
        Result result = Result::Failed;
        /// The failure's text ("Errorcode S5", "Please connect to internet and retry.").
        std::string shown;
        /// The server's <statusmsg> (UTF-8).
        std::string statusMessage;
        /// To be logged in this order.
        std::vector<LogLine> log;
    };

    /// cancel, when given, ends a running request as soon as it turns true (a failure).
    explicit ResultsUpload(UploadSettings settings, const std::atomic<bool>* cancel = nullptr);

    /// Sends the report file with the details. Reads the file, never changes it.
    Outcome Run(const SubmitterDetails& details, const std::string& pdfPath) const;

private:
    UploadSettings m_settings;
    const std::atomic<bool>* m_cancel;
};
