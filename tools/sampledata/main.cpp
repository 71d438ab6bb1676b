// sampledata DIR: writes the whole sample data folder into DIR.
#include "tools/sampledata/sampledata.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sampledata DIR\n");
        return 2;
    }
    std::string error;
    if (!sampledata::WriteAll(argv[1], error)) {
        std::fprintf(stderr, "sampledata: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
