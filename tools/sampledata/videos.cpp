/*
 * Draws each sample video frame by frame, encodes it as MPEG-4 with a sine tone as PCM, and
 * returns the AVI as bytes. WriteVideos walks the table and has BuildVideo make each file image;
 * BuildVideo takes its pictures from VideoPicture and moves finished packets to the AVI writer
 * through Drain. One Encoded object holds the library state and releases it on whichever path
 * BuildVideo leaves by. The order of calls matters: open the encoders, write the header, send
 * frames, flush both encoders, write the trailer, close the file, then read it back.
 */
#include "tools/sampledata/videos.h"

#include "tools/sampledata/dib_writer.h"
#include "tools/sampledata/pixel_font.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace sampledata {

const SampleVideo kSampleVideos[kSampleVideoCount] = {
    {"vormis.dat", 440, 0x203060}, {"start.dat", 520, 0x306020}, {"lv01.dat", 600, 0x602030},
    {"lv02.dat", 660, 0x605020},   {"lv03.dat", 720, 0x206060},  {"lv04.dat", 780, 0x502060},
    {"lv05.dat", 840, 0x405030},   {"lv06.dat", 900, 0x304050},  {"lv07.dat", 960, 0x503040},
    {"lv08.dat", 1020, 0x405050},  {"lv09.dat", 1080, 0x505040}, {"end.dat", 1140, 0x602060},
};

namespace {

// Changes only the ASCII letters a to z, so the result doesn't depend on the locale: "lv01.dat"
// gives "LV01.DAT".
std::string Upper(const char* s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return out;
}

// Owns what BuildVideo allocates. Members start as null and the library's free functions accept
// null, so an early return may leave it half filled. The file handle has to be closed before the
// format context that points to it is freed.
struct Encoded {
    AVFormatContext* out = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* vs = nullptr;
    AVStream* as = nullptr;
    SwsContext* sws = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    ~Encoded() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        sws_freeContext(sws);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (out) {
            if (out->pb) avio_closep(&out->pb);
            avformat_free_context(out);
        }
    }
};

// Empties the encoder after each send; a negative result normally means that it wants more input
// or, after a flush, has ended. Timestamps are converted because the AVI writer may choose another
// time base for the stream when the header is written. The write takes over the packet's data,
// which leaves the packet blank for the next round.
bool Drain(Encoded& e, AVCodecContext* ctx, AVStream* st) {
    while (avcodec_receive_packet(ctx, e.packet) >= 0) {
        av_packet_rescale_ts(e.packet, ctx->time_base, st->time_base);
        e.packet->stream_index = st->index;
        if (av_interleaved_write_frame(e.out, e.packet) < 0) return false;
    }
    return true;
}

} // namespace

std::vector<uint8_t> VideoPicture(const SampleVideo& v, int32_t n, int32_t w, int32_t h) {
    // Text and shapes drawn as indexes, then coloured: 0 ground, 1 text, 2 square.
    Picture8 pic(w, h, 0);
    std::string name = Upper(v.Name);
    // At 512 pixels wide these scales are 5 and 8; the lower limit of 1 keeps the text visible in
    // very small pictures.
    const int big = std::max(1, w / 100), huge = std::max(1, w / 64);
    font::DrawText(pic, (w - font::TextWidth(name, big)) / 2, h * 60 / 384, name, 1, big);
    char counter[16];
    std::snprintf(counter, sizeof counter, "%02d", int(n));
    font::DrawText(pic, (w - font::TextWidth(counter, huge)) / 2, h * 250 / 384, counter, 1, huge);
    const int side = w * 60 / 512;
    // Multiplying before dividing keeps the steps even in whole numbers. At width 512 the side is
    // 60, so frame 0 starts at 20 and frame 29 at 20 + 29 * 392 / 30 = 398, with its right edge at
    // 458, still inside the picture.
    int sx = w * 20 / 512 + n * (w - 2 * side) / kVideoFrames;
    for (int y = h * 160 / 384; y < h * 160 / 384 + side; ++y)
        for (int x = sx; x < sx + side; ++x) pic.Set(x, y, 2);
    std::vector<uint8_t> rgb(size_t(w) * h * 3);
    for (size_t i = 0; i < pic.Pixels.size(); ++i) {
        uint32_t c = pic.Pixels[i] == 1 ? 0xF0F0F0 : pic.Pixels[i] == 2 ? 0xF0D020 : v.Background;
        rgb[i * 3] = uint8_t(c >> 16);
        rgb[i * 3 + 1] = uint8_t(c >> 8);
        rgb[i * 3 + 2] = uint8_t(c);
    }
    return rgb;
}

Bytes BuildVideo(const SampleVideo& v, std::string& error, int32_t width, int32_t height,
                 int32_t frames) {
    Encoded e;
    const AVCodec* vc = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    const AVCodec* ac = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
    if (!vc || !ac) {
        error = "the MPEG-4 or PCM encoder is missing";
        return {};
    }
    // The AVI writer goes back to fill in its header, so it needs a file it
    // can seek in; the caller then writes the bytes like any other file.
    static std::atomic<int> serial{0};
    // The process number separates programs running at once, and the counter separates calls
    // within one process.
    std::filesystem::path temp = std::filesystem::temp_directory_path() /
                                 ("sampledata-video-" + std::to_string(getpid()) + "-" +
                                  std::to_string(serial++) + ".avi");
    // Deletes the temporary file on every return. It is declared after the Encoded object and so
    // runs before that one's destructor: on an early return the file may still be open when its
    // name is removed, which POSIX allows.
    struct Remove {
        std::filesystem::path p;
        ~Remove() {
            std::error_code ec;
            std::filesystem::remove(p, ec);
        }
    } remove{temp};
    if (avformat_alloc_output_context2(&e.out, nullptr, "avi", nullptr) < 0 || !e.out) {
        error = "no AVI writer";
        return {};
    }
    if (avio_open(&e.out->pb, temp.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot write " + temp.string();
        return {};
    }
    e.video = avcodec_alloc_context3(vc);
    e.video->width = width;
    e.video->height = height;
    e.video->pix_fmt = AV_PIX_FMT_YUV420P;
    e.video->time_base = AVRational{1, kVideoFps};
    e.video->framerate = AVRational{kVideoFps, 1};
    e.video->gop_size = 10;
    e.video->bit_rate = 600000;
    // Must be set before the encoder is opened, since that is when it decides whether its headers
    // go into the stream's parameters or into the packets.
    if (e.out->oformat->flags & AVFMT_GLOBALHEADER) e.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    e.audio = avcodec_alloc_context3(ac);
    e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
    e.audio->sample_rate = kVideoSampleRate;
    av_channel_layout_default(&e.audio->ch_layout, 1);
    e.audio->time_base = AVRational{1, kVideoSampleRate};
    if (avcodec_open2(e.video, vc, nullptr) < 0 || avcodec_open2(e.audio, ac, nullptr) < 0) {
        error = "cannot open the encoders";
        return {};
    }
    e.vs = avformat_new_stream(e.out, nullptr);
    e.as = avformat_new_stream(e.out, nullptr);
    // Copied only after opening, so that the parameters include what the encoders filled in then.
    avcodec_parameters_from_context(e.vs->codecpar, e.video);
    avcodec_parameters_from_context(e.as->codecpar, e.audio);
    e.vs->time_base = e.video->time_base;
    e.as->time_base = e.audio->time_base;
    if (avformat_write_header(e.out, nullptr) < 0) {
        error = "cannot write the AVI header";
        return {};
    }
    e.sws = sws_getContext(width, height, AV_PIX_FMT_RGB24, width, height,
                           AV_PIX_FMT_YUV420P, SWS_POINT, nullptr, nullptr, nullptr);
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    // 22050 / 25 is exactly 882 samples, so sound and picture stay in step: 30 frames give 26460
    // samples, or 1.2 seconds.
    const int perFrame = kVideoSampleRate / kVideoFps;
    bool ok = e.sws && e.frame && e.packet;
    for (int n = 0; ok && n < frames; ++n) {
        std::vector<uint8_t> rgb = VideoPicture(v, n, width, height);
        // One frame object serves picture and sound in turn. Unreferencing it clears its fields
        // and drops its buffer, which the encoder may still hold, so format, size and buffer are
        // set anew each time.
        av_frame_unref(e.frame);
        e.frame->format = AV_PIX_FMT_YUV420P;
        e.frame->width = width;
        e.frame->height = height;
        ok = av_frame_get_buffer(e.frame, 0) >= 0;
        if (!ok) break;
        const uint8_t* src[1] = {rgb.data()};
        int stride[1] = {width * 3};
        sws_scale(e.sws, src, stride, 0, height, e.frame->data, e.frame->linesize);
        e.frame->pts = n;
        ok = avcodec_send_frame(e.video, e.frame) >= 0 && Drain(e, e.video, e.vs);
        if (!ok) break;

        av_frame_unref(e.frame);
        e.frame->format = AV_SAMPLE_FMT_S16;
        e.frame->sample_rate = kVideoSampleRate;
        av_channel_layout_default(&e.frame->ch_layout, 1);
        e.frame->nb_samples = perFrame;
        ok = av_frame_get_buffer(e.frame, 0) >= 0;
        if (!ok) break;
        auto* s = reinterpret_cast<int16_t*>(e.frame->data[0]);
        for (int i = 0; i < perFrame; ++i) {
            // Time counts from the start of the video, not of the block, so the sine runs on
            // without a click: block 1 begins at sample 882, or 0.04 s.
            double t = double(n * perFrame + i) / kVideoSampleRate;
            s[i] = int16_t(std::lround(12000.0 * std::sin(2 * M_PI * v.ToneHz * t)));
        }
        // Counted in samples, the audio time base, whereas the picture's timestamp counts frames.
        e.frame->pts = int64_t(n) * perFrame;
        ok = avcodec_send_frame(e.audio, e.frame) >= 0 && Drain(e, e.audio, e.as);
    }
    // A null frame tells an encoder that no more input follows, so that Drain gets the packets it
    // held back. Both must be drained before the trailer, after which no packet may be written.
    ok = ok && avcodec_send_frame(e.video, nullptr) >= 0 && Drain(e, e.video, e.vs) &&
         avcodec_send_frame(e.audio, nullptr) >= 0 && Drain(e, e.audio, e.as) &&
         av_write_trailer(e.out) >= 0;
    // Closing writes out buffered bytes before the file is read back, and sets the handle to null
    // so that the destructor doesn't close it again.
    avio_closep(&e.out->pb);
    if (!ok) {
        error = std::string("cannot encode ") + v.Name;
        return {};
    }
    std::ifstream in(temp, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) error = "cannot read back " + temp.string();
    return bytes;
}

// Stops at the first failure and leaves the files already written in place. An empty image counts
// as a failure and is never written.
bool WriteVideos(const std::filesystem::path& dir, std::string& error) {
    for (const SampleVideo& v : kSampleVideos) {
        Bytes bytes = BuildVideo(v, error);
        if (bytes.empty() || !WriteFile(dir, std::string("DATA/GFX/VF/") + v.Name, bytes, error))
            return false;
    }
    return true;
}

} // namespace sampledata
