// The one fixture that puts every swappable global back.
#include "tests/support/scoped_globals.h"

#include <gtest/gtest.h>

namespace {

TEST(ScopedGlobals, PutsEverySwappedGlobalBack) {
    TDGameEngine engine;
    TDDService dd;
    plat::TestClock clock(5000, 0, 1);
    // Read before the swap, so the last folder check compares against the real starting value.
    const std::string folder = plat::ProgramFolder();
    bool observed = false;
    {
        // Built before the first swap and destroyed at the inner closing brace, while engine, dd
        // and clock are still alive for the address checks below.
        testing_support::ScopedGlobals globals;
        SetEngine(&engine);
        SetDDService(&dd);
        SetEngineStepObserver([&observed](std::string_view) { observed = true; });
        plat::SetClock(&clock);
        plat::SetMessageBoxesRecorded(true);
        plat::ShowMessageBox("caption", "text");
        plat::SetProgramFolder("/tmp/elsewhere");
        ConfigList.SetValue("sound", "1");
        battle_testing::Battle().Calls.push_back("DrawScene");
    }
    EXPECT_NE(&Engine(), &engine);
    EXPECT_NE(&DDService(), &dd);
    // The observer holds a reference to a local, so a step noted after the scope must no longer
    // reach it.
    NoteEngineStep("after");
    EXPECT_FALSE(observed);
    EXPECT_NE(plat::GetTickCount(), 5000u);
    EXPECT_TRUE(plat::RecordedMessageBoxes().empty());
    EXPECT_EQ(plat::ProgramFolder(), folder);
    EXPECT_EQ(ConfigList.Value("sound"), "");
    EXPECT_TRUE(battle_testing::Battle().Calls.empty());
}

} // namespace
