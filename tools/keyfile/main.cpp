// sorvane-keyfile: creates or completes an install's key file.
//   sorvane-keyfile <path>
// Entries already present are kept, so rebuilding an install never changes its keys.
#include "common/KeyFile.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <key file>\n", argv[0]);
        return 2;
    }
    if (!KeyFile::Create(argv[1])) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
