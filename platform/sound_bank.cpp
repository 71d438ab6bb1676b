#include "platform/sound_bank.h"

#include "platform/little_endian.h"
#include <algorithm>
#include <cstring>

namespace plat {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The tail of the PCM sub-format GUID, after its first two bytes (the tag).
constexpr uint8_t kPcmGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                      0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

bool ReadFormat(const uint8_t* p, uint32_t size, WaveFormat& f, std::string& error) {
    if (size < 16) {
        error = "format chunk too short";
        return false;
    }
    uint16_t tag = ReadLE16(p);
    if (tag == kFormatExtensible) {
        if (size < 40 || ReadLE16(p + 24) != kFormatPcm ||
            std::memcmp(p + 26, kPcmGuidTail, sizeof kPcmGuidTail) != 0) {
            error = "not linear PCM";
            return false;
        }
    } else if (tag != kFormatPcm) {
        error = "not linear PCM (format " + std::to_string(tag) + ")";
        return false;
    }
    f.Channels = ReadLE16(p + 2);
    f.SamplesPerSec = ReadLE32(p + 4);
    uint16_t blockAlign = ReadLE16(p + 12);
    f.BitsPerSample = ReadLE16(p + 14);
    if (f.Channels != 1 && f.Channels != 2) {
        error = std::to_string(f.Channels) + " channels (1 or 2 are played)";
        return false;
    }
    if (f.BitsPerSample != 8 && f.BitsPerSample != 16) {
        error = std::to_string(f.BitsPerSample) + "-bit samples (8 or 16 are played)";
        return false;
    }
    if (f.SamplesPerSec == 0) {
        error = "a sample rate of 0";
        return false;
    }
    if (blockAlign != f.BlockAlign()) {
        error = "a block size that does not fit its channels and sample size";
        return false;
    }
    return true;
}

} // namespace

uint32_t Wave::DurationMs(uint32_t rate) const {
    if (rate == 0) return 0;
    uint64_t ms = (uint64_t(Frames()) * 1000 + rate - 1) / rate;
    return uint32_t(std::min<uint64_t>(ms, UINT32_MAX));
}

bool ParseWaveImage(std::span<const uint8_t> bytes, Wave& out, size_t& length, std::string& error) {
    const uint8_t* p = bytes.data();
    size_t n = bytes.size();
    if (n < 12 || !Tag(p, "RIFF") || !Tag(p + 8, "WAVE")) {
        error = n < 12 ? "cut off in its header" : "not a RIFF WAVE image";
        return false;
    }
    uint64_t riffSize = ReadLE32(p + 4);
    if (riffSize < 4) {
        error = "an impossible RIFF size";
        return false;
    }
    if (8 + riffSize > n) {
        error = "cut off: " + std::to_string(8 + riffSize) + " bytes declared, " +
                std::to_string(n) + " present";
        return false;
    }
    size_t end = size_t(8 + riffSize);

    bool haveFormat = false, haveData = false;
    WaveFormat format;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;
    size_t q = 12;
    while (q + 8 <= end) {
        uint32_t size = ReadLE32(p + q + 4);
        if (uint64_t(q) + 8 + size > end) {
            error = "chunk '" + std::string(reinterpret_cast<const char*>(p + q), 4) +
                    "' runs past the end of its image";
            return false;
        }
        const uint8_t* body = p + q + 8;
        if (Tag(p + q, "fmt ") && !haveFormat) {
            if (!ReadFormat(body, size, format, error)) return false;
            haveFormat = true;
        } else if (Tag(p + q, "data") && !haveData) {
            data = body;
            dataSize = size;
            haveData = true;
        }
        // Chunks are padded to an even length.
        q += 8 + size_t(size) + (size & 1);
    }
    if (!haveFormat) {
        error = "no format chunk";
        return false;
    }
    if (!haveData) {
        error = "no data chunk";
        return false;
    }
    out.Format = format;
    size_t whole = dataSize - dataSize % format.BlockAlign();
    out.Data.assign(data, data + whole);
    length = end;
    return true;
}

bool ReadSoundBank(std::span<const uint8_t> bytes, std::vector<Wave>& out, std::string& error,
                   std::vector<std::string>* damaged) {
    out.clear();
    std::vector<Wave> waves;
    std::vector<std::string> faults;
    const uint8_t* p = bytes.data();
    const size_t n = bytes.size();
    size_t at = 0;
    // Where the next sound starts when the sounds lie back to back: at the
    // start of the file, and where the last one ended. An image there keeps
    // its number even when it is damaged; found elsewhere, only a RIFF WAVE
    // image is a sound and other bytes are a container's own.
    bool chained = true;

    auto riffAt = [&](size_t q) { return q + 4 <= n && Tag(p + q, "RIFF"); };
    auto waveAt = [&](size_t q) { return q + 12 <= n && riffAt(q) && Tag(p + q + 8, "WAVE"); };
    // A sound that cannot be read keeps its number and stays silent.
    auto damage = [&](size_t q, const std::string& why) {
        faults.push_back("sound " + std::to_string(waves.size()) + " at byte " +
                         std::to_string(q) + ": " + why);
        waves.emplace_back();
    };
    // Past a damaged image: to its declared end when a sound or the end of
    // the file is there, otherwise to the next RIFF tag.
    auto skipDamaged = [&](size_t q) {
        const uint64_t declared = q + 8 <= n ? uint64_t(q) + 8 + ReadLE32(p + q + 4) : UINT64_MAX;
        if (declared > q + 8 && declared <= n && (declared == n || riffAt(size_t(declared)))) {
            at = size_t(declared);
            chained = true;
            return;
        }
        at = q + 4;
        while (at < n && !riffAt(at))
            ++at;
        chained = true;
    };

    while (at + 4 <= n) {
        if (chained && !waveAt(at)) {
            // A damaged header where a sound is expected: its size, when it
            // leads to the next sound or to the end, says where that one is.
            const uint64_t declared = at + 8 <= n ? uint64_t(at) + 8 + ReadLE32(p + at + 4) : UINT64_MAX;
            const bool sized =
                declared > at + 8 && declared <= n && (declared == n || riffAt(size_t(declared)));
            if (riffAt(at) || sized) {
                damage(at, at + 12 > n ? "cut off in its header" : "not a RIFF WAVE image");
                skipDamaged(at);
                continue;
            }
            chained = false;
        }
        if (!chained) {
            const uint8_t* hit = static_cast<const uint8_t*>(std::memchr(p + at, 'R', n - at - 3));
            if (!hit) break;
            at = size_t(hit - p);
            if (!riffAt(at)) {
                ++at;
                continue;
            }
            // Only a RIFF image of the WAVE form is a sound; others are skipped.
            if (!waveAt(at)) {
                at += 4;
                continue;
            }
        }
        Wave wave;
        size_t length = 0;
        std::string why;
        if (!ParseWaveImage(bytes.subspan(at), wave, length, why)) {
            damage(at, why);
            skipDamaged(at);
            continue;
        }
        waves.push_back(std::move(wave));
        at += length;
        chained = true;
    }
    if (waves.empty() || faults.size() == waves.size()) {
        error = n == 0               ? "the file is empty"
                : waves.empty()      ? "no RIFF WAVE sound in the file"
                : faults.size() == 1 ? faults[0]
                                     : "no sound of the file can be read; " + faults[0];
        return false;
    }
    out = std::move(waves);
    if (damaged) *damaged = std::move(faults);
    return true;
}

} // namespace plat
