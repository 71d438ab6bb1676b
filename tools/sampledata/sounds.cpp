#include "tools/sampledata/sounds.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sampledata {

namespace {

enum class Shape {
    Sine,   // a plain tone
    Square, // a buzzy tone
    Sweep,  // a sine gliding from f0 to f1
    Noise,  // a burst of noise, low-passed towards f0 and fading
    Blips,  // four short beeps at f0, the last at f1
    Siren,  // alternating f0 and f1, whole cycles, for looping
    Engine, // a low, rough hum with whole cycles, for looping and re-pitching
};

struct SoundSpec {
    Shape shape;
    double f0, f1;
    int ms;
};

// One row per item number; each differs from the others in shape, pitch or
// length so that a player (or a test) can tell them apart. Items the game
// never plays are quiet ticks at their own pitch.
constexpr SoundSpec kSounds[kLastSoundItem + 1] = {
    {Shape::Noise, 2500, 0, 250},    // 0 main gun report
    {Shape::Noise, 600, 0, 450},     // 1 shell or projectile lands
    {Shape::Sine, 1800, 0, 40},      // 2 button hover
    {Shape::Noise, 3500, 0, 200},    // 3 gun tower fires
    {Shape::Engine, 70, 0, 300},     // 4 engine
    {Shape::Engine, 110, 0, 100},    // 5 engine idle (played with a wait)
    {Shape::Siren, 700, 950, 600},   // 6 alarm (looped)
    {Shape::Noise, 300, 0, 600},     // 7 wreck explodes
    {Shape::Sine, 2200, 0, 30},      // 8
    {Shape::Sweep, 300, 1200, 500},  // 9 start-up
    {Shape::Blips, 1300, 1700, 250}, // 10 ammunition taken
    {Shape::Sweep, 500, 1500, 300},  // 11 health taken
    {Shape::Sweep, 60, 180, 400},    // 12 engine start (played with a wait)
    {Shape::Engine, 90, 0, 400},     // 13 engine running (re-pitched)
    {Shape::Square, 220, 0, 150},    // 14 tank hit
    {Shape::Sweep, 200, 500, 350},   // 15 tower up
    {Shape::Sweep, 500, 200, 350},   // 16 tower down
    {Shape::Sine, 2400, 0, 30},      // 17
    {Shape::Square, 880, 0, 200},    // 18 weapon 1
    {Shape::Blips, 1000, 1000, 400}, // 19 radio
    {Shape::Square, 330, 0, 150},    // 20 gun tower hit
    {Shape::Noise, 1200, 0, 350},    // 21 mine
    {Shape::Engine, 150, 0, 700},    // 22 plane
    {Shape::Blips, 2000, 2600, 200}, // 23 main gun ready
    {Shape::Sweep, 900, 300, 300},   // 24 weapon 3 (missile)
    {Shape::Blips, 600, 900, 300},   // 25 radar finds an item
    {Shape::Noise, 6000, 0, 400},    // 26 lightning
    {Shape::Sine, 2600, 0, 30},      // 27
    {Shape::Sweep, 2500, 1500, 250}, // 28 weapon 2 (laser)
    {Shape::Sine, 2800, 0, 30},      // 29
    {Shape::Sweep, 400, 2400, 450},  // 30 laser charge
    {Shape::Blips, 1500, 1200, 300}, // 31 orders signal
    {Shape::Sine, 660, 0, 250},      // 32 pause
    {Shape::Sweep, 700, 1400, 250},  // 33 weapon 1 taken
    {Shape::Sweep, 400, 1600, 600},  // 34 extra life
    {Shape::Sine, 3000, 0, 30},      // 35
    {Shape::Square, 150, 0, 200},    // 36 building hit
    {Shape::Square, 1200, 0, 120},   // 37 weapon 5
    {Shape::Sweep, 1000, 2000, 300}, // 38 new equipment
    {Shape::Sweep, 800, 1000, 200},  // 39 weapon 5 ammunition
    {Shape::Sine, 3200, 0, 30},      // 40
    {Shape::Sine, 3400, 0, 30},      // 41
    {Shape::Noise, 200, 0, 700},     // 42 building explodes
    {Shape::Sine, 440, 0, 400},      // 43 mission marker
};

// Noise must come out the same on every run, so it has its own generator.
struct Lcg {
    uint32_t state;
    double Next() {
        state = state * 1664525u + 1013904223u;
        return double(state >> 8) / double(1u << 24) * 2.0 - 1.0;
    }
};

std::vector<int16_t> Synthesise(const SoundSpec& s, uint32_t seed) {
    constexpr double kTwoPi = 2 * std::numbers::pi;
    const double rate = kSoundRate;
    size_t count = size_t(s.ms) * kSoundRate / 1000;
    // Looping sounds are built of whole cycles so that the loop does not
    // click: their tones are rounded to a whole number of samples a cycle.
    bool loops = s.shape == Shape::Siren || s.shape == Shape::Engine;
    size_t c0 = std::max<size_t>(2, size_t(std::lround(rate / s.f0)));
    size_t c1 = s.f1 > 0 ? std::max<size_t>(2, size_t(std::lround(rate / s.f1))) : c0;
    size_t n0 = std::max(c0, count / 2 / c0 * c0); // the siren's first tone
    if (s.shape == Shape::Engine) count = std::max(c0, count / c0 * c0);
    if (s.shape == Shape::Siren) count = n0 + std::max(c1, count / 2 / c1 * c1);
    std::vector<int16_t> out(count);
    Lcg noise{seed * 2654435761u + 1};
    double phase = 0, low = 0;
    for (size_t i = 0; i < count; ++i) {
        double t = double(i) / rate;
        double progress = double(i) / double(count);
        double v = 0;
        switch (s.shape) {
        case Shape::Sine:
            v = std::sin(kTwoPi * s.f0 * t);
            break;
        case Shape::Square:
            v = std::sin(kTwoPi * s.f0 * t) >= 0 ? 0.6 : -0.6;
            break;
        case Shape::Sweep:
            phase += kTwoPi * (s.f0 + (s.f1 - s.f0) * progress) / rate;
            v = std::sin(phase);
            break;
        case Shape::Noise: {
            double a = std::min(1.0, kTwoPi * s.f0 / rate);
            low += a * (noise.Next() - low);
            v = std::clamp(low * 2.5, -1.0, 1.0) * (1 - progress) * (1 - progress);
            break;
        }
        case Shape::Blips: {
            int blip = std::min(3, int(progress * 4));
            double within = progress * 4 - blip;
            double f = blip == 3 ? s.f1 : s.f0;
            v = within < 0.6 ? std::sin(kTwoPi * f * t) : 0;
            break;
        }
        case Shape::Siren:
            v = i < n0 ? std::sin(kTwoPi * double(i) / double(c0))
                       : std::sin(kTwoPi * double(i - n0) / double(c1));
            break;
        case Shape::Engine: {
            double x = kTwoPi * double(i % c0) / double(c0);
            v = 0.5 * std::sin(x) + 0.3 * std::sin(2 * x) + 0.2 * std::sin(3 * x);
            break;
        }
        }
        // A short fade at both ends, except on looping sounds.
        double edge = loops ? 1.0 : std::min({1.0, t / 0.004, double(count - i) / (rate * 0.01)});
        out[i] = int16_t(std::lround(v * edge * 0.7 * 32767));
    }
    return out;
}

} // namespace

Bytes WaveImage(const std::vector<int16_t>& samples, uint32_t rate) {
    Bytes b;
    uint32_t dataSize = uint32_t(samples.size() * 2);
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    PutU32(b, 36 + dataSize);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutU32(b, 16);
    PutU16(b, 1); // linear PCM
    PutU16(b, 1); // mono
    PutU32(b, rate);
    PutU32(b, rate * 2);
    PutU16(b, 2);
    PutU16(b, 16);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    PutU32(b, dataSize);
    for (int16_t s : samples)
        PutU16(b, uint16_t(s));
    return b;
}

Bytes SoundBank() {
    Bytes bank;
    for (int item = 0; item <= kLastSoundItem; ++item) {
        Bytes wave = WaveImage(Synthesise(kSounds[item], uint32_t(item)));
        bank.insert(bank.end(), wave.begin(), wave.end());
    }
    return bank;
}

bool WriteSounds(const std::filesystem::path& dir, std::string& error) {
    // The game asks for "data\sfx\sfx.dat" and matches names without regard
    // to case; the graphics already live under "DATA", and on a disk that
    // minds case a second "data" folder would split the data folder in two.
    return WriteFile(dir, "DATA/SFX/sfx.dat", SoundBank(), error);
}

} // namespace sampledata
