#include "shell/main_window.h"

#include "display/dd_service.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "platform/clock.h"
#include "platform/event_pump.h"
#include "platform/files.h"
#include "platform/form.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/options.h"
#include "platform/random.h"
#include "shell/input_states.h"

#include <algorithm>

using namespace plat;

namespace {

constexpr LPARAM kAltDown = LPARAM(1) << 29;

bool IsEngineSound(WPARAM Item) {
    return Item == sound::Engine4 || Item == sound::EngineIdle || Item == sound::EngineStart ||
           Item == sound::EngineRun;
}

bool InNameSet(uint8_t C) {
    return C == 8 || C == ' ' || (C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') ||
           (C >= 'a' && C <= 'z') || C >= 192;
}

bool InAddressSet(uint8_t C) {
    return InNameSet(C) || C == '.';
}

void SetSlots(InputComponent& Input, InputState State, int32_t Slot1, int32_t Slot2 = 0,
              int32_t Slot3 = 0) {
    KeySlots& slots = Input.Keys(State);
    slots[1] = Slot1;
    slots[2] = Slot2;
    slots[3] = Slot3;
}

} // namespace

THalvorn::THalvorn(Application& App, std::unique_ptr<SoundBackend> Backend, EventPump* Pump)
    : GDXSound(std::move(Backend)), GDXWave(GDXSound), Sockets(App), App_(App), Pump_(Pump) {
    NetPort = RunOptions().port;
    Handle_ = App_.CreateWindowHandle([this](MSG& Msg) {
        try {
            WndProc(Msg);
        } catch (const std::exception& e) {
            ReportFault("Обработка сообщения", e.what());
        }
    });
    Sockets.Install();
    // The stored settings give the four direction states their keys; the
    // start-up writes the rest.
    SetSlots(GDXInput, InputState::Up, 75, 38, 104);
    SetSlots(GDXInput, InputState::Down, 74, 40, 98);
    SetSlots(GDXInput, InputState::Left, 72, 37, 100);
    SetSlots(GDXInput, InputState::Right, 76, 39, 102);
    MainForm().Caption = Caption;
    if (Pump_) {
        Pump_->SetMainWindow(Handle_);
        Pump_->SetInput(&GDXInput);
    }
}

THalvorn::~THalvorn() {
    FormDestroy();
    try {
        EndFaultRun();
    } catch (const std::exception&) {
        // The log is gone; nothing more can be said.
    }
    if (Pump_) {
        Pump_->SetInput(nullptr);
        Pump_->SetMainWindow(0);
    }
    App_.OnMessage = nullptr;
    App_.DestroyWindowHandle(Handle_);
    if (Engine().SoundComponent == &GDXSound) {
        // The movie player plays through the window's sound component, so
        // it goes before the component does.
        Engine().Movie.reset();
        Engine().SoundComponent = nullptr;
    }
    if (Engine().Input == &GDXInput) Engine().Input = nullptr;
}

void THalvorn::FormCreate() {
    Randomize();
    AppPath = ProgramFolder();
    std::string error;
    std::vector<std::string> damaged;
    if (!GDXWave.LoadFromFile(AppPath + "data\\sfx\\sfx.dat", error, &damaged))
        WriteLog(0, "Загрузка звукового банка : " + error, LOG_FAIL);
    for (const std::string& line : damaged)
        WriteLog(0, "Загрузка звукового банка : " + line, LOG_FAIL);
    InitGame();
}

void THalvorn::InitGame() {
    FormSettings& form = MainForm();
    form.CursorHidden = true;
    form.Borderless = true;
    WindowRegion = Rect(0, 0, 640, 480);
    form.Region = WindowRegion;
    form.Maximized = true;

    TDGameEngine& engine = Engine();
    engine.SoundComponent = &GDXSound;
    try {
        engine.Init(Handle_, AppPath);
    } catch (const TDStartupError& e) {
        // Nothing of the window's loop is installed: the program ends at the
        // quit message with the reason shown and logged.
        WriteLog(0, e.what(), LOG_FAIL);
        ShowMessageBox(kMessageCaption, e.what());
        ExitStatus_ = 1;
        App_.PostMessage(0, WM_QUIT);
        return;
    } catch (const std::exception& e) {
        // Any other fault of the start-up ends the run the same way; the log
        // itself may be the fault, so the message box does not depend on it.
        try {
            WriteLog(0, std::string("Стартовая инициализация : ") + e.what(), LOG_FAIL);
        } catch (const std::exception&) {
        }
        ShowMessageBox(kMessageCaption, e.what());
        ExitStatus_ = 1;
        App_.PostMessage(0, WM_QUIT);
        return;
    }
    // A display stage that failed has shown its message and posted the quit;
    // the run then ends unsuccessfully, as for an unusable setting.
    if (!DDService().DDraw) ExitStatus_ = 1;
    SyncSound();
    engine.ApplyVolume();
    engine.SetViewPosition(0, 0);
    App_.OnMessage = [this](MSG& Msg) {
        try {
            return AppMessage(Msg);
        } catch (const std::exception& e) {
            ReportFault("Обработка команды", e.what());
            return true;
        }
    };

    for (int w = 1; w <= 5; ++w) {
        const int32_t digit = '0' + w;
        SetSlots(GDXInput, input_state::Weapon(w), digit, digit, digit);
    }
    SetSlots(GDXInput, input_state::NextWeapon, 69);
    SetSlots(GDXInput, input_state::Fire, 0);
    SetSlots(GDXInput, input_state::Enter, VK_RETURN);
    SetSlots(GDXInput, input_state::Tab, VK_TAB);
    SetSlots(GDXInput, input_state::Alt, VK_MENU);
    SetSlots(GDXInput, input_state::Pause, VK_SPACE);
    SetSlots(GDXInput, input_state::Esc, VK_ESCAPE);
    SetSlots(GDXInput, input_state::Chord1, kCreditsChordKeys[0]);
    SetSlots(GDXInput, input_state::Chord2, kCreditsChordKeys[1]);
    SetSlots(GDXInput, input_state::Chord3, kCreditsChordKeys[2]);

    engine.SetInput(&GDXInput);
    // Last, so that no frame runs before the start-up is complete.
    App_.OnIdle = [this](bool& Done) { AppIdle(Done); };
}

void THalvorn::AppIdle(bool& Done) {
    if (!App_.Active()) return;
    TDGameEngine& engine = Engine();
    Done = engine.GetIdleDone();
    SyncSound();
    try {
        ServiceNetwork();
        engine.RunFrame();
    } catch (const TDNetGameError& e) {
        // The network game's own faults end the frame, not the game, and
        // are no fault of the program's.
        ReportFault("Сетевая игра", e.what(), false);
        return;
    } catch (const std::exception& e) {
        // The frame ends here; the next one runs as usual.
        ReportFault("Кадр остановлен", e.what());
        return;
    }
    try {
        EndFaultRun();
    } catch (const std::exception& e) {
        ReportFault("Кадр остановлен", e.what());
    }
}

void THalvorn::ReportFault(const std::string& Where, const std::string& What, bool Failure) {
    // The run goes on, but it did not go as it should have.
    if (Failure) ExitStatus_ = 1;
    const std::string text = Where + " : " + What;
    if (text == FaultText_) {
        ++FaultRepeats_;
        return;
    }
    try {
        EndFaultRun();
        WriteLog(0, text, LOG_FAIL);
    } catch (const std::exception&) {
        // The log cannot be written; the message box still tells the player.
    }
    FaultText_ = text;
    FaultRepeats_ = 1;
    // A message box holds the game until it is closed: each fault once.
    if (FaultsShown_.insert(text).second) ShowMessageBox(kMessageCaption, What);
}

void THalvorn::EndFaultRun() {
    const uint64_t repeats = FaultRepeats_;
    const std::string text = FaultText_;
    FaultText_.clear();
    FaultRepeats_ = 0;
    if (repeats > 1)
        WriteLog(0, text + " (" + std::to_string(repeats) + " раз подряд)", LOG_FAIL);
}

void THalvorn::SyncSound() {
    TDGameEngine& engine = Engine();
    if (engine.SoundOn && !GDXSound.Initialized()) {
        // A device that would not open is tried again now and then, not in
        // every frame; the failure is said once.
        const uint32_t now = GetTickCount();
        if (!SoundTried_ || now - SoundTriedAt_ >= kSoundRetryMs) {
            SoundTried_ = true;
            SoundTriedAt_ = now;
            std::string error;
            if (!GDXSound.Initialize(&error)) {
                if (!SoundFailureReported_)
                    WriteLog(0, "Инициализация звука : " + error, LOG_FAIL);
                SoundFailureReported_ = true;
            }
        }
    } else if (!engine.SoundOn && GDXSound.Initialized()) {
        GDXSound.Finalize();
    }
    // Switching the sound on again tries the device at once.
    if (!engine.SoundOn) SoundTried_ = false;
    WaveItem* alarm = GDXWave.Find(sound::Alarm);
    if (alarm) {
        if (engine.LoopSound6Off) {
            if (alarm->Looped()) alarm->SetLooped(false);
        } else if (!alarm->Looped()) {
            alarm->SetLooped(true);
        }
    }
    if (engine.GameOver) {
        if (WaveItem* idle = GDXWave.Find(sound::EngineIdle)) idle->Stop();
        if (alarm && alarm->Looped()) alarm->SetLooped(false);
    }
}

bool THalvorn::AppMessage(MSG& Msg) {
    TDGameEngine& engine = Engine();
    if (SocketMessage(Msg)) return true;
    switch (Msg.message) {
    case WM_PLAYSOUND: {
        WaveItem* item = GDXWave.Find(Msg.wParam);
        if (!item || (IsEngineSound(Msg.wParam) && !engine.EngineSoundOn)) return true;
        // The frame loop never waits for a sound: a sound asked for with a
        // wait starts only when it is not still playing, so that one posted
        // every frame plays through instead of starting over and over.
        const bool wait = Msg.lParam != 0 && Msg.wParam != sound::EngineRun;
        if (wait && item->Playing()) return true;
        item->Play(false);
        return true;
    }
    case WM_STOPSOUND:
        if (WaveItem* item = GDXWave.Find(Msg.wParam)) item->Stop();
        return true;
    case WM_SOUNDPITCH:
        if (engine.EngineSoundOn)
            if (WaveItem* item = GDXWave.Find(Msg.wParam)) item->SetFrequency(Msg.lParam);
        return true;
    case WM_SETVOLUME: {
        const int64_t level = std::clamp<int64_t>(static_cast<intptr_t>(Msg.wParam), 0, 100);
        const int32_t volume = static_cast<int32_t>((100 - level) * -20);
        for (WaveItem& item : GDXWave)
            item.SetVolume(volume);
        GDXSound.SetPrimaryVolume(volume);
        return true;
    }
    case WM_STARTSERVER:
        StartServer();
        return false;
    case WM_SERVERSEND:
        SendToOthers(engine.GetSendBuffer().data(), engine.GetSendLength());
        return true;
    case WM_STOPSERVER:
        StopServer();
        return false;
    case WM_STARTCLIENT:
        StartClient(engine.GetHostAddress());
        return false;
    case WM_CLIENTSEND:
        SendToServer(engine.GetSendBuffer().data(), engine.GetSendLength());
        return true;
    case WM_STOPCLIENT:
        StopClient();
        return false;
    case WM_LBUTTONDOWN:
        engine.MouseClick(0);
        return true;
    case WM_RBUTTONDOWN:
        engine.MouseClick(1);
        return false;
    case WM_SIZE:
        if (Msg.wParam == SIZE_MINIMIZED) WriteLog(0, "minimizedMSG", LOG_OK);
        return false;
    default:
        return false;
    }
}

void THalvorn::ApplyKeyConfig(TDKeyBindings Keys) {
    GDXInput.Keys(InputState::Up)[1] = Keys.Up;
    GDXInput.Keys(InputState::Down)[1] = Keys.Down;
    GDXInput.Keys(InputState::Left)[1] = Keys.Left;
    GDXInput.Keys(InputState::Right)[1] = Keys.Right;
    GDXInput.Keys(input_state::Pause)[1] = Keys.Briefing;
}

void THalvorn::FormKeyDown(uint16_t Key, bool AltDown) {
    TDGameEngine& engine = Engine();
    if (engine.IsWaitingForKey()) {
        engine.AssignKey(Key);
        ApplyKeyConfig(engine.GetKeyBindings());
        engine.StopWaitingForKey();
    }
    if (AltDown && Key == VK_TAB) WriteLog(0, "alt+tab", LOG_OK);
}

void THalvorn::FormKeyPress(char Ch) {
    TDGameEngine& engine = Engine();
    const uint8_t c = static_cast<uint8_t>(Ch);
    if (engine.NameEntryActive && InNameSet(c)) engine.EditNameKey(Ch);
    if (engine.AddressEntryActive && InAddressSet(c)) engine.EditAddressKey(Ch);
}

void THalvorn::FormMouseUp(int32_t Button) {
    if (Button == 1) Engine().ReleaseRightButton();
}

void THalvorn::ApplicationEvents1Deactivate() {
    WriteLog(0, "deactivated", LOG_OK);
}

void THalvorn::FormDestroy() {
    App_.OnIdle = nullptr;
}

void THalvorn::WndProc(MSG& Msg) {
    switch (Msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        FormKeyDown(static_cast<uint16_t>(Msg.wParam), (Msg.lParam & kAltDown) != 0);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        FormKeyUp();
        break;
    case WM_CHAR:
        FormKeyPress(static_cast<char>(Msg.wParam));
        break;
    case WM_LBUTTONUP:
        FormMouseUp(0);
        break;
    case WM_RBUTTONUP:
        FormMouseUp(1);
        break;
    case WM_ACTIVATEAPP:
        if (Msg.wParam == 0) ApplicationEvents1Deactivate();
        break;
    default:
        break;
    }
}
