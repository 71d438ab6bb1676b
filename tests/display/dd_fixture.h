// The display service on the headless display, started as the engine starts
// it, with the sample data as the program's folder. The presenter keeps every
// presented frame when asked, so a test can see what reached the screen.
#pragma once
#include "display/dd_service.h"
#include "display/log.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "tests/support/fixtures.h"
#include "tests/support/scoped_globals.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace dd_test {

struct Frame {
    int32_t Bpp = 16;
    int32_t Width = 0;
    int32_t Height = 0;
    std::vector<uint8_t> Pixels; // rows back to back
    std::vector<plat::PaletteEntry> Palette;

    uint32_t At(int32_t x, int32_t y) const {
        if (Bpp == 8) return Pixels[size_t(y) * Width + x];
        uint16_t v;
        std::memcpy(&v, Pixels.data() + (size_t(y) * Width + x) * 2, 2);
        return v;
    }
};

class RecordingPresenter : public plat::HeadlessPresenter {
public:
    void Present(const plat::FrameView& view) override {
        HeadlessPresenter::Present(view);
        if (!recording) return;
        Frame f;
        f.Bpp = view.Bpp;
        f.Width = view.Width;
        f.Height = view.Height;
        const size_t row = size_t(view.Width) * (view.Bpp / 8);
        f.Pixels.resize(row * view.Height);
        for (int32_t y = 0; y < view.Height; ++y)
            std::memcpy(f.Pixels.data() + row * y, view.Pixels + size_t(y) * view.Pitch, row);
        if (view.Palette) f.Palette.assign(view.Palette, view.Palette + 256);
        frames.push_back(std::move(f));
    }
    bool recording = false;
    std::vector<Frame> frames;
};

// A pixel of a surface as it holds it now.
inline uint32_t PixelOf(const plat::Surface& s, int32_t x, int32_t y) {
    const plat::PixelStore& p = s.Pixels();
    const uint8_t* row = p.Bytes.data() + size_t(y) * p.Pitch;
    if (p.Bpp == 8) return row[x];
    uint16_t v;
    std::memcpy(&v, row + x * 2, 2);
    return v;
}

// Writes pixels into a surface through a lock.
template <class F> void Paint(const plat::SurfacePtr& s, F&& pixel) {
    plat::SurfaceLock lock;
    ASSERT_EQ(s->Lock(lock, plat::DDLOCK_WAIT), plat::DD_OK);
    auto* bits = static_cast<uint8_t*>(lock.Bits);
    for (int32_t y = 0; y < s->Height(); ++y)
        for (int32_t x = 0; x < s->Width(); ++x) {
            const uint32_t v = pixel(x, y);
            if (s->Bpp() == 8)
                bits[size_t(y) * lock.Pitch + x] = static_cast<uint8_t>(v);
            else
                std::memcpy(bits + size_t(y) * lock.Pitch + x * 2, &v, 2);
        }
    s->Unlock();
}

class ServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        presenter = std::make_shared<RecordingPresenter>();
        plat::SetPresenter(presenter);
        plat::SetMessageBoxesRecorded(true);
        plat::ClearRecordedMessageBoxes();
        SetDDService(&dd);
        app = std::make_unique<plat::Application>();
        plat::SetApp(app.get());
        window = app->CreateWindowHandle([](plat::MSG&) {});
        UseDataFolder(testing_support::SampleData());
    }
    void TearDown() override {
        dd.Done();
        plat::SetApp(&platform.app);
    }

    void UseDataFolder(const std::filesystem::path& folder) {
        plat::SetProgramFolder(folder);
        base = plat::ProgramFolder();
    }

    // The engine's start-up stages, then, when `level0`, the menu graphics.
    void Start(int32_t bpp, bool level0 = false) {
        ASSERT_TRUE(dd.Init(window, 640, 480, bpp));
        dd.SetBasePath(base);
        ASSERT_TRUE(dd.CreatePrimarySurfaces(1));
        ASSERT_TRUE(dd.CreateWorkSurfaces(640, 2000));
        if (level0) LoadLevel(0);
    }

    // A level's main graphics, as the loaders load them.
    void LoadLevel(uint8_t level) {
        dd.ClearMainResources();
        dd.LoadMainResources("DATA\\GFX\\", level);
        dd.PrepareMainResources(level);
    }
    void LoadMapSet(uint8_t set) {
        dd.LoadMapResources(base + "DATA\\GFX\\", set);
        dd.PrepareMapResources(set);
    }

    std::string Log() const { return platform.LogText(); }
    // The log's failure lines after the memory line every start writes.
    std::vector<std::string> Failures() const {
        std::vector<std::string> lines;
        const std::string log = Log();
        size_t at = 0;
        while (at < log.size()) {
            size_t end = log.find("\r\n", at);
            if (end == std::string::npos) end = log.size();
            std::string line = log.substr(at, end - at);
            if (line != "1" && line.find("memtotal=") == std::string::npos) lines.push_back(line);
            at = end + 2;
        }
        return lines;
    }
    static std::string Line(const std::string& text) {
        return "Error : DD_OK " + text + "....Fail";
    }

    bool OneQuitPending() { return app->Pending() == 1 && !app->ProcessMessages(); }

    testing_support::ScopedGlobals globals; // first: put back last
    testing_support::DeterministicPlatform platform;
    std::shared_ptr<RecordingPresenter> presenter;
    TDDService dd;
    std::unique_ptr<plat::Application> app;
    plat::HWND window = 0;
    std::string base;
};

} // namespace dd_test
