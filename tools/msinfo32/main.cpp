// msinfo32: writes the description of this machine (or of the host folder that BENCHMARK_HOST
// names) as a system-information report, for the benchmark's system-description step.
//
//   msinfo32 /nfo FILE
//
// Exit status: 0 written, 1 the file could not be written, 2 bad arguments. It needs no rights
// beyond reading the machine's public facts and writing FILE's folder.
#include "NfoWriter.h"

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "/nfo") != 0 && std::strcmp(argv[1], "-nfo") != 0) ||
        argv[2][0] == '\0') {
        std::fputs("usage: msinfo32 /nfo FILE\n", stderr);
        return 2;
    }
    std::string error;
    if (!NfoWriter::WriteFile(argv[2], error)) {
        std::fprintf(stderr, "msinfo32: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
