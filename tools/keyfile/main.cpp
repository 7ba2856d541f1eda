// sorvane-keyfile: creates or completes an install's key file.
//   sorvane-keyfile <path>
// Entries already present are kept, so rebuilding an install never changes its keys. A key file
// with a malformed entry is refused (exit status 1, the entry named), never completed.
#include "common/KeyFile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <key file>\n", argv[0]);
        return 2;
    }
    std::string error;
    if (!KeyFile::Create(argv[1], error)) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    return 0;
}
