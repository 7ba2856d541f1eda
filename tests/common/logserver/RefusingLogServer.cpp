// A logging library that refuses every configuration.
#include <cstdint>

extern "C" __attribute__((visibility("default"))) bool Config(const char*, const char*, int32_t, int32_t,
                                                              int32_t, int32_t)
{
    return false;
}
