/*
 * Routes Random to the installed source, by default a shared seeded generator. Randomize and
 * RandSeed act on that shared one even while another source is installed.
 */
#include "platform/random.h"

#include <chrono>

namespace plat {

namespace {
SeededRandom g_shared;
RandomSource* g_source = &g_shared;
bool g_fixed = false;
uint32_t g_fixedSeed = 0;
} // namespace

int32_t SeededRandom::Next(int32_t n) {
    // Steps even when n is 0 or less. From seed 0, two calls with n = 100 make the states 1 and
    // 134775814 and return 0 and 3.
    state_ = state_ * 134775813u + 1u;
    if (n <= 0) return 0;
    return static_cast<int32_t>((static_cast<uint64_t>(state_) * static_cast<uint32_t>(n)) >> 32);
}

int32_t ScriptedRandom::Next(int32_t n) {
    ++calls_;
    int32_t v = fallback;
    if (!values_.empty()) {
        v = values_.front();
        values_.pop_front();
    }
    if (n <= 0) return 0;
    v %= n;
    // The remainder keeps the sign of v: -7 with n = 5 leaves -2, which becomes 3.
    return v < 0 ? v + n : v;
}

RandomSource& CurrentRandom() { return *g_source; }
void SetRandomSource(RandomSource* source) { g_source = source ? source : &g_shared; }

void SetFixedSeed(bool fixed, uint32_t seed) {
    g_fixed = fixed;
    g_fixedSeed = seed;
}

void RandSeed(uint32_t seed) { g_shared.Seed(seed); }

void Randomize() {
    if (g_fixed) {
        g_shared.Seed(g_fixedSeed);
        return;
    }
    auto now = std::chrono::system_clock::now().time_since_epoch();
    g_shared.Seed(static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count()));
}

} // namespace plat
