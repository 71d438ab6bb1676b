// A video file decoded on a worker thread: pictures as packed RGB with their
// times, and the sound as 16-bit samples. The worker stays a few pictures
// ahead of the program; the main thread takes what is due by the video's own
// timestamps, measured on the platform clock, so a run with a fixed step
// shows the same pictures in the same frames every time.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace plat {

struct MoviePicture {
    int32_t Width = 0;
    int32_t Height = 0;
    uint32_t TimeMs = 0;      // from the video's start
    std::vector<uint8_t> Rgb; // Width * Height * 3 bytes, rows top to bottom
};

// Pictures larger than this a side are refused as damage.
constexpr int32_t kMovieMaxSide = 4096;

class MovieStream {
public:
    // Opens a file (any container and codec the decoder knows; the name's
    // extension is not examined) and starts decoding. nullptr with `error`
    // naming the file and the reason when it cannot be played.
    static std::unique_ptr<MovieStream> Open(const std::string& path, std::string& error);
    // The same from bytes in memory (kept by the stream); for the fuzzer.
    static std::unique_ptr<MovieStream> OpenMemory(std::vector<uint8_t> bytes, std::string& error);

    // Stops the worker and waits for it: nothing decoded is used after this.
    ~MovieStream();
    MovieStream(const MovieStream&) = delete;
    MovieStream& operator=(const MovieStream&) = delete;

    // The newest picture due at `elapsedMs` that was not given before, or
    // nullptr. When the worker has not decoded that far yet and
    // `waitForDecoder` is set, it is waited for briefly: a clock that moves
    // only with the program's frames would otherwise outrun the decoder and
    // show different pictures from run to run. On a real clock nothing waits;
    // the picture shows a frame later.
    const MoviePicture* TakePicture(uint32_t elapsedMs, bool waitForDecoder = true);
    // True once every picture has been given and its time has passed, or
    // the file turned out to hold no picture.
    bool Finished(uint32_t elapsedMs);

    bool HasSound() const { return sampleRate_ != 0; }
    uint32_t SampleRate() const { return sampleRate_; }
    uint16_t Channels() const { return channels_; }
    // Takes the decoded samples (interleaved) that start before `untilMs`.
    std::vector<int16_t> TakeSamples(uint32_t untilMs);

    // Why decoding stopped early, or "" (a damaged file plays what it could).
    std::string Failure();

    struct State;

private:
    explicit MovieStream(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
    uint32_t sampleRate_ = 0;
    uint16_t channels_ = 0;
    MoviePicture current_;
    uint64_t samplesTaken_ = 0; // per channel
};

} // namespace plat
