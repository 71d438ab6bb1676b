// A fresh engine over a private copy of the sample data, on a deterministic
// platform with recorded message boxes. The display service is a fresh one
// that has not been started, so its drawing steps do nothing unless a test
// starts it headless.
#pragma once
#include "display/dd_service.h"
#include "display/tables.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/present_headless.h"
#include "engine/engine.h"
#include "tests/support/fixtures.h"
#include "tools/sampledata/config.h"
#include "tools/sampledata/graphics.h"
#include "tools/sampledata/maps.h"
#include "tools/sampledata/units.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace setup_testing {

class SetupTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::BuildTablesOnce();
        // The settings, maps and start tables; the pictures only for a test
        // that starts the display.
        std::string error;
        ASSERT_TRUE(sampledata::WriteConfig(data.path(), error) &&
                    sampledata::WriteMaps(data.path(), error) &&
                    sampledata::WriteUnits(data.path(), error))
            << error;
        plat::SetProgramFolder(data.path());
        plat::SetMessageBoxesRecorded(true);
        plat::ClearRecordedMessageBoxes();
        SetDDService(dd.get());
        SetEngine(engine.get());
        E().BaseDir = data.str() + "/";
        E().WindowHandle = 1;
    }
    void TearDown() override {
        dd->Done();
        SetEngine(nullptr);
        SetDDService(nullptr);
        plat::SetPresenter(nullptr);
        plat::ClearRecordedMessageBoxes();
        plat::SetMessageBoxesRecorded(false);
    }

    TDGameEngine& E() { return *engine; }

    // Starts the display service headless at Bpp, as start-up does.
    void StartDisplay(int32_t Bpp = 16) {
        std::string error;
        ASSERT_TRUE(sampledata::WriteGraphics(data.path(), error)) << error;
        plat::SetPresenter(std::make_shared<plat::HeadlessPresenter>());
        dd->Init(1, 640, 480, Bpp);
        dd->SetBasePath(E().BaseDir);
        dd->CreatePrimarySurfaces(1);
        dd->CreateWorkSurfaces(640, 2000);
    }

    // Writes a start table over the sample one of `Name` ("units05.dat").
    void WriteTable(const std::string& Name, const sampledata::UnitsTable& T) {
        WriteBytes(Name, sampledata::EncodeUnits(T));
    }
    void WriteBytes(const std::string& Name, const std::vector<uint8_t>& Bytes) {
        std::ofstream out(data.path() / "CONFIG" / Name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(Bytes.data()), std::streamsize(Bytes.size()));
    }
    // The messages queued now, taken off the queue in order.
    std::vector<plat::MSG> TakeQueue() {
        std::vector<plat::MSG> out;
        plat::Application& app = platform.app;
        auto previous = app.OnMessage;
        app.OnMessage = [&out](plat::MSG& m) {
            out.push_back(m);
            return true;
        };
        while (app.Pending() > 0)
            app.ProcessMessages();
        app.OnMessage = previous;
        return out;
    }

    std::filesystem::path ConfigFile(const std::string& Name) const {
        return data.path() / "CONFIG" / Name;
    }

    testing_support::DeterministicPlatform platform;
    testing_support::TempDir data;
    std::unique_ptr<TDDService> dd = std::make_unique<TDDService>();
    std::unique_ptr<TDGameEngine> engine = std::make_unique<TDGameEngine>();
};

} // namespace setup_testing
