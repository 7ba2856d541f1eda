#pragma once

// Where and how the results are uploaded, from the product settings: the server, the address
// the connectivity check reaches, the certificates trusted, the time limits and the upload key.

#include <string>

struct UploadSettings {
    /// The results server, a bare host name or address (no scheme, no path).
    std::string host;
    int port = 443;
    /// An address reached (connection only) to tell "no internet" from a server fault.
    std::string connectivityUrl;
    /// A file of trusted certificate authorities; empty: the system's store.
    std::string caFile;
    long connectTimeoutSeconds = 30;
    long transferTimeoutSeconds = 300;
    /// The value the server expects as api_key; never logged.
    std::string uploadKey;

    /// The values of the product settings; a missing or malformed port or time limit keeps its
    /// default above.
    static UploadSettings Load();
};
