/*
 * Plays banks of waves through a replaceable backend. Lists register with a component, which calls
 * Opened on them once the device is open and Closing before it shuts, so an item has a buffer and
 * voices only in between. A bank may be loaded before or after Initialize: whichever comes second
 * creates the buffers. Volumes and frequencies are kept as given and limited on their way to the
 * backend.
 */
#include "platform/sound.h"

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/sound_recording.h"

#include <algorithm>

namespace plat {

namespace {
SoundBackendFactory& Factory() {
    static SoundBackendFactory factory;
    return factory;
}

// A wait never outlasts the sound by more than this, so a device that stops
// reporting progress cannot hold the program.
constexpr uint32_t kWaitMarginMs = 1000;
} // namespace

SoundBackend::Stream SoundBackend::OpenStream(uint32_t, uint16_t) {
    return 0;
}
void SoundBackend::QueueStream(Stream, std::span<const int16_t>) {}
void SoundBackend::CloseStream(Stream) {}

// Polls until the voice ends or limitMs has passed. Unsigned subtraction keeps the elapsed time
// right when the count wraps: from 4294967290 to 4 is 10.
void SoundBackend::Wait(Voice voice, uint32_t limitMs) {
    uint32_t start = PollTickCount();
    while (Playing(voice))
        if (PollTickCount() - start >= limitMs) break;
}

void SetSoundBackendFactory(SoundBackendFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<SoundBackend> MakeSoundBackend() {
    if (Factory()) return Factory()();
    return std::make_unique<RecordingSoundBackend>(false);
}

// ---- SoundComponent ----

SoundComponent::SoundComponent(std::unique_ptr<SoundBackend> backend)
    : backend_(backend ? std::move(backend) : MakeSoundBackend()) {}

SoundComponent::~SoundComponent() {
    // Finalize comes first because closing the lists still needs their sound_ pointer to reach the
    // backend.
    Finalize();
    // A list that outlives its component must not reach back into it.
    for (WaveList* list : lists_)
        list->sound_ = nullptr;
}

bool SoundComponent::Initialize(std::string* error) {
    if (initialized_) return true;
    std::string why;
    if (!backend_->Open(why)) {
        if (error) *error = "cannot open the sound device: " + why;
        return false;
    }
    initialized_ = true;
    backend_->SetPrimaryVolume(std::clamp(primaryVolume_, kVolumeMin, kVolumeMax));
    for (WaveList* list : lists_)
        list->Opened();
    return true;
}

void SoundComponent::Finalize() {
    if (!initialized_) return;
    for (WaveList* list : lists_)
        list->Closing();
    backend_->Close();
    initialized_ = false;
}

void SoundComponent::SetPrimaryVolume(int32_t volume) {
    primaryVolume_ = volume;
    if (initialized_) backend_->SetPrimaryVolume(std::clamp(volume, kVolumeMin, kVolumeMax));
}

// ---- WaveItem ----

WaveItem::WaveItem(WaveList* list, Wave wave)
    : list_(list), wave_(std::move(wave)), frequency_(wave_.Format.SamplesPerSec) {}

uint32_t WaveItem::PlayFrequency() const {
    // Zero or less means the wave's own rate, which is passed on without clamping.
    if (frequency_ <= 0) return wave_.Format.SamplesPerSec;
    return uint32_t(std::clamp(frequency_, kFrequencyMin, kFrequencyMax));
}

int32_t WaveItem::PlayVolume() const {
    return std::clamp(volume_, kVolumeMin, kVolumeMax);
}

SoundBackend* WaveItem::Backend() const {
    return list_->sound_ ? &list_->sound_->Backend() : nullptr;
}

// Forgets voices that have ended, stopping each at the backend first. It uses the backend without
// a null check, so callers first make sure there is a buffer or a voice.
void WaveItem::DropEnded() {
    SoundBackend& backend = *Backend();
    auto ended = std::remove_if(voices_.begin(), voices_.end(), [&](SoundBackend::Voice v) {
        if (backend.Playing(v)) return false;
        backend.Stop(v);
        return true;
    });
    voices_.erase(ended, voices_.end());
}

void WaveItem::Play(bool wait) {
    if (!buffer_) return; // closed, or a sound the device would not take
    DropEnded();
    SoundBackend& backend = *Backend();
    SoundBackend::Voice voice = backend.Play(buffer_, {PlayFrequency(), PlayVolume(), looped_});
    if (!voice) return;
    voices_.push_back(voice);
    // A looped voice would not end by itself, so it is not waited for. A 400 ms sound is given at
    // most 1400 ms.
    if (wait && !looped_) backend.Wait(voice, wave_.DurationMs(PlayFrequency()) + kWaitMarginMs);
}

bool WaveItem::Playing() {
    if (voices_.empty()) return false;
    DropEnded();
    return !voices_.empty();
}

void WaveItem::Stop() {
    // Voices exist only while the component is open, so a backend is there.
    for (SoundBackend::Voice v : voices_)
        Backend()->Stop(v);
    voices_.clear();
}

void WaveItem::SetLooped(bool looped) {
    if (looped == looped_) return;
    // Looping is handed over when a voice starts, so voices already sounding are stopped, not
    // switched; the next Play uses the new setting.
    Stop();
    looped_ = looped;
}

void WaveItem::SetFrequency(int64_t hz) {
    frequency_ = hz;
    for (SoundBackend::Voice v : voices_)
        Backend()->SetFrequency(v, PlayFrequency());
}

void WaveItem::SetVolume(int32_t volume) {
    volume_ = volume;
    for (SoundBackend::Voice v : voices_)
        Backend()->SetVolume(v, PlayVolume());
}

// ---- WaveList ----

WaveList::WaveList(SoundComponent& sound) : sound_(&sound) {
    sound_->lists_.push_back(this);
}

WaveList::~WaveList() {
    // Clear needs sound_ to release buffers, so it runs before the list is unregistered. sound_ is
    // null when the component was destroyed first.
    Clear();
    if (!sound_) return;
    auto& lists = sound_->lists_;
    lists.erase(std::remove(lists.begin(), lists.end(), this), lists.end());
}

void WaveList::Opened() {
    SoundBackend& backend = sound_->Backend();
    // An item without data gets no buffer and its Play does nothing, but it stays in the list, so
    // later indexes do not shift.
    for (WaveItem& item : items_)
        if (!item.wave_.Data.empty()) item.buffer_ = backend.CreateBuffer(item.wave_);
}

void WaveList::Closing() {
    SoundBackend& backend = sound_->Backend();
    for (WaveItem& item : items_) {
        // Voices stop before the buffer they play from is deleted; a zero buffer_ then makes Play
        // do nothing until Opened.
        item.Stop();
        if (item.buffer_) backend.DeleteBuffer(item.buffer_);
        item.buffer_ = 0;
    }
}

void WaveList::Clear() {
    if (sound_ && sound_->Initialized()) Closing();
    items_.clear();
}

// The pointer lasts only until the next Clear or load, which empties items_.
WaveItem* WaveList::Find(size_t index) {
    return index < items_.size() ? &items_[index] : nullptr;
}

bool WaveList::LoadFromMemory(std::span<const uint8_t> bank, std::string& error,
                              std::vector<std::string>* damaged) {
    // The old bank goes before the new one is read, so a failed load leaves the list empty.
    Clear();
    std::vector<Wave> waves;
    if (!ReadSoundBank(bank, waves, error, damaged)) return false;
    items_.reserve(waves.size());
    for (Wave& w : waves)
        items_.push_back(WaveItem(this, std::move(w)));
    if (sound_ && sound_->Initialized()) Opened();
    return true;
}

bool WaveList::LoadFromFile(const std::string& name, std::string& error,
                            std::vector<std::string>* damaged) {
    Clear();
    std::vector<uint8_t> bytes;
    std::string why;
    if (!ReadWholeFile(name, bytes, why)) {
        error = "sound bank: " + why;
        return false;
    }
    // Damage notes are gathered here first so that each can be given the file's name; a failed
    // load passes none on.
    std::vector<std::string> faults;
    const std::string file = ResolvePath(name).string();
    if (!LoadFromMemory(bytes, why, &faults)) {
        error = "sound bank " + file + ": " + why;
        return false;
    }
    if (damaged)
        for (const std::string& f : faults)
            damaged->push_back("sound bank " + file + ": " + f);
    return true;
}

} // namespace plat
