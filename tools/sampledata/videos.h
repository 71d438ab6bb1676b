// The sample videos: the logo, the introduction, one after each mission and
// the closing one, each 512 x 384 with its name, a moving square, a frame
// counter and a tone of its own, written with the decoder library's encoders.
#pragma once
#include "tools/sampledata/sampledata.h"

#include <filesystem>
#include <string>

namespace sampledata {

struct SampleVideo {
    const char* Name;   // under DATA/GFX/VF/
    int32_t ToneHz;     // the sine of its sound
    int32_t Background; // RGB of its ground
};
// The videos in the order the campaign shows them.
constexpr int kSampleVideoCount = 12;
extern const SampleVideo kSampleVideos[kSampleVideoCount];

constexpr int32_t kVideoWidth = 512;
constexpr int32_t kVideoHeight = 384;
constexpr int32_t kVideoFps = 25;
constexpr int32_t kVideoFrames = 30; // 1.2 s
constexpr int32_t kVideoSampleRate = 22050;

// One video's file image (MPEG-4 pictures and PCM sound in AVI); empty with
// `error` when the encoder is missing.
// Tests may ask for another picture size.
Bytes BuildVideo(const SampleVideo& video, std::string& error, int32_t width = kVideoWidth,
                 int32_t height = kVideoHeight, int32_t frames = kVideoFrames);
// The RGB picture of frame `n` of a video, as it is encoded.
std::vector<uint8_t> VideoPicture(const SampleVideo& video, int32_t n, int32_t width = kVideoWidth,
                                  int32_t height = kVideoHeight);

bool WriteVideos(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
