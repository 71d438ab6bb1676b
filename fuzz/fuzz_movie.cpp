// The video decoder on arbitrary bytes: it either refuses the file or gives
// pictures of a sane size, and always ends; a few pictures per input.
#include "fuzz/fuzz_target.h"
#include "platform/movie.h"
#include "tools/sampledata/videos.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    auto movie = plat::MovieStream::OpenMemory(std::vector<uint8_t>(data, data + size), error);
    if (!movie) {
        if (error.empty()) std::abort();
        return 0;
    }
    uint32_t t = 0;
    for (int step = 0; step < 8 && !movie->Finished(t); ++step, t += 200) {
        if (const plat::MoviePicture* p = movie->TakePicture(t)) {
            if (p->Width <= 0 || p->Height <= 0 || p->Width > plat::kMovieMaxSide ||
                p->Height > plat::kMovieMaxSide ||
                p->Rgb.size() != size_t(p->Width) * size_t(p->Height) * 3 || p->TimeMs > t)
                std::abort();
        }
        std::vector<int16_t> s = movie->TakeSamples(t);
        if (movie->Channels() && s.size() % movie->Channels()) std::abort();
    }
    return 0;
}

std::vector<std::vector<uint8_t>> FuzzSeeds() {
    std::string error;
    // Small pictures and few frames keep each run short.
    return {sampledata::BuildVideo(sampledata::kSampleVideos[0], error, 64, 48, 3),
            sampledata::BuildVideo(sampledata::kSampleVideos[3], error, 32, 32, 2)};
}
