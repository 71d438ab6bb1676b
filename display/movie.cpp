/*
 * Plays a video against the wall clock: each frame the elapsed time decides which picture is shown
 * and how much sound is queued. Play opens the stream and starts the clock; UpdateFrame then takes
 * the due picture, converts it to the back buffer's depth, stretches it, flips and feeds the
 * sound. Pictures pass through 5-6-5 colour even for an 8-bit screen, where a table gives the
 * palette index. Stop releases the stream and is also run by Play and the destructor.
 */
#include "display/movie.h"

#include "display/dd_service.h"
#include "display/log.h"
#include "platform/clock.h"
#include "platform/bitmap.h"
#include "platform/movie.h"
#include "platform/sound.h"

#include <algorithm>
#include <climits>

using namespace plat;

namespace {

// The size of the videos' pictures; the back buffer is 640 x 480.
constexpr int32_t kFrameWidth = 512;
constexpr int32_t kFrameHeight = 384;
// Sound is fed this far ahead of the picture, so the device never runs dry
// between two frames.
constexpr uint32_t kSoundLeadMs = 200;

const char* const kMovieFailText = "Воспроизведение видео : ";

} // namespace

// The top bits of each channel are repeated in its low bits, so the full range is reached: red 31
// gives 248 | 7 = 255 and 0 stays 0, where a plain shift would stop at 248.
PaletteEntry TDMovieColorMap::Expand(uint16_t c) {
    uint8_t r = uint8_t((c >> 11) & 31), g = uint8_t((c >> 5) & 63), b = uint8_t(c & 31);
    PaletteEntry e{};
    e.Red = uint8_t((r << 3) | (r >> 2));
    e.Green = uint8_t((g << 2) | (g >> 4));
    e.Blue = uint8_t((b << 3) | (b >> 2));
    return e;
}

// Up to 65536 x 256 comparisons, so ShowPicture asks BuiltFor first and calls this only for a
// changed palette.
void TDMovieColorMap::Build(const std::array<PaletteEntry, 256>& Palette) {
    Source = Palette;
    Valid = true;
    for (uint32_t c = 0; c < 65536; ++c) {
        PaletteEntry e = Expand(uint16_t(c));
        int best = 0;
        int32_t bestDist = INT32_MAX;
        // An exact match ends the search, since no later entry can be nearer than distance 0.
        for (int i = 0; i < 256 && bestDist; ++i) {
            int32_t dr = int32_t(e.Red) - Palette[i].Red, dg = int32_t(e.Green) - Palette[i].Green,
                    db = int32_t(e.Blue) - Palette[i].Blue;
            int32_t d = dr * dr + dg * dg + db * db;
            if (d < bestDist) {
                bestDist = d;
                best = i;
            }
        }
        Table[c] = uint8_t(best);
    }
}

bool TDDService::DrawMovieFrame(const SurfacePtr& Frame) {
    if (!BackBuffer || !Frame) return false;
    TRect dst{0, 0, Width, Height};
    // The source is limited to the surface's own size, so a small picture fills the whole back
    // buffer without reading past its edges.
    TRect src{0, 0, std::min(Frame->Width(), kFrameWidth), std::min(Frame->Height(), kFrameHeight)};
    return BlitDone(BackBuffer->Blt(&dst, Frame.get(), &src, DDBLT_WAIT, &BltFx));
}

TSXMovie::TSXMovie(TDDService& ADD) : DD(ADD) {}

TSXMovie::~TSXMovie() { Stop(); }

void TSXMovie::SetFileName(const std::string& Name) {
    if (!Name.empty()) FileName = Name;
}

void TSXMovie::Play() {
    // The previous stream and its sound must be released before their handles are overwritten
    // below.
    Stop();
    Playing = true;
    std::string error;
    Stream = MovieStream::Open(FileName, error);
    if (!Stream) {
        // Nothing to show: the engine goes on to its next screen.
        Playing = false;
        WriteLog(0, kMovieFailText + error, LOG_FAIL);
        return;
    }
    // Taken after the open, so the time spent opening does not count as playing time and skip the
    // first pictures.
    StartTick = GetTickCount();
    if (DXSound && DXSound->Initialized() && Stream->HasSound())
        SoundStream = DXSound->Backend().OpenStream(Stream->SampleRate(), Stream->Channels());
}

void TSXMovie::Stop() {
    Playing = false;
    CloseSound();
    if (Stream) {
        // The reason has to be copied out before reset destroys the stream that holds it.
        std::string why = Stream->Failure();
        Stream.reset(); // waits for the decoder
        if (!why.empty()) WriteLog(0, kMovieFailText + FileName + ": " + why, LOG_FAIL);
    }
}

void TSXMovie::CloseSound() {
    // A stream is closed only on a device that is still there; the handle is forgotten either way,
    // so a second call does nothing.
    if (SoundStream && DXSound && DXSound->Initialized())
        DXSound->Backend().CloseStream(SoundStream);
    SoundStream = 0;
}

void TSXMovie::UpdateFrame() {
    if (!Playing || !Stream) return;
    // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    uint32_t elapsed = GetTickCount() - StartTick;
    // Null means no picture to show now; the flip is then skipped and the screen keeps the last
    // one.
    if (const MoviePicture* picture =
            Stream->TakePicture(elapsed, plat::CurrentClock().MovesWithProgram())) {
        ShowPicture(*picture);
        DD.Flip();
    }
    FeedSound(elapsed);
    // Only the sound is closed here. The stream stays until the next Stop, which is also when a
    // decoding failure gets logged.
    if (Stream->Finished(elapsed)) {
        Playing = false;
        CloseSound();
    }
}

void TSXMovie::FeedSound(uint32_t Elapsed) {
    // Taken even when nobody hears it, so the decoder's store stays small.
    std::vector<int16_t> samples = Stream->TakeSamples(Elapsed + kSoundLeadMs);
    if (SoundStream && !(DXSound && DXSound->Initialized())) SoundStream = 0; // device gone
    if (SoundStream && !samples.empty()) DXSound->Backend().QueueStream(SoundStream, samples);
}

void TSXMovie::ShowPicture(const MoviePicture& P) {
    if (!DD.DDraw || !DD.BackBuffer) return;
    // A smaller picture is stretched whole; a larger one shows its top left.
    int32_t w = std::min(P.Width, kFrameWidth), h = std::min(P.Height, kFrameHeight);
    int32_t bpp = DD.BackBuffer->Bpp();
    // The surface is kept between frames and made anew only when the picture size or the screen
    // depth changes.
    if (!Surface || Surface->Width() != w || Surface->Height() != h || Surface->Bpp() != bpp) {
        Surface.reset();
        SurfaceDesc desc;
        desc.Flags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT;
        desc.Width = uint32_t(w);
        desc.Height = uint32_t(h);
        desc.Caps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        if (DD.DDraw->CreateSurface(desc, Surface) != DD_OK) {
            Surface.reset();
            return;
        }
    }
    if (bpp == 8) {
        // Fetched for each picture, because the palette may change while the video plays and the
        // indices must follow it.
        PalettePtr pal = DD.GetPalette();
        if (!pal) return;
        if (!ColorMap.BuiltFor(pal->Entries())) ColorMap.Build(pal->Entries());
    }
    SurfaceLock lock;
    if (Surface->Lock(lock, DDLOCK_WAIT) != DD_OK) return;
    auto* base = static_cast<uint8_t*>(lock.Bits);
    for (int32_t y = 0; y < h; ++y) {
        // Source rows are P.Width pixels long even when only w are copied: at width 640, row 2
        // starts at byte 3840 and its last 128 pixels are skipped. Destination rows are Pitch
        // bytes apart, which may exceed the pixels' width.
        const uint8_t* src = P.Rgb.data() + size_t(y) * size_t(P.Width) * 3;
        uint8_t* row = base + size_t(y) * size_t(lock.Pitch);
        if (bpp == 8) {
            for (int32_t x = 0; x < w; ++x, src += 3)
                row[x] = ColorMap[RGBTo565(src[0], src[1], src[2])];
        } else {
            auto* out = reinterpret_cast<uint16_t*>(row);
            for (int32_t x = 0; x < w; ++x, src += 3) out[x] = RGBTo565(src[0], src[1], src[2]);
        }
    }
    // DirectDraw does not blit from a locked surface, so the lock must end before DrawMovieFrame.
    Surface->Unlock();
    DD.DrawMovieFrame(Surface);
}
