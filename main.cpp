// The program: parses the command line, builds the platform, creates the
// main window (which starts the engine) and runs the application loop.
#include "display/dd_service.h"
#include "display/log.h"
#include "display/tables.h"
#include "engine/engine.h"
#include "engine/net_game.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/present_headless.h"
#include "platform/present_sdl.h"
#include "platform/random.h"
#include "platform/sound_openal.h"
#include "platform/sound_recording.h"
#include "shell/main_window.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace {

int Usage(const std::string& error) {
    std::fprintf(stderr, "halvorn: %s\n", error.c_str());
    std::fprintf(stderr, "usage: halvorn [--data DIR] [--window] [--headless] [--frames N] "
                         "[--fixed-step MS] [--seed N] [--script FILE] [--capture FILE.png] [--port N] "
                         "[--paced] [--dump-state FILE]\n");
    return 2;
}

// For tests that watch a headless run from outside: the network game as this
// machine sees it, with the frame it was taken after. The file is replaced
// whole, so a reader never finds half of it.
bool WriteStateDump(const std::string& file, uint64_t frame) {
    const std::string temporary = file + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << "frame " << frame << '\n' << NetGameReport(Engine());
        if (!out.flush()) {
            out.close();
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

constexpr uint64_t kStateDumpFrames = 8; // how often the dump is brought up to date

} // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = plat::ParseOptions(argc, argv, error);
    if (!options) return Usage(error);

    std::vector<plat::InputEvent> script;
    if (!options->scriptFile.empty()) {
        std::vector<uint8_t> bytes;
        if (!plat::ReadWholeFile(options->scriptFile, bytes, error))
            return Usage("cannot read script: " + error);
        auto parsed =
            plat::ParseScript(std::string(bytes.begin(), bytes.end()), options->scriptFile, error);
        if (!parsed) return Usage(error);
        script = std::move(*parsed);
    }
    if (!options->dataFolder.empty()) {
        std::error_code ec;
        if (!std::filesystem::exists(options->dataFolder, ec))
            return Usage("data folder '" + options->dataFolder + "' does not exist");
        if (!std::filesystem::is_directory(options->dataFolder, ec))
            return Usage("data folder '" + options->dataFolder + "' is not a folder");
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
    std::shared_ptr<plat::Presenter> presenter;
    if (options->headless) {
        auto headless = std::make_shared<plat::HeadlessPresenter>();
        headless->SetPaced(options->paced);
        presenter = headless;
    } else {
        // Found out before anything starts, and said in one line: without a
        // display the game would have nowhere to show itself.
        auto sdl = std::make_shared<plat::SdlPresenter>(!options->window);
        std::string why;
        if (!sdl->Probe(why)) {
            std::fprintf(stderr,
                         "halvorn: no display could be opened (%s); --headless runs without one\n",
                         why.c_str());
            return 1;
        }
        presenter = sdl;
    }
    plat::SetPresenter(presenter);
    app.CaptureFrame = [](const std::string& file) { return plat::CapturePresentedFrame(file); };

    // Headless runs have no sound device: the recording backend keeps time
    // without one.
    std::unique_ptr<plat::SoundBackend> sound =
        options->headless ? std::make_unique<plat::RecordingSoundBackend>(false)
                          : plat::MakeOpenALSoundBackend();
    plat::Events().Install(app);
    int status = 0;
    {
        THalvorn form(app, std::move(sound), &plat::Events());
        form.FormCreate();
        if (!options->dumpStateFile.empty() && app.OnIdle) {
            auto idle = app.OnIdle;
            app.OnIdle = [&app, idle, file = options->dumpStateFile](bool& done) {
                idle(done);
                const uint64_t frame = app.Frames() + 1; // counted once this returns
                if (frame % kStateDumpFrames == 0) WriteStateDump(file, frame);
            };
        }
        app.Run();
        status = form.ExitStatus();
        if (!options->dumpStateFile.empty() && !WriteStateDump(options->dumpStateFile, app.Frames())) {
            std::fprintf(stderr, "halvorn: cannot write the state to '%s'\n",
                         options->dumpStateFile.c_str());
            if (status == 0) status = 1;
        }
    }
    if (status == 0 && app.CaptureFailed()) status = 1;
    DDService().Done();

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
