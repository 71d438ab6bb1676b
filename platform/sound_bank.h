// The sound bank: a file holding RIFF WAVE images one after another. Whatever
// lies between the images (a container's own headers, names) is skipped, so a
// bank made of plain WAVE files back to back reads the same way.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plat {

// Linear PCM, 8-bit unsigned or 16-bit signed little-endian samples,
// interleaved when there are two channels.
struct WaveFormat {
    uint16_t Channels = 1;
    uint32_t SamplesPerSec = 22050;
    uint16_t BitsPerSample = 16;

    uint32_t BlockAlign() const { return uint32_t(Channels) * (BitsPerSample / 8u); }
};

struct Wave {
    WaveFormat Format;
    std::vector<uint8_t> Data; // whole sample frames only

    size_t Frames() const { return Format.BlockAlign() ? Data.size() / Format.BlockAlign() : 0; }
    // How long it plays at `rate` frames a second, rounded up to the millisecond.
    uint32_t DurationMs(uint32_t rate) const;
};

// Reads the RIFF WAVE image that starts at the first byte of `bytes`. On
// success `length` is the image's length in the file. On failure `error`
// says what is wrong with it.
bool ParseWaveImage(std::span<const uint8_t> bytes, Wave& out, size_t& length, std::string& error);

// Reads every RIFF WAVE image of a bank, in order, as items 0, 1, 2, ...
// A damaged image keeps its number as a silent item (empty data), and
// `damaged` gets a line naming its number, byte offset and fault. A bank
// with no sound that can be read is a failure: `out` is left empty and
// `error` says why.
bool ReadSoundBank(std::span<const uint8_t> bytes, std::vector<Wave>& out, std::string& error,
                   std::vector<std::string>* damaged = nullptr);

} // namespace plat
