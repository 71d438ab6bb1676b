// The main window: it owns the components that talk to the platform for the
// engine (sound, wave list, input), starts the engine, turns the
// application's idle time into the game loop and carries out the commands
// the engine and the units post to the main thread.
#pragma once
#include "platform/app.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/types.h"

#include <memory>
#include <set>
#include <string>

namespace plat {
class EventPump;
}
struct TDKeyBindings;

// The three fixed keys that, held together, open the hidden credits screen:
// Insert, Home and End, which have no name on the controls page and so are
// not offered for any binding.
constexpr int32_t kCreditsChordKeys[3] = {45, 36, 35};

class THalvorn {
public:
    static constexpr const char* Caption = "halvorn v1.xx";

    // The sound component plays through `backend` (none: the platform's
    // default). The event pump, when given, feeds this window's input
    // component and addresses its messages to this window.
    explicit THalvorn(plat::Application& App, std::unique_ptr<plat::SoundBackend> Backend = nullptr,
                      plat::EventPump* Pump = nullptr);
    ~THalvorn();
    THalvorn(const THalvorn&) = delete;
    THalvorn& operator=(const THalvorn&) = delete;

    // The window's creation: the whole start-up.
    void FormCreate();
    void InitGame();
    void AppIdle(bool& Done);
    bool AppMessage(plat::MSG& Msg);
    void SyncSound();
    void ApplyKeyConfig(TDKeyBindings Keys);
    void FormKeyDown(uint16_t Key, bool AltDown);
    void FormKeyPress(char Ch);
    void FormKeyUp() {}
    void FormMouseUp(int32_t Button);
    void ApplicationEvents1Deactivate();
    void FormDestroy();

    // The socket operations; they come with the network game.
    void StartServer();
    void StopServer();
    void StartClient(const std::string& Address);
    void StopClient();
    void SendToOthers(const uint8_t* Buffer, int32_t Length, const std::string& ExceptAddress);
    void SendToServer(const uint8_t* Buffer, int32_t Length);

    plat::HWND Handle() const { return Handle_; }
    // 0, or 1 once the start-up has failed and the program must end.
    int ExitStatus() const { return ExitStatus_; }

    plat::SoundComponent GDXSound;
    plat::WaveList GDXWave;
    plat::InputComponent GDXInput;

private:
    void WndProc(plat::MSG& Msg);
    // A fault met in a frame or a handler: logged, shown the first time its
    // text is met, and the program goes on. A fault that comes back frame
    // after frame is logged once more, with its count, when its run ends.
    void ReportFault(const std::string& Where, const std::string& What);
    void EndFaultRun();
    // The sound device is tried again at most this often while it will not open.
    static constexpr uint32_t kSoundRetryMs = 5000;

    plat::Application& App_;
    plat::EventPump* Pump_;
    plat::HWND Handle_ = 0;
    int ExitStatus_ = 0;
    bool SoundFailureReported_ = false;
    bool SoundTried_ = false;
    uint32_t SoundTriedAt_ = 0;
    std::string FaultText_;
    uint64_t FaultRepeats_ = 0;
    std::set<std::string> FaultsShown_;

    std::string AppPath;
    plat::TRect WindowRegion{};
};
