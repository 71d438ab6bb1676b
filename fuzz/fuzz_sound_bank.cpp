// The sound bank reader on arbitrary bytes: it must either read whole sounds
// that lie within the input, or fail with an empty list.
#include "fuzz/fuzz_target.h"
#include "platform/sound_bank.h"
#include "tools/sampledata/sounds.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<plat::Wave> waves;
    std::string error;
    bool ok = plat::ReadSoundBank({data, size}, waves, error);
    if (ok == waves.empty()) std::abort();
    if (!ok && error.empty()) std::abort();
    size_t total = 0;
    for (const plat::Wave& w : waves) {
        uint32_t block = w.Format.BlockAlign();
        if (block == 0 || w.Data.size() % block != 0 || w.Format.SamplesPerSec == 0) std::abort();
        total += w.Data.size();
    }
    if (total > size) std::abort();
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    using sampledata::Bytes;
    Bytes one = sampledata::WaveImage({0, 1000, -1000, 32767, -32768});
    // Two sounds with a container's bytes around and between them.
    Bytes wrapped = {'H', 'D', 'R', '!', 2, 0, 0, 0};
    wrapped.insert(wrapped.end(), one.begin(), one.end());
    wrapped.insert(wrapped.end(), {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '});
    wrapped.insert(wrapped.end(), one.begin(), one.end());
    wrapped.insert(wrapped.end(), {'E', 'N', 'D'});
    return {sampledata::SoundBank(), one, wrapped};
}
