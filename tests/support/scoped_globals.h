// Every global a test can swap, put back to the program's own for the
// lifetime of one object: on entry (so a test starts clean whatever ran
// before it) and on exit. A fixture holds one as its first member. A new
// swappable global is added here, once; the layers a test cannot see (it does
// not link them) are left out by their headers being out of its reach.
#pragma once
#include "display/dd_service.h"
#include "display/log.h"
#include "platform/app.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/msgbox.h"
#include "platform/random.h"
#include "platform/sound.h"

#include <filesystem>
#include <string>

#if __has_include("engine/engine.h")
#include "engine/engine.h"
#endif
#if __has_include("shell/config.h")
#include "shell/config.h"
#endif
#ifdef HALVORN_BATTLE_RECORDER
#include "tests/support/battle_recorder.h"
#endif
#ifdef HALVORN_RECOVERY_RECORDER
#include "tests/support/recovery_recorder.h"
#endif

namespace testing_support {

class ScopedGlobals {
public:
    ScopedGlobals() : folder_(plat::ProgramFolder()) { Reset(); }
    ~ScopedGlobals() {
        Reset();
        plat::SetProgramFolder(folder_);
    }
    ScopedGlobals(const ScopedGlobals&) = delete;
    ScopedGlobals& operator=(const ScopedGlobals&) = delete;

    static void Reset() {
        // platform
        plat::SetClock(nullptr);
        plat::SetRandomSource(nullptr);
        plat::SetFixedSeed(false, 0);
        plat::SetApp(nullptr);
        plat::SetPresenter(nullptr);
        plat::SetSoundBackendFactory(nullptr);
        plat::SetMessageBoxesRecorded(false);
        plat::ClearRecordedMessageBoxes();
        // display
        SetDDService(nullptr);
        SetLogFolder("");
#if __has_include("engine/engine.h")
        SetEngine(nullptr);
        SetEngineStepObserver(nullptr);
#endif
#if __has_include("shell/config.h")
        ConfigList = TDConfigList{};
#endif
#ifdef HALVORN_BATTLE_RECORDER
        battle_testing::Reset();
#endif
#ifdef HALVORN_RECOVERY_RECORDER
        recovery_testing::Replaced() = {};
#endif
    }

private:
    std::filesystem::path folder_;
};

} // namespace testing_support
