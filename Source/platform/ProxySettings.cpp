/*
 * Takes the proxy from the environment variables and reduces a proxy address to its host and port.
 */
#include "platform/ProxySettings.h"

#include <cstdlib>

namespace platform {

std::string ProxySettings::ServerOf(const std::string& url)
{
    std::string rest = url;
    const size_t scheme = rest.find("://");
    if (scheme != std::string::npos)
        rest = rest.substr(scheme + 3);
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Taking the last '@' means a password that itself holds '@', as in "u:p@ss@h:1", still leaves
    // "h:1".
    const size_t at = rest.rfind('@');
    if (at != std::string::npos)
        rest = rest.substr(at + 1);
    return rest;
}

ProxySettings ProxySettings::Current()
{
    ProxySettings settings;
    // The https names come before the http ones and lowercase before uppercase. The first one that
    // yields a server wins; with none, flags stays kDirect.
    for (const char* name : {"https_proxy", "HTTPS_PROXY", "http_proxy", "HTTP_PROXY"}) {
        const char* value = std::getenv(name);
        if (!value || !*value)
            continue;
        const std::string server = ServerOf(value);
        if (server.empty())
            continue;
        settings.flags |= kProxy;
        settings.proxyServer = server;
        break;
    }
    return settings;
}

}  // namespace platform
