/*
 * Stands in for a sound device by bookkeeping alone. Play stores a voice with its settings and
 * start tick, and Playing works out from the buffer's length and the tick count whether it would
 * still be heard, so time passes only as that clock moves. Calls that change something mostly
 * leave a line in the log when recording is on. Buffers, voices and streams draw their handles
 * from one counter that starts at 1, so 0 stays free to mean "none".
 */
#include "platform/sound_recording.h"

#include "platform/clock.h"

#include <algorithm>

namespace plat {

void RecordingSoundBackend::Record(std::string line) {
    if (record_) calls_.push_back(std::move(line));
}

bool RecordingSoundBackend::Open(std::string& error) {
    if (!failOpen_.empty()) {
        Record("open failed");
        error = failOpen_;
        return false;
    }
    Record("open");
    open_ = true;
    return true;
}

// Streams are only marked closed, so StreamFed can still return their samples. The handle counter
// runs on, so handles from before a reopening are not given out again.
void RecordingSoundBackend::Close() {
    Record("close");
    voices_.clear();
    buffers_.clear();
    for (auto& [id, info] : streams_) info.open = false;
    open_ = false;
}

void RecordingSoundBackend::SetPrimaryVolume(int32_t volume) {
    Record("primary " + std::to_string(volume));
    primary_ = volume;
}

SoundBackend::Buffer RecordingSoundBackend::CreateBuffer(const Wave& wave) {
    Buffer id = next_++;
    buffers_[id] = BufferInfo{wave.Frames()};
    Record("buffer " + std::to_string(id) + " frames " + std::to_string(wave.Frames()) + " rate " +
           std::to_string(wave.Format.SamplesPerSec));
    return id;
}

void RecordingSoundBackend::DeleteBuffer(Buffer buffer) {
    Record("delete buffer " + std::to_string(buffer));
    buffers_.erase(buffer);
}

// Because the counter is shared, the first buffer is 1 and a voice started on it is 2. A failed
// play uses up no number.
SoundBackend::Voice RecordingSoundBackend::Play(Buffer buffer, const VoiceParams& params) {
    if (!buffers_.count(buffer)) {
        Record("play on unknown buffer " + std::to_string(buffer));
        return 0;
    }
    Voice id = next_++;
    voices_[id] = VoiceInfo{buffer, params, GetTickCount()};
    Record("play " + std::to_string(id) + " buffer " + std::to_string(buffer) + " freq " +
           std::to_string(params.Frequency) + " vol " + std::to_string(params.Volume) + " loop " +
           std::to_string(params.Looped ? 1 : 0));
    return id;
}

// The call is logged even for an unknown voice. For a live one the new rate applies to the whole
// sound, not just the rest: a 1000 ms sound doubled in frequency after 600 ms counts as 500 ms
// long and has ended.
void RecordingSoundBackend::SetFrequency(Voice voice, uint32_t hz) {
    Record("freq " + std::to_string(voice) + " " + std::to_string(hz));
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params.Frequency = hz;
}

void RecordingSoundBackend::SetVolume(Voice voice, int32_t volume) {
    Record("vol " + std::to_string(voice) + " " + std::to_string(volume));
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.params.Volume = volume;
}

// Ended voices stay in the map until Stop or Close, so LiveVoices still counts them. A looped
// voice plays on until then, whatever became of its buffer.
bool RecordingSoundBackend::Playing(Voice voice) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const VoiceInfo& v = it->second;
    if (v.params.Looped) return true;
    auto b = buffers_.find(v.buffer);
    if (b == buffers_.end()) return false;
    // Rounds up to the millisecond: one frame at 22050 Hz lasts 1 ms, while an empty sound lasts 0
    // and has ended at once.
    uint64_t lengthMs = (uint64_t(b->second.frames) * 1000 + v.params.Frequency - 1) /
                        std::max<uint32_t>(v.params.Frequency, 1);
    return GetTickCount() - v.start < lengthMs;
}

void RecordingSoundBackend::Wait(Voice voice, uint32_t limitMs) {
    Record("wait " + std::to_string(voice));
    SoundBackend::Wait(voice, limitMs);
}

void RecordingSoundBackend::Stop(Voice voice) {
    Record("stop " + std::to_string(voice));
    voices_.erase(voice);
}

VoiceParams RecordingSoundBackend::VoiceSettings(Voice voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? VoiceParams{} : it->second.params;
}

SoundBackend::Stream RecordingSoundBackend::OpenStream(uint32_t rate, uint16_t channels) {
    Stream id = next_++;
    streams_[id] = StreamInfo{rate, channels, true, {}};
    Record("stream " + std::to_string(id) + " rate " + std::to_string(rate) + " channels " +
           std::to_string(channels));
    return id;
}

// Feeding is not logged; the samples themselves are the record. Those for a closed or unknown
// stream are dropped.
void RecordingSoundBackend::QueueStream(Stream stream, std::span<const int16_t> samples) {
    auto it = streams_.find(stream);
    if (it == streams_.end() || !it->second.open) return;
    it->second.samples.insert(it->second.samples.end(), samples.begin(), samples.end());
}

void RecordingSoundBackend::CloseStream(Stream stream) {
    auto it = streams_.find(stream);
    if (it == streams_.end() || !it->second.open) return;
    it->second.open = false;
    Record("stream " + std::to_string(stream) + " closed");
}

// Streams are never erased, so the pointer stays good for the backend's life, and its samples grow
// with later feeding.
const RecordingSoundBackend::StreamInfo* RecordingSoundBackend::StreamFed(Stream stream) const {
    auto it = streams_.find(stream);
    return it == streams_.end() ? nullptr : &it->second;
}

} // namespace plat
