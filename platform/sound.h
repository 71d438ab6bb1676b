// The sound component and its wave list. The component opens and closes the
// sound device and holds the primary volume; the wave list holds the bank's
// sounds as items addressed by number from 0. Every item keeps its looping,
// frequency and volume while the component is closed, and uses them once it
// is open again.
#pragma once
#include "platform/sound_bank.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

// Volumes are in hundredths of a decibel: 0 is full, -10000 silence.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
// The playback frequencies a voice can take, in Hz.
constexpr int64_t kFrequencyMin = 100;
constexpr int64_t kFrequencyMax = 100000;

struct VoiceParams {
    uint32_t Frequency = 22050; // Hz, within kFrequencyMin..kFrequencyMax
    int32_t Volume = 0;         // within kVolumeMin..kVolumeMax
    bool Looped = false;
};

// What the component plays through. Handles are nonzero; 0 means "none".
// Values reaching a backend are already within their ranges.
class SoundBackend {
public:
    using Buffer = uint32_t;
    using Voice = uint32_t;

    virtual ~SoundBackend() = default;
    virtual bool Open(std::string& error) = 0;
    // Releases every buffer and voice still alive.
    virtual void Close() = 0;
    virtual void SetPrimaryVolume(int32_t volume) = 0;
    virtual Buffer CreateBuffer(const Wave& wave) = 0;
    virtual void DeleteBuffer(Buffer buffer) = 0;
    // Starts a new voice on a buffer; 0 when none could be started.
    virtual Voice Play(Buffer buffer, const VoiceParams& params) = 0;
    virtual void SetFrequency(Voice voice, uint32_t hz) = 0;
    virtual void SetVolume(Voice voice, int32_t volume) = 0;
    virtual bool Playing(Voice voice) = 0;
    // Returns when the voice has ended, or after `limitMs` at the latest.
    // The default polls the tick count, so a fixed-step clock moves on.
    virtual void Wait(Voice voice, uint32_t limitMs);
    // Stops a voice and releases it.
    virtual void Stop(Voice voice) = 0;

    // A voice fed with interleaved 16-bit samples while it plays, for a
    // video's sound. 0 when the backend has none to give; then the samples
    // are not heard. Close releases the streams still open.
    using Stream = uint32_t;
    virtual Stream OpenStream(uint32_t rate, uint16_t channels);
    // Appends samples at the stream's end; it plays on as long as it is fed.
    virtual void QueueStream(Stream stream, std::span<const int16_t> samples);
    virtual void CloseStream(Stream stream);
};

// The backend a component gets when it is given none. Without a factory set,
// that is a silent recording backend; the program installs the device's.
using SoundBackendFactory = std::function<std::unique_ptr<SoundBackend>()>;
void SetSoundBackendFactory(SoundBackendFactory factory);
std::unique_ptr<SoundBackend> MakeSoundBackend();

class WaveList;

class SoundComponent {
public:
    explicit SoundComponent(std::unique_ptr<SoundBackend> backend = nullptr);
    ~SoundComponent();
    SoundComponent(const SoundComponent&) = delete;
    SoundComponent& operator=(const SoundComponent&) = delete;

    // Opens the device; true once open. A failure leaves it closed with
    // `error` saying why.
    bool Initialize(std::string* error = nullptr);
    // Stops every voice and closes the device.
    void Finalize();
    bool Initialized() const { return initialized_; }

    int32_t PrimaryVolume() const { return primaryVolume_; }
    void SetPrimaryVolume(int32_t volume);

    SoundBackend& Backend() { return *backend_; }

private:
    friend class WaveList;
    std::unique_ptr<SoundBackend> backend_;
    bool initialized_ = false;
    int32_t primaryVolume_ = 0;
    std::vector<WaveList*> lists_;
};

class WaveItem {
public:
    // Starts a new voice (earlier ones go on). With `wait`, returns only when
    // it has ended; a looping voice never ends, so then it returns at once.
    // Does nothing while the component is closed.
    void Play(bool wait);
    // Stops every voice of this item.
    void Stop();
    // Whether a voice of this item is still playing.
    bool Playing();

    bool Looped() const { return looped_; }
    // A change stops the item.
    void SetLooped(bool looped);
    // Hz; starts at the sound's own rate. Any value is kept; one of 0 or below
    // plays at the sound's own rate, others within kFrequencyMin..Max.
    int64_t Frequency() const { return frequency_; }
    void SetFrequency(int64_t hz);
    // Hundredths of a decibel; any value is kept and played within
    // kVolumeMin..kVolumeMax.
    int32_t Volume() const { return volume_; }
    void SetVolume(int32_t volume);

    const Wave& Sound() const { return wave_; }
    // Voices started and not yet known to have ended.
    size_t Voices() const { return voices_.size(); }

private:
    friend class WaveList;
    WaveItem(WaveList* list, Wave wave);
    uint32_t PlayFrequency() const;
    int32_t PlayVolume() const;
    SoundBackend* Backend() const;
    void DropEnded();

    WaveList* list_;
    Wave wave_;
    bool looped_ = false;
    int64_t frequency_;
    int32_t volume_ = 0;
    SoundBackend::Buffer buffer_ = 0;
    std::vector<SoundBackend::Voice> voices_;
};

class WaveList {
public:
    explicit WaveList(SoundComponent& sound);
    ~WaveList();
    WaveList(const WaveList&) = delete;
    WaveList& operator=(const WaveList&) = delete;

    // Replaces the items with the bank's sounds. The name may be Windows-style
    // and is matched without regard to case. A missing or damaged bank leaves
    // the list empty and is a failure with `error` naming the file. A damaged
    // sound in a bank that can be read keeps its number, silent, and gets a
    // line in `damaged` (naming the file, the sound's number and offset).
    bool LoadFromFile(const std::string& name, std::string& error,
                      std::vector<std::string>* damaged = nullptr);
    bool LoadFromMemory(std::span<const uint8_t> bank, std::string& error,
                        std::vector<std::string>* damaged = nullptr);
    void Clear();

    size_t Count() const { return items_.size(); }
    // The item with that number, or nullptr for a number outside the list.
    WaveItem* Find(size_t index);
    std::vector<WaveItem>::iterator begin() { return items_.begin(); }
    std::vector<WaveItem>::iterator end() { return items_.end(); }

private:
    friend class SoundComponent;
    friend class WaveItem;
    void Opened();  // the component has opened: make the buffers
    void Closing(); // the component is closing: stop and release

    SoundComponent* sound_; // null once the component has gone
    std::vector<WaveItem> items_;
};

} // namespace plat
