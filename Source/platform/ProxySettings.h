#pragma once

#include <cstdint>
#include <string>

namespace platform {

/// The proxy set-up of the user's connections, in the terms of the Windows per-connection
/// options: flags (1 direct, 2 a proxy server, 4 an automatic configuration script, 8 automatic
/// detection), the proxy server and the script's address. On Linux the proxy is what the
/// environment names (http_proxy, https_proxy, either case).
class ProxySettings {
public:
    static constexpr uint32_t kDirect = 1;
    static constexpr uint32_t kProxy = 2;
    static constexpr uint32_t kAutoProxyUrl = 4;
    static constexpr uint32_t kAutoDetect = 8;

    uint32_t flags = kDirect;
    std::string proxyServer;    ///< "host:port", without any user name or password
    std::string autoConfigUrl;  ///< empty when there is none

    /// The settings of the current environment.
    static ProxySettings Current();

    /// The proxy address without its scheme, user information and path: "http://u:p@h:8080/"
    /// gives "h:8080". Credentials never leave this function.
    static std::string ServerOf(const std::string& url);
};

}  // namespace platform
