// The run-time library's pseudo-random generator: one shared generator with a
// seed, Random(n) uniform in 0..n-1. Tests replace it with a scripted source.
#pragma once
#include <cstdint>
#include <cstddef>
#include <deque>
#include <initializer_list>

namespace plat {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual int32_t Next(int32_t n) = 0;
};

// A linear congruential generator with a 32-bit state; Random(n) takes the
// high part of state * n, so every n gets a uniform spread.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(uint32_t seed = 0) : state_(seed) {}
    int32_t Next(int32_t n) override;
    void Seed(uint32_t seed) { state_ = seed; }
    uint32_t State() const { return state_; }

private:
    uint32_t state_;
};

// Hands out the queued values in order (each reduced into 0..n-1); when the
// queue is empty it answers `fallback` (reduced likewise).
class ScriptedRandom : public RandomSource {
public:
    ScriptedRandom() = default;
    ScriptedRandom(std::initializer_list<int32_t> values) : values_(values) {}
    void Push(int32_t v) { values_.push_back(v); }
    int32_t Next(int32_t n) override;
    size_t Calls() const { return calls_; }
    int32_t fallback = 0;

private:
    std::deque<int32_t> values_;
    size_t calls_ = 0;
};

RandomSource& CurrentRandom();
// Installs a source (not owned); nullptr restores the shared seeded generator.
void SetRandomSource(RandomSource* source);
// Seeds the shared generator: from the command line's seed when one was given,
// else from the clock.
void Randomize();
void SetFixedSeed(bool fixed, uint32_t seed);
void RandSeed(uint32_t seed);

inline int32_t Random(int32_t n) { return CurrentRandom().Next(n); }

} // namespace plat
