/*
 * Reads the upload settings from the product's stored values. A port or time limit that is
 * missing, malformed or out of range keeps its built-in default.
 */
#include "app/UploadSettings.h"

#include "database/Benchmark.h"
#include "database/DatabaseKeys.h"

namespace {

std::string Value(const char* key)
{
    return Benchmark::GetValue(key).utf8_string();
}

// A whole decimal number in [low, high]; otherwise the fallback.
long Number(const char* key, long low, long high, long fallback)
{
    const std::string text = Value(key);
    // More than nine digits is refused before stol, so the number always fits a long; a sign, a
    // space or any other character fails as well. A port of "70000" passes this test but lies
    // above 65535, so 443 stays.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    const long value = std::stol(text);
    return value >= low && value <= high ? value : fallback;
}

}  // namespace

UploadSettings UploadSettings::Load()
{
    using U = DatabaseKeys::Upload;
    UploadSettings settings;
    settings.host = Value(DatabaseKeys::Product::ResultsUrl);
    settings.uploadKey = Value(DatabaseKeys::Product::UploadKey);
    settings.port = static_cast<int>(Number(U::ResultsPort, 1, 65535, settings.port));
    settings.connectivityUrl = Value(U::ConnectivityUrl);
    settings.caFile = Value(U::CaFile);
    settings.connectTimeoutSeconds = Number(U::ConnectTimeout, 1, 3600, settings.connectTimeoutSeconds);
    settings.transferTimeoutSeconds = Number(U::TransferTimeout, 1, 86400, settings.transferTimeoutSeconds);
    return settings;
}
