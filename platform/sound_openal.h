// The sound device through OpenAL: one context on the default device, a
// buffer per sound, a source per voice (pitch and gain per source, the
// listener's gain as the primary volume).
#pragma once
#include "platform/sound.h"

#include <memory>

namespace plat {

std::unique_ptr<SoundBackend> MakeOpenALSoundBackend();

} // namespace plat
