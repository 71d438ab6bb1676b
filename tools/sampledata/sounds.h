// The sound bank "data\sfx\sfx.dat": one short synthesised sound for every
// item number the game plays, as RIFF WAVE images back to back.
#pragma once
#include "tools/sampledata/sampledata.h"

namespace sampledata {

// The bank's items run from 0 to this number.
constexpr int kLastSoundItem = 43;
constexpr uint32_t kSoundRate = 22050;

Bytes SoundBank();
// One 16-bit mono PCM WAVE image of the samples given.
Bytes WaveImage(const std::vector<int16_t>& samples, uint32_t rate = kSoundRate);
bool WriteSounds(const std::filesystem::path& dir, std::string& error);

} // namespace sampledata
