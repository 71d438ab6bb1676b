// The program: parses the command line, builds the platform and runs the
// application loop.
#include "display/dd_service.h"
#include "display/log.h"
#include "display/tables.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/present_sdl.h"
#include "platform/random.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

int Usage(const std::string& error) {
    std::fprintf(stderr, "halvorn: %s\n", error.c_str());
    std::fprintf(stderr, "usage: halvorn [--data DIR] [--window] [--headless] [--frames N] "
                         "[--fixed-step MS] [--seed N] [--script FILE] [--capture FILE.png]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = plat::ParseOptions(argc, argv, error);
    if (!options) return Usage(error);

    std::vector<plat::InputEvent> script;
    if (!options->scriptFile.empty()) {
        std::vector<uint8_t> bytes;
        if (!plat::ReadWholeFile(options->scriptFile, bytes, &error))
            return Usage("cannot read script: " + error);
        auto parsed =
            plat::ParseScript(std::string(bytes.begin(), bytes.end()), options->scriptFile, error);
        if (!parsed) return Usage(error);
        script = std::move(*parsed);
    }
    if (!options->dataFolder.empty()) {
        std::error_code ec;
        if (!std::filesystem::is_directory(options->dataFolder, ec))
            return Usage("data folder '" + options->dataFolder + "' does not exist");
        plat::SetProgramFolder(options->dataFolder);
    }
    plat::SetRunOptions(*options);

    // The log and the tables come before anything else runs.
    try {
        InitTrajectoryService();
    } catch (const InOutError& e) {
        std::fprintf(stderr, "halvorn: %s\n", e.what());
        return 1;
    }

    std::unique_ptr<plat::TestClock> fixedClock;
    if (options->fixedStep) {
        fixedClock =
            std::make_unique<plat::TestClock>(1000, options->fixedStep, options->fixedStep);
        plat::SetClock(fixedClock.get());
    }
    plat::SetFixedSeed(options->seeded, options->seed);
    plat::SetMessageBoxesRecorded(options->headless);

    plat::Application& app = plat::App();
    app.SetScript(std::move(script));
    app.SetFrameLimit(options->frames);
    plat::SetPresenter(plat::MakePresenter(options->headless, !options->window));
    app.CaptureFrame = [](const std::string& file) { return plat::CapturePresentedFrame(file); };

    // Until the engine's start-up arrives: the display at the settings'
    // depth (16 until the settings file exists), shown from the first flip.
    // A failed stage has shown its message and posted the quit already, and
    // the stages after it do nothing.
    plat::HWND window = app.CreateWindowHandle([](plat::MSG&) {});
    TDDService& dd = DDService();
    dd.Init(window, 640, 480, 16);
    dd.SetBasePath(plat::ProgramFolder());
    dd.CreatePrimarySurfaces(1);
    dd.CreateWorkSurfaces(640, 2000);
    dd.SetActive(true);
    app.OnIdle = [](bool& done) {
        done = false;
        DDService().Flip();
    };
    app.Run();
    dd.Done();

    int status = 0;
    if (!options->captureFile.empty()) {
        if (!plat::CapturePresentedFrame(options->captureFile, &error)) {
            std::fprintf(stderr, "halvorn: %s\n", error.c_str());
            status = 1;
        }
    }
    plat::SetPresenter(nullptr);

    plat::SetClock(nullptr);
    return status;
}
