// The movie player: plays one video of "data\gfx\vf\" full screen with its
// sound. Decoding runs on the platform's worker; every picture is converted,
// stretched onto the back buffer and flipped on the main thread, once a
// frame, so the program answers Escape and the window while a video plays.
#pragma once
#include "platform/display.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plat {
class MovieStream;
class SoundComponent;
struct MoviePicture;
} // namespace plat
struct TDDService;

// The palette index nearest to each RGB565 colour (smallest squared distance
// of the colour's 8-bit expansion, the first of equals), so an 8-bit frame
// converts with one lookup a pixel.
class TDMovieColorMap {
public:
    void Build(const std::array<plat::PaletteEntry, 256>& Palette);
    bool BuiltFor(const std::array<plat::PaletteEntry, 256>& Palette) const {
        return Valid && Palette == Source;
    }
    uint8_t operator[](uint16_t Rgb565) const { return Table[Rgb565]; }
    // The expansion of an RGB565 colour to 8 bits a channel.
    static plat::PaletteEntry Expand(uint16_t Rgb565);

private:
    std::vector<uint8_t> Table = std::vector<uint8_t>(65536);
    std::array<plat::PaletteEntry, 256> Source{};
    bool Valid = false;
};

class TSXMovie {
public:
    explicit TSXMovie(TDDService& DD);
    ~TSXMovie();
    TSXMovie(const TSXMovie&) = delete;
    TSXMovie& operator=(const TSXMovie&) = delete;

    // The sound component whose device plays the audio; none means silence.
    plat::SoundComponent* DXSound = nullptr;
    std::string FileName;
    // True from Play until the video ends or Stop.
    std::atomic<bool> Playing{false};

    // Keeps the previous file when Name is empty.
    void SetFileName(const std::string& Name);
    // Opens the file and starts decoding; a file that cannot be played
    // counts as ended at once, with a failure line naming it.
    void Play();
    // Ends the video: the decoder is stopped and waited for, the sound with it.
    void Stop();
    // One frame, on the main thread: the picture that is due is drawn and
    // flipped, the sound fed; at the end of the video Playing turns false.
    void UpdateFrame();

    // The surface the pictures are converted into (for tests).
    const plat::SurfacePtr& FrameSurface() const { return Surface; }

private:
    void ShowPicture(const plat::MoviePicture& Picture);
    void FeedSound(uint32_t Elapsed);
    void CloseSound();

    TDDService& DD;
    std::unique_ptr<plat::MovieStream> Stream;
    uint32_t StartTick = 0;
    plat::SurfacePtr Surface;
    TDMovieColorMap ColorMap;
    uint32_t SoundStream = 0;
};
