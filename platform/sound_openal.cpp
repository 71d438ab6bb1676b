/*
 * Plays sounds on the default OpenAL device. Open makes the one current context that the other
 * calls act on. CreateBuffer uploads a sound and notes its sample rate, and Play attaches that
 * buffer to a new source, whose name becomes the voice handle. Streams use sources of their own
 * and recycle their buffers as chunks finish. The maps and the source set decide which handles are
 * known, so calls with a stale voice or stream handle do nothing, and Close empties them before it
 * drops the context.
 */
#include "platform/sound_openal.h"

#include "platform/clock.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <chrono>
#include <cstdlib>
#include <cmath>
#include <map>
#include <set>
#include <thread>
#include <vector>

namespace plat {

namespace {

// Turns hundredths of a decibel into OpenAL's linear amplitude, 10^(dB/20): 0 gives 1.0, -2000
// (-20 dB) gives 0.1, and -10000 gives 0.00001, which is inaudible though not exactly zero.
float Gain(int32_t volume) {
    return std::pow(10.0f, float(volume) / 2000.0f);
}

class OpenALBackend : public SoundBackend {
public:
    ~OpenALBackend() override { Close(); }

    // Expects a closed backend, since device_ and context_ are overwritten. A failure leaves both
    // null, which is what makes a later Close return at once.
    bool Open(std::string& error) override {
        device_ = alcOpenDevice(nullptr);
        if (!device_) {
            error = "no OpenAL device";
            return false;
        }
        context_ = alcCreateContext(device_, nullptr);
        if (!context_ || !alcMakeContextCurrent(context_)) {
            // The error code has to be read while the device is still open, so the message is
            // built before the cleanup.
            error = "cannot create an OpenAL context (error " +
                    std::to_string(alcGetError(device_)) + ")";
            if (context_) alcDestroyContext(context_);
            alcCloseDevice(device_);
            context_ = nullptr;
            device_ = nullptr;
            return false;
        }
        return true;
    }

    // Releases in dependency order: sources go before buffers, because OpenAL refuses to delete a
    // buffer a source still holds, and the context goes before its device. The null check lets the
    // destructor run this again after an explicit Close.
    void Close() override {
        if (!device_) return;
        while (!streams_.empty()) CloseStream(streams_.begin()->first);
        for (ALuint s : sources_) {
            alSourceStop(s);
            alDeleteSources(1, &s);
        }
        sources_.clear();
        rates_.clear();
        for (auto& [b, rate] : buffers_) {
            ALuint name = b;
            alDeleteBuffers(1, &name);
        }
        buffers_.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context_);
        alcCloseDevice(device_);
        context_ = nullptr;
        device_ = nullptr;
    }

    // The listener's gain multiplies that of every source, voices and streams alike, so no voice
    // needs updating. It belongs to the current context and so needs an open device.
    void SetPrimaryVolume(int32_t volume) override { alListenerf(AL_GAIN, Gain(volume)); }

    Buffer CreateBuffer(const Wave& wave) override {
        const WaveFormat& f = wave.Format;
        ALenum format = f.Channels == 2
                            ? (f.BitsPerSample == 16 ? AL_FORMAT_STEREO16 : AL_FORMAT_STEREO8)
                            : (f.BitsPerSample == 16 ? AL_FORMAT_MONO16 : AL_FORMAT_MONO8);
        // OpenAL keeps an error until it is read. Clearing it first makes the checks below report
        // only these calls.
        alGetError();
        ALuint name = 0;
        alGenBuffers(1, &name);
        if (alGetError() != AL_NO_ERROR) return 0;
        // OpenAL copies the samples here, so the Wave need not outlive the call.
        alBufferData(name, format, wave.Data.data(), ALsizei(wave.Data.size()),
                     ALsizei(f.SamplesPerSec));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &name);
            return 0;
        }
        buffers_[name] = f.SamplesPerSec;
        return name;
    }

    // Stop the voices on a buffer first: even one that has played out keeps its source, and with
    // it the buffer, until Stop.
    void DeleteBuffer(Buffer buffer) override {
        ALuint name = buffer;
        alDeleteBuffers(1, &name);
        buffers_.erase(buffer);
    }

    Voice Play(Buffer buffer, const VoiceParams& params) override {
        auto it = buffers_.find(buffer);
        if (it == buffers_.end()) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0; // out of sources: this one stays silent
        // Plain playback: no placing in space, no fall-off with distance.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        alSourcei(s, AL_BUFFER, ALint(buffer));
        alSourcei(s, AL_LOOPING, params.Looped ? AL_TRUE : AL_FALSE);
        // Pitch is a ratio to the buffer's own rate: a 22050 Hz sound asked to play at 44100 gets
        // 2.0, an octave up and half as long.
        alSourcef(s, AL_PITCH, float(params.Frequency) / float(it->second));
        alSourcef(s, AL_GAIN, Gain(params.Volume));
        rates_[s] = it->second;
        sources_.insert(s);
        alSourcePlay(s);
        return s;
    }

    void SetFrequency(Voice voice, uint32_t hz) override {
        auto it = rates_.find(voice);
        if (it != rates_.end()) alSourcef(voice, AL_PITCH, float(hz) / float(it->second));
    }

    void SetVolume(Voice voice, int32_t volume) override {
        if (sources_.count(voice)) alSourcef(voice, AL_GAIN, Gain(volume));
    }

    // False for an unknown voice as well as for one that has ended. An ended voice still occupies
    // its source until Stop or Close.
    bool Playing(Voice voice) override {
        if (!sources_.count(voice)) return false;
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING;
    }

    // A looped voice keeps this waiting for the whole limit, which is measured on steady_clock
    // rather than in ticks.
    void Wait(Voice voice, uint32_t limitMs) override {
        // The device plays in real time whatever the game's clock does.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
        while (Playing(voice) && std::chrono::steady_clock::now() < deadline) {
            PollTickCount();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Erasing from sources_ doubles as the check, so a second Stop of the same voice never reaches
    // OpenAL with a deleted name.
    void Stop(Voice voice) override {
        if (!sources_.erase(voice)) return;
        ALuint s = voice;
        alSourceStop(s);
        alDeleteSources(1, &s);
        rates_.erase(voice);
    }

    // The source goes into streams_ and not sources_, so the voice calls ignore a stream's handle.
    // It makes no sound until the first QueueStream, and its own gain stays at OpenAL's default of
    // 1.
    Stream OpenStream(uint32_t rate, uint16_t channels) override {
        if (!device_ || rate == 0 || channels < 1 || channels > 2) return 0;
        alGetError();
        ALuint s = 0;
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(s, AL_POSITION, 0, 0, 0);
        alSourcef(s, AL_ROLLOFF_FACTOR, 0);
        StreamInfo info;
        info.rate = rate;
        info.format = channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        streams_[s] = std::move(info);
        return s;
    }

    // Each call queues one buffer. With three queued and two played out, both move to spare and
    // one is refilled, so a steadily fed stream stops making new buffers.
    void QueueStream(Stream stream, std::span<const int16_t> samples) override {
        auto it = streams_.find(stream);
        if (it == streams_.end() || samples.empty()) return;
        ALuint s = stream;
        // Buffers already played are used again.
        ALint done = 0;
        alGetSourcei(s, AL_BUFFERS_PROCESSED, &done);
        while (done-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(s, 1, &b);
            it->second.spare.push_back(b);
        }
        alGetError();
        ALuint b = 0;
        if (!it->second.spare.empty()) {
            b = it->second.spare.back();
            it->second.spare.pop_back();
        } else {
            alGenBuffers(1, &b);
            if (alGetError() != AL_NO_ERROR) return;
            it->second.all.push_back(b);
        }
        alBufferData(b, it->second.format, samples.data(), ALsizei(samples.size_bytes()),
                     ALsizei(it->second.rate));
        alSourceQueueBuffers(s, 1, &b);
        // A source that has never played is not AL_PLAYING either, so this also starts the stream
        // on its first chunk.
        ALint state = AL_STOPPED;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        // A stream fed late has run dry and stopped: it starts again.
        if (state != AL_PLAYING) alSourcePlay(s);
    }

    void CloseStream(Stream stream) override {
        auto it = streams_.find(stream);
        if (it == streams_.end()) return;
        ALuint s = stream;
        alSourceStop(s);
        // Detaching empties the source's queue, which frees the buffers for deletion. The list
        // `all` includes the spare ones, so each is deleted once.
        alSourcei(s, AL_BUFFER, 0);
        alDeleteSources(1, &s);
        for (ALuint b : it->second.all) alDeleteBuffers(1, &b);
        streams_.erase(it);
    }

private:
    struct StreamInfo {
        uint32_t rate = 0;
        ALenum format = AL_FORMAT_MONO16;
        std::vector<ALuint> all;   // every buffer the stream made
        std::vector<ALuint> spare; // played ones, free to fill again
    };
    std::map<Stream, StreamInfo> streams_;
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    std::map<Buffer, uint32_t> buffers_; // name -> sample rate
    std::map<Voice, uint32_t> rates_;    // source -> its buffer's sample rate
    // Holds the live voices, with the same keys as rates_; Play, Stop and Close must change both
    // together.
    std::set<ALuint> sources_;
};

} // namespace

// The backend is returned closed; no device is touched until Open.
std::unique_ptr<SoundBackend> MakeOpenALSoundBackend() {
    // The library's own messages (several lines for every device it cannot
    // open) stay off the terminal; the game logs its failure itself. A log
    // level set in the environment still has its say.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    return std::make_unique<OpenALBackend>();
}

} // namespace plat
