/*
 * Decodes a video on a worker thread with FFmpeg and hands out its pictures and sound by the
 * caller's clock. Open and OpenMemory set up a State, whose Start chooses the streams, opens the
 * decoders and launches Run. Run fills two queues, which TakePicture and TakeSamples empty; one
 * mutex guards the queues and the flags beside them. Once the worker runs, the FFmpeg objects are
 * its own until the destructor has joined it, so decoding itself needs no lock.
 */
#include "platform/movie.h"

#include "platform/files.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

namespace plat {

namespace {

// Pictures decoded ahead of the program: enough to ride out a slow frame,
// few enough that a 512 x 384 video holds under 4 MB.
constexpr size_t kPicturesAhead = 6;
// Sound kept when nobody takes it (no device): the oldest goes first.
constexpr uint32_t kSoundKeptMs = 4000;
// A run of packets the decoder refuses ends the video as damaged.
constexpr int kRefusalsInARow = 64;
// How long the main thread waits for a worker that has not decoded the
// picture due yet, when the caller's clock moves only with the program.
constexpr auto kCatchUpLimit = std::chrono::milliseconds(1000);

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// Reads the bytes of an in-memory video for the demuxer.
struct MemoryReader {
    std::vector<uint8_t> bytes;
    // Stays between 0 and the size of `bytes`; Read relies on this when it subtracts.
    size_t pos = 0;

    // FFmpeg's read callback. It may return fewer bytes than asked, but the end must be reported
    // as AVERROR_EOF, not as 0.
    static int Read(void* opaque, uint8_t* buf, int size) {
        auto* r = static_cast<MemoryReader*>(opaque);
        size_t left = r->bytes.size() - r->pos;
        if (left == 0) return AVERROR_EOF;
        size_t n = std::min(left, size_t(size));
        std::memcpy(buf, r->bytes.data() + r->pos, n);
        r->pos += n;
        return int(n);
    }
    static int64_t Seek(void* opaque, int64_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(opaque);
        int64_t size = int64_t(r->bytes.size());
        // A question about the length, not a move, so `pos` stays put.
        if (whence == AVSEEK_SIZE) return size;
        int64_t base = 0;
        // AVSEEK_FORCE is a flag that can be combined with the origin, so it is masked off first.
        switch (whence & ~AVSEEK_FORCE) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = int64_t(r->pos); break;
        case SEEK_END: base = size; break;
        default: return -1;
        }
        // Bounding the offset before the addition keeps the sum from overflowing. With 100 bytes,
        // -10 from the end lands on 90; landing on 100 is allowed, and the next Read reports the
        // end.
        if (offset > size || offset < -size) return -1;
        int64_t to = base + offset;
        if (to < 0 || to > size) return -1;
        r->pos = size_t(to);
        return to;
    }
};

// The decoders' own messages would reach the player's terminal; what went
// wrong reaches the game as the stream's failure instead.
void QuietDecoders() {
    // The log level is one setting for the whole process, so setting it once is enough.
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

} // namespace

// Owns everything one open video needs. The raw pointers start null and the destructor accepts
// them so, which lets a half-finished open be dropped at any step.
struct MovieStream::State {
    AVFormatContext* format = nullptr;
    // Set only for a video in memory; for a file FFmpeg makes and closes its own.
    AVIOContext* io = nullptr;
    std::unique_ptr<MemoryReader> memory;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    int videoIndex = -1;
    int audioIndex = -1;
    SwsContext* scaler = nullptr;
    SwrContext* resampler = nullptr;
    AVRational videoBase{1, 1000};
    // The first picture's timestamp, taken as time 0. Only the worker uses it.
    int64_t videoStart = AV_NOPTS_VALUE;
    uint32_t frameMs = 40; // a picture's duration when the file does not say
    uint32_t rate = 0;
    uint16_t channels = 0;

    std::thread worker;
    // Guards the members from `stop` to `failure`. `changed` is signalled when a picture is queued
    // or taken, and when either side ends.
    std::mutex lock;
    std::condition_variable changed;
    bool stop = false;
    bool ended = false;
    std::deque<MoviePicture> pictures;
    uint32_t lastEndMs = 0; // the end of the latest decoded picture
    bool anyPicture = false;
    // Interleaved, so its length is a multiple of `channels`.
    std::deque<int16_t> samples;
    uint64_t samplesDropped = 0; // per channel, before `samples` starts
    std::string failure;

    ~State() {
        {
            // Set under the lock so that the worker cannot test `stop`, miss the signal and then
            // sleep on.
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
        // Must come before the frees, as the worker uses these objects until it returns. A failed
        // Start leaves no thread to join.
        if (worker.joinable()) worker.join();
        sws_freeContext(scaler);
        swr_free(&resampler);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
        // Closing the format leaves a caller's own io alone. The buffer is freed through io
        // because FFmpeg may have replaced the one first given; `memory` goes later, with the
        // members.
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // On failure `ctx` is null, so there is nothing for the caller to free.
    bool OpenCodec(int index, AVCodecContext*& ctx, std::string& error) {
        AVStream* st = format->streams[index];
        const AVCodec* codec = avcodec_find_decoder(st->codecpar->codec_id);
        if (!codec) {
            error = "no decoder for its " +
                    std::string(st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO ? "picture"
                                                                                 : "sound");
            return false;
        }
        ctx = avcodec_alloc_context3(codec);
        if (!ctx) {
            error = "out of memory";
            return false;
        }
        int r = avcodec_parameters_to_context(ctx, st->codecpar);
        if (r >= 0) r = avcodec_open2(ctx, codec, nullptr);
        if (r < 0) {
            error = AvError(r);
            avcodec_free_context(&ctx);
            return false;
        }
        return true;
    }

    // Expects `format` to be open already. Launching the worker is the last step, since Run reads
    // what is set here without the lock.
    bool Start(std::string& error) {
        int r = avformat_find_stream_info(format, nullptr);
        if (r < 0) {
            error = AvError(r);
            return false;
        }
        videoIndex = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (videoIndex < 0) {
            error = "no picture in it";
            return false;
        }
        if (!OpenCodec(videoIndex, video, error)) return false;
        AVStream* vs = format->streams[videoIndex];
        videoBase = vs->time_base;
        if (videoBase.num <= 0 || videoBase.den <= 0) videoBase = {1, 1000};
        // Prefers the average rate. 30000/1001 pictures a second gives 1000 * 1001 / 30000, about
        // 33 ms; a result outside 1 to 10000 ms keeps the default of 40.
        AVRational fps = vs->avg_frame_rate.num > 0 ? vs->avg_frame_rate : vs->r_frame_rate;
        if (fps.num > 0 && fps.den > 0) {
            int64_t ms = av_rescale(1000, fps.den, fps.num);
            if (ms >= 1 && ms <= 10000) frameMs = uint32_t(ms);
        }
        audioIndex = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, videoIndex, nullptr, 0);
        if (audioIndex >= 0) {
            std::string why;
            if (!OpenCodec(audioIndex, audio, why) || !OpenResampler()) {
                // A video whose sound cannot be decoded still shows its pictures.
                avcodec_free_context(&audio);
                // No packet has this index, so Run skips the sound's packets. `rate` and
                // `channels` are still 0, which marks the stream as silent.
                audioIndex = -1;
            }
        }
        worker = std::thread([this] { Run(); });
        return true;
    }

    // Converts to interleaved 16-bit mono or stereo at the source's own rate; sound with more than
    // two channels is mixed to two.
    bool OpenResampler() {
        int inRate = audio->sample_rate;
        int inChannels = audio->ch_layout.nb_channels;
        if (inRate < 1000 || inRate > 384000 || inChannels < 1) return false;
        AVChannelLayout out{};
        av_channel_layout_default(&out, inChannels >= 2 ? 2 : 1);
        int r = swr_alloc_set_opts2(&resampler, &out, AV_SAMPLE_FMT_S16, inRate, &audio->ch_layout,
                                    audio->sample_fmt, inRate, 0, nullptr);
        av_channel_layout_uninit(&out);
        if (r < 0 || swr_init(resampler) < 0) {
            swr_free(&resampler);
            return false;
        }
        // Set only once the resampler works, because nonzero `channels` is how the rest knows
        // there is sound.
        rate = uint32_t(inRate);
        channels = inChannels >= 2 ? 2 : 1;
        return true;
    }

    // The worker: demux, decode, convert, queue; waits while far enough ahead.
    void Run() {
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int refusals = 0;
        std::string why;
        bool draining = false;
        while (packet && frame) {
            {
                std::unique_lock<std::mutex> g(lock);
                // Only pictures hold the worker back; sound is limited by trimming in TakeAudio.
                // The lock is released before decoding, so the caller is not blocked meanwhile.
                changed.wait(g, [&] { return stop || pictures.size() < kPicturesAhead; });
                if (stop) break;
            }
            if (!draining) {
                int r = av_read_frame(format, packet);
                if (r < 0) {
                    // A read error ends the video like a normal end, but is kept as the failure;
                    // pictures decoded before it are still shown.
                    if (r != AVERROR_EOF) why = AvError(r);
                    draining = true;
                    // A null packet tells a decoder that no more data comes, so it gives up the
                    // frames it was holding back.
                    avcodec_send_packet(video, nullptr);
                    if (audio) avcodec_send_packet(audio, nullptr);
                } else {
                    AVCodecContext* ctx = packet->stream_index == videoIndex   ? video
                                          : packet->stream_index == audioIndex ? audio
                                                                               : nullptr;
                    if (ctx) {
                        // A refused packet is skipped. Both decoders share the count, and a packet
                        // accepted by either resets it. Receive empties the decoder after each
                        // packet, so a full decoder is not the usual cause.
                        if (avcodec_send_packet(ctx, packet) < 0) {
                            if (++refusals >= kRefusalsInARow) {
                                why = "the decoder refuses its data";
                                av_packet_unref(packet);
                                break;
                            }
                        } else {
                            refusals = 0;
                        }
                        if (!Receive(ctx, frame, why)) {
                            av_packet_unref(packet);
                            break;
                        }
                    }
                    av_packet_unref(packet);
                    continue;
                }
            }
            // Draining: take what the decoders still hold, then stop.
            bool ok = Receive(video, frame, why) && (!audio || Receive(audio, frame, why));
            (void)ok;
            // Leaves whether or not draining succeeded; `why` already carries the reason. There is
            // no wait in this step, so the queue can grow past kPicturesAhead.
            break;
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        std::lock_guard<std::mutex> g(lock);
        // Each way out of the loop arrives here. Without this flag TakePicture would wait out its
        // limit and Finished would stay false.
        ended = true;
        if (failure.empty()) failure = why;
        changed.notify_all();
    }

    // Takes every frame the decoder has ready; false when the video cannot
    // go on (a picture too large, or out of memory).
    bool Receive(AVCodecContext* ctx, AVFrame* frame, std::string& why) {
        // Stops when the decoder wants more input, has ended or reports an error; all three return
        // true. The one frame is reused, so it is released after each round.
        while (avcodec_receive_frame(ctx, frame) >= 0) {
            bool ok = ctx == video ? TakeVideo(frame, why) : TakeAudio(frame);
            av_frame_unref(frame);
            if (!ok) return false;
        }
        return true;
    }

    bool TakeVideo(AVFrame* frame, std::string& why) {
        int w = frame->width, h = frame->height;
        // Checked before the buffer is sized, so a damaged header cannot ask for a huge one.
        if (w <= 0 || h <= 0 || w > kMovieMaxSide || h > kMovieMaxSide) {
            why = "a picture of " + std::to_string(w) + " x " + std::to_string(h);
            return false;
        }
        // Reuses the converter while size and format stay the same and rebuilds it when they
        // change midway. Both sizes are equal, so this changes the pixel format without scaling.
        scaler = sws_getCachedContext(scaler, w, h, AVPixelFormat(frame->format), w, h,
                                      AV_PIX_FMT_RGB24, SWS_POINT, nullptr, nullptr, nullptr);
        if (!scaler) {
            why = "cannot convert its pictures";
            return false;
        }
        MoviePicture pic;
        pic.Width = w;
        pic.Height = h;
        pic.Rgb.resize(size_t(w) * size_t(h) * 3);
        uint8_t* dst[4] = {pic.Rgb.data(), nullptr, nullptr, nullptr};
        // Rows are packed without padding: a width of 512 takes 1536 bytes.
        int dstStride[4] = {w * 3, 0, 0, 0};
        sws_scale(scaler, frame->data, frame->linesize, 0, h, dst, dstStride);

        int64_t pts = frame->best_effort_timestamp;
        uint32_t time;
        // Taken only after the slow conversion, so the caller can use the queues meanwhile.
        std::lock_guard<std::mutex> g(lock);
        if (pts == AV_NOPTS_VALUE) {
            // Without a timestamp a picture begins where the one before it ends.
            time = anyPicture ? lastEndMs : 0;
        } else {
            if (videoStart == AV_NOPTS_VALUE) videoStart = pts;
            // With a base of 1/90000, a timestamp 3600 past the start becomes 40 ms.
            int64_t ms = av_rescale_q(pts - videoStart, videoBase, AVRational{1, 1000});
            // A time before the first picture becomes 0. The upper bound leaves room to add
            // frameMs without wrapping.
            time = uint32_t(std::clamp<int64_t>(ms, 0, int64_t(UINT32_MAX / 2)));
            // Keeps the queue in time order, which TakePicture needs as it looks at the front
            // alone. With an end of 200 and 40 ms a picture, a time of 100 becomes 160.
            if (anyPicture && time + frameMs < lastEndMs) time = lastEndMs - frameMs; // no going back
        }
        pic.TimeMs = time;
        lastEndMs = std::max(lastEndMs, time + frameMs);
        anyPicture = true;
        pictures.push_back(std::move(pic));
        changed.notify_all();
        return true;
    }

    bool TakeAudio(AVFrame* frame) {
        // An upper bound for sizing the buffer; swr_convert returns the true count. Failures here
        // return true, so bad sound does not stop the pictures.
        int out = swr_get_out_samples(resampler, frame->nb_samples);
        if (out <= 0) return true;
        std::vector<int16_t> buf(size_t(out) * channels);
        uint8_t* dst[1] = {reinterpret_cast<uint8_t*>(buf.data())};
        int n = swr_convert(resampler, dst, out, const_cast<const uint8_t**>(frame->extended_data),
                            frame->nb_samples);
        if (n <= 0) return true;
        std::lock_guard<std::mutex> g(lock);
        samples.insert(samples.end(), buf.begin(), buf.begin() + size_t(n) * channels);
        // At 44100 Hz in stereo this is 352800 values.
        size_t keep = size_t(rate) * kSoundKeptMs / 1000 * channels;
        if (samples.size() > keep) {
            // Rounded to whole groups of channels so that left and right do not swap. Adding to
            // samplesDropped keeps later positions in the sound correct.
            size_t drop = (samples.size() - keep) / channels * channels;
            samples.erase(samples.begin(), samples.begin() + drop);
            samplesDropped += drop / channels;
        }
        return true;
    }
};

// Start has finished by now and the worker does not write these two, so the copies can be read
// without the lock.
MovieStream::MovieStream(std::unique_ptr<State> state) : state_(std::move(state)) {
    sampleRate_ = state_->rate;
    channels_ = state_->channels;
}

MovieStream::~MovieStream() = default;

std::unique_ptr<MovieStream> MovieStream::Open(const std::string& path, std::string& error) {
    QuietDecoders();
    std::filesystem::path file = ResolvePath(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = path + ": no such file";
        return nullptr;
    }
    std::string local = file.string();
    auto state = std::make_unique<State>();
    int r = avformat_open_input(&state->format, local.c_str(), nullptr, nullptr);
    if (r < 0) {
        // A failed open has freed it already; clearing it keeps the destructor from touching it.
        state->format = nullptr;
        error = path + ": " + AvError(r);
        return nullptr;
    }
    std::string why;
    if (!state->Start(why)) {
        error = path + ": " + why;
        return nullptr;
    }
    return std::unique_ptr<MovieStream>(new MovieStream(std::move(state)));
}

std::unique_ptr<MovieStream> MovieStream::OpenMemory(std::vector<uint8_t> bytes,
                                                     std::string& error) {
    QuietDecoders();
    auto state = std::make_unique<State>();
    state->memory = std::make_unique<MemoryReader>();
    // The reader sits on the heap and State owns it, so the address FFmpeg keeps stays valid as
    // long as io does.
    state->memory->bytes = std::move(bytes);
    constexpr int kBuffer = 32768;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
    state->io = buffer ? avio_alloc_context(buffer, kBuffer, 0, state->memory.get(),
                                            &MemoryReader::Read, nullptr, &MemoryReader::Seek)
                       : nullptr;
    state->format = avformat_alloc_context();
    if (!state->io || !state->format) {
        // Once io exists it owns the buffer and the destructor frees both; without it the buffer
        // must be freed here.
        if (!state->io) av_free(buffer);
        error = "out of memory";
        return nullptr;
    }
    // Set before the open, which makes FFmpeg read through the callbacks instead of opening a
    // file.
    state->format->pb = state->io;
    int r = avformat_open_input(&state->format, nullptr, nullptr, nullptr);
    if (r < 0) {
        state->format = nullptr; // freed by the failed open
        error = AvError(r);
        return nullptr;
    }
    if (!state->Start(error)) return nullptr;
    return std::unique_ptr<MovieStream>(new MovieStream(std::move(state)));
}

// Gives the latest picture due and drops the earlier ones, or null when none is newly due. The
// result points at current_, which a later call may overwrite.
const MoviePicture* MovieStream::TakePicture(uint32_t elapsedMs, bool waitForDecoder) {
    State& s = *state_;
    std::unique_lock<std::mutex> g(s.lock);
    // Fixed once, so repeated wake-ups do not lengthen the wait.
    auto deadline = std::chrono::steady_clock::now() + kCatchUpLimit;
    bool taken = false;
    for (;;) {
        // At 100 ms with pictures at 0, 40, 80 and 120, the one at 80 remains in current_ and 120
        // stays queued.
        while (!s.pictures.empty() && s.pictures.front().TimeMs <= elapsedMs) {
            current_ = std::move(s.pictures.front());
            s.pictures.pop_front();
            taken = true;
        }
        // Wakes the worker, which may be waiting for room in the queue.
        s.changed.notify_all();
        // Whether a later picture is due too is known only once the worker
        // has decoded past this time, or has ended.
        if (!s.pictures.empty() || s.ended || !waitForDecoder) break;
        if (s.changed.wait_until(g, deadline) == std::cv_status::timeout) break;
    }
    return taken ? &current_ : nullptr;
}

// The last picture keeps its full duration before the video counts as finished; a video that gave
// no picture finishes with the worker.
bool MovieStream::Finished(uint32_t elapsedMs) {
    State& s = *state_;
    std::lock_guard<std::mutex> g(s.lock);
    return s.ended && s.pictures.empty() && (!s.anyPicture || elapsedMs >= s.lastEndMs);
}

std::vector<int16_t> MovieStream::TakeSamples(uint32_t untilMs) {
    std::vector<int16_t> out;
    if (!channels_) return out;
    State& s = *state_;
    std::lock_guard<std::mutex> g(s.lock);
    // Positions count samples per channel from the start of the sound: 1500 ms at 22050 Hz is
    // 33075.
    uint64_t until = uint64_t(untilMs) * sampleRate_ / 1000; // per channel
    // Sound trimmed before it was taken is lost, so the position jumps over it.
    if (samplesTaken_ < s.samplesDropped) samplesTaken_ = s.samplesDropped;
    uint64_t have = s.samplesDropped + s.samples.size() / channels_;
    uint64_t end = std::min(until, have);
    // Nothing new is decoded yet, or the clock stood still or went back.
    if (end <= samplesTaken_) return out;
    size_t from = size_t(samplesTaken_ - s.samplesDropped) * channels_;
    size_t count = size_t(end - samplesTaken_) * channels_;
    out.assign(s.samples.begin() + from, s.samples.begin() + from + count);
    // What has been taken is not needed again.
    s.samples.erase(s.samples.begin(), s.samples.begin() + from + count);
    // From here on this counts the samples taken as well as those trimmed, so it remains the
    // position of the queue's front.
    s.samplesDropped = end;
    samplesTaken_ = end;
    return out;
}

// Returns a copy, as the worker may still write the text. It is empty until the worker ends with a
// reason.
std::string MovieStream::Failure() {
    std::lock_guard<std::mutex> g(state_->lock);
    return state_->failure;
}

} // namespace plat
