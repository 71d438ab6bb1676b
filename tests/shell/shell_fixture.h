// A fresh engine, display service and application over a private copy of the
// sample data, with a headless presenter and recorded message boxes.
#pragma once
#include "display/dd_service.h"
#include "engine/engine.h"
#include "platform/app.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "shell/config.h"
#include "shell/frame.h"
#include "shell/menu_controller.h"
#include "shell/profiles.h"
#include "tests/support/battle_recorder.h"
#include "tests/support/fixtures.h"
#include "tests/support/scoped_globals.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace shell_testing {

// Members are destroyed in reverse order of declaration, so engine and dd go before the temporary
// folder, the platform and the globals.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::BuildTablesOnce();
        // Tests write configuration and other files into this copy, which leaves the shared sample
        // data unchanged.
        std::filesystem::copy(testing_support::SampleData(), data.path(),
                              std::filesystem::copy_options::recursive);
        folder = data.str() + "/";
        plat::SetProgramFolder(data.path());
        presenter = std::make_shared<plat::HeadlessPresenter>();
        plat::SetPresenter(presenter);
        plat::SetMessageBoxesRecorded(true);
        plat::ClearRecordedMessageBoxes();
        SetDDService(dd.get());
        SetEngine(engine.get());
        // The view is copied into an owned string, because the caller's text may not outlive the
        // call.
        SetEngineStepObserver([this](std::string_view s) { steps.emplace_back(s); });
    }
    void TearDown() override { dd->Done(); }

    // Acts as a restart of the program: engine, service, configuration and steps start anew, while
    // the data folder, presenter and recorded boxes stay. Each global is repointed straight after
    // its assignment, which destroys the old object.
    void FreshEngine() {
        dd->Done();
        dd = std::make_unique<TDDService>();
        SetDDService(dd.get());
        engine = std::make_unique<TDGameEngine>();
        SetEngine(engine.get());
        ConfigList = TDConfigList{};
        steps.clear();
    }

    // CONFIG must already exist in the copy, since a stream creates no folders. The temporary
    // stream closes at the end of the statement, so the file is complete on return.
    void WriteConfig(const std::string& text) {
        std::ofstream(data.path() / "CONFIG" / "config.ini", std::ios::binary) << text;
    }

    // The messages queued now, taken off the queue in order.
    std::vector<plat::MSG> TakeQueue() {
        std::vector<plat::MSG> out;
        plat::Application& app = platform.app;
        // The handler is replaced for one ProcessMessages call only. It captures the local vector
        // by reference, so the previous handler has to be back before the return.
        auto previous = app.OnMessage;
        app.OnMessage = [&out](plat::MSG& m) {
            out.push_back(m);
            return true;
        };
        app.ProcessMessages();
        app.OnMessage = previous;
        return out;
    }

    testing_support::ScopedGlobals globals; // first: put back last
    testing_support::DeterministicPlatform platform;
    testing_support::TempDir data;
    std::string folder;
    std::shared_ptr<plat::HeadlessPresenter> presenter;
    std::unique_ptr<TDDService> dd = std::make_unique<TDDService>();
    std::unique_ptr<TDGameEngine> engine = std::make_unique<TDGameEngine>();
    std::vector<std::string> steps;
};

} // namespace shell_testing
