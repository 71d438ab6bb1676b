// Replays a fuzz target's seeds (and any files named on the command line) as
// an ordinary test; `--write-seeds DIR` writes the seeds out for libFuzzer.
#include "fuzz/fuzz_target.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
    auto seeds = FuzzSeeds();
    if (argc == 3 && std::string(argv[1]) == "--write-seeds") {
        std::filesystem::create_directories(argv[2]);
        for (size_t i = 0; i < seeds.size(); ++i) {
            std::ofstream out(std::filesystem::path(argv[2]) / ("seed" + std::to_string(i)),
                              std::ios::binary);
            out.write(reinterpret_cast<const char*>(seeds[i].data()),
                      static_cast<std::streamsize>(seeds[i].size()));
        }
        std::printf("wrote %zu seeds to %s\n", seeds.size(), argv[2]);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Truncations and bit flips of every seed, so the replay also walks the
    // readers' failure paths and not only the well-formed inputs.
    size_t runs = 0;
    for (const auto& seed : seeds) {
        LLVMFuzzerTestOneInput(seed.data(), seed.size());
        ++runs;
        for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 16) {
            LLVMFuzzerTestOneInput(seed.data(), cut);
            ++runs;
        }
        std::vector<uint8_t> flipped = seed;
        for (size_t at = 0; at < flipped.size(); at += 1 + flipped.size() / 64) {
            flipped[at] ^= 0xFF;
            LLVMFuzzerTestOneInput(flipped.data(), flipped.size());
            flipped[at] ^= 0xFF;
            ++runs;
        }
    }
    if (seeds.empty()) {
        std::fprintf(stderr, "no seeds\n");
        return 1;
    }
    std::printf("%zu seeds, %zu runs, no crash\n", seeds.size(), runs);
    return 0;
}
