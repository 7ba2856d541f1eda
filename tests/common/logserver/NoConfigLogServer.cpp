// A library that loads but has no "Config" entry.
extern "C" __attribute__((visibility("default"))) int Configure()
{
    return 1;
}
