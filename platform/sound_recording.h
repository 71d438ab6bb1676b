// A sound backend with no device: it keeps every buffer and voice, lets a
// voice play for its sound's length on the tick count, and can write down
// each call it receives so that tests can read what the game asked for.
#pragma once
#include "platform/sound.h"

#include <map>
#include <string>
#include <vector>

namespace plat {

class RecordingSoundBackend : public SoundBackend {
public:
    explicit RecordingSoundBackend(bool record = true) : record_(record) {}

    bool Open(std::string& error) override;
    void Close() override;
    void SetPrimaryVolume(int32_t volume) override;
    Buffer CreateBuffer(const Wave& wave) override;
    void DeleteBuffer(Buffer buffer) override;
    Voice Play(Buffer buffer, const VoiceParams& params) override;
    void SetFrequency(Voice voice, uint32_t hz) override;
    void SetVolume(Voice voice, int32_t volume) override;
    bool Playing(Voice voice) override;
    void Wait(Voice voice, uint32_t limitMs) override;
    void Stop(Voice voice) override;
    Stream OpenStream(uint32_t rate, uint16_t channels) override;
    void QueueStream(Stream stream, std::span<const int16_t> samples) override;
    void CloseStream(Stream stream) override;

    // The samples fed to a stream so far (kept after it closes), its rate
    // and channels; empty for an unknown stream.
    struct StreamInfo {
        uint32_t rate = 0;
        uint16_t channels = 0;
        bool open = false;
        std::vector<int16_t> samples;
    };
    const StreamInfo* StreamFed(Stream stream) const;

    // One line per call, such as "play 3 buffer 1 freq 22050 vol 0 loop 0".
    const std::vector<std::string>& Calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

    // Fault injection: the next opens fail with this text ("" lets them pass).
    void FailOpen(std::string why) { failOpen_ = std::move(why); }

    bool IsOpen() const { return open_; }
    int32_t PrimaryVolume() const { return primary_; }
    size_t LiveBuffers() const { return buffers_.size(); }
    size_t LiveVoices() const { return voices_.size(); }
    // The settings a live voice plays with (a default one for an unknown voice).
    VoiceParams VoiceSettings(Voice voice) const;

private:
    struct BufferInfo {
        size_t frames = 0;
    };
    struct VoiceInfo {
        Buffer buffer = 0;
        VoiceParams params;
        uint32_t start = 0;
    };
    void Record(std::string line);

    bool record_;
    bool open_ = false;
    std::string failOpen_;
    int32_t primary_ = 0;
    uint32_t next_ = 1;
    std::map<Buffer, BufferInfo> buffers_;
    std::map<Voice, VoiceInfo> voices_;
    std::map<Stream, StreamInfo> streams_;
    std::vector<std::string> calls_;
};

} // namespace plat
