// The frame's input step: the keyboard and the mouse drive the local tank,
// the cursor, the volume slider and the keys that act anywhere (Esc, Enter,
// pause, the credits chord).
#include "platform/input.h"
#include "display/log.h"
#include "shell/config.h"
#include "shell/engine.h"
#include "shell/menu_controller.h"

#include <algorithm>
#include <string>

using namespace plat;

namespace {

void PlaySound(TDGameEngine& E, WPARAM Item) {
    PostMessage(E.WindowHandle, WM_PLAYSOUND, Item, 0);
}

constexpr InputState kEnter = InputButton(28);
constexpr InputState kPause = InputButton(31);
constexpr InputState kEsc = InputButton(32);
constexpr InputState kFire = InputButton(22);
constexpr InputState kNextWeapon = InputButton(11);

void WriteKeyBindings(TDGameEngine& E, InputComponent& In) {
    const TDKeyBindings& k = E.ActiveKeys;
    In.Keys(InputState::Up)[1] = k.Up;
    In.Keys(InputState::Down)[1] = k.Down;
    In.Keys(InputState::Left)[1] = k.Left;
    In.Keys(InputState::Right)[1] = k.Right;
    In.Keys(kFire)[1] = k.Fire;
    In.Keys(kNextWeapon)[1] = k.ChangeWeapon;
    In.Keys(kPause)[1] = k.Briefing;
}

void MovementAndWeapons(TDGameEngine& E, const InputStateSet& S) {
    const TDControllerLinks& L = ControllerLinks();
    E.MoveFlags = 0;
    E.SnowDriftX = 0;
    E.SnowDriftY = 0;
    if (S.Contains(InputState::Up)) {
        E.MoveFlags += 1;
        E.SnowDriftX = -1;
    }
    if (S.Contains(InputState::Down)) {
        E.MoveFlags += 2;
        E.SnowDriftX = 1;
    }
    if (S.Contains(InputState::Left)) {
        E.MoveFlags += 4;
        E.SnowDriftY = -1;
    }
    if (S.Contains(InputState::Right)) {
        E.MoveFlags += 8;
        E.SnowDriftY = 1;
    }
    TDPlayerTank* tank = LocalTank(E);
    if (!tank) return;
    if (!AskLink<bool>(L.WeaponProjectileActive, "WeaponProjectileActive", E)) {
        for (int32_t w = 1; w <= 5; ++w)
            if (S.Contains(InputButton(w + 2)))
                AskLink<void, int32_t>(L.SelectWeapon, "SelectWeapon", E, w);
        if (S.Contains(kNextWeapon)) {
            tank->CurrentWeapon =
                static_cast<int8_t>(NextWeapon(tank->CurrentWeapon, [&E, &L](int32_t w) {
                    return AskLink<bool, int32_t>(L.HasWeapon, "HasWeapon", E, w);
                }));
            if (tank->CurrentWeapon != 5) tank->Weapon5Held = false;
        }
    }
    if (tank->Health > 0) E.UpdatePlayer(static_cast<uint8_t>(E.MoveFlags));
}

void Enter(TDGameEngine& E) {
    if (E.JoinSetup && E.EditBoxes[7].Click()) E.AddressBoxClicked();
    if (E.PlayerSelect) {
        for (int32_t k = 1; k <= 6; ++k) {
            TDEditBox& box = E.EditBoxes[k];
            if (!box.Editing) continue;
            box.SetEditing(false);
            box.SetCommitted(true);
            E.CommitName(k, false);
            break;
        }
    }
}

void PauseKey(TDGameEngine& E) {
    if (!E.Paused) {
        if (E.OrdersOverlay)
            E.OverlayFrames = 300;
        else
            E.BriefingPage = E.BriefingPage - 1;
        E.Paused = true;
        PlaySound(E, 32);
        return;
    }
    E.BriefingPage = E.BriefingPage + 1;
    E.Paused = false;
    E.OverlayFrames = 0;
    E.OrdersOverlay = false;
    PlaySound(E, 13);
    PlaySound(E, 5);
    if (TDPlayerTank* tank = LocalTank(E)) tank->EngineSoundRunning = true;
}

// Each frame the slider is held it steps and the volume is applied; the
// file is written only when the position has changed.
void VolumeSlider(TDGameEngine& E) {
    TDProgressBar& slider = E.Sliders[1];
    slider.Step();
    E.ApplyVolume();
    const std::string position = std::to_string(slider.Position);
    if (ConfigList.Value("volume") == position) return;
    ConfigList.SetValue("volume", position);
    SaveConfig(ConfigList, E.BaseDir);
}

} // namespace

void TDGameEngine::ProcessInput() {
    if (!Input) return;
    InputComponent& in = *Input;
    const TDControllerLinks& L = ControllerLinks();

    if (KeysPending) {
        WriteKeyBindings(*this, in);
        KeysPending = false;
    }
    in.Update();
    const InputStateSet& s = in.States;

    if (!GameOver && (NetGameRunning || (MissionRunning && MissionLoaded && !Paused)))
        MovementAndWeapons(*this, s);

    if (s.Contains(kEsc)) GoBack();
    if (s.Contains(kEnter)) Enter(*this);
    if (s.Contains(kPause) && MissionRunning) PauseKey(*this);
    if (s.Contains(InputButton(29)) && s.Contains(InputButton(30))) WriteLog(0, "alt+tab", LOG_OK);
    if (s.Contains(InputButton(21)) && s.Contains(InputButton(23)) && s.Contains(InputButton(24)))
        AuthorScreen = true;

    // 64 bits: a wild motion count must not wrap the cursor to the far side.
    CursorX = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(CursorX) + 2 * int64_t(in.Mouse.X), 1, 630));
    CursorY = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(CursorY) + 2 * int64_t(in.Mouse.Y), 1, 470));
    UpdateHover(CursorX, CursorY);

    in.UpdateMouse();
    const bool leftDown = in.Mouse.Buttons[0];
    const bool gameRuns = NetGameRunning || MissionRunning;

    if ((leftDown || s.Contains(kFire)) && gameRuns && !Paused) {
        TDPlayerTank* tank = LocalTank(*this);
        if (tank && !tank->WreckSoundPosted) {
            AskLink<void, int32_t, int32_t, int32_t>(L.Fire, "Fire", *this, CursorX + ViewX + 5,
                                                     CursorY + ViewY + 5, 0);
            Net.NetFired = true;
            if (AskLink<bool>(L.TakeFired, "TakeFired", *this)) PlaySound(*this, 0);
        }
    }

    if (OptionsScreen && SoundPage && leftDown) VolumeSlider(*this);

    if (gameRuns && !Paused) {
        TDPlayerTank* tank = LocalTank(*this);
        if (tank && !tank->WreckSoundPosted && tank->CurrentWeapon == 5 && tank->Weapon5Held &&
            AskLink<bool, int32_t>(L.HasWeapon, "HasWeapon", *this, 5) &&
            AskLink<int32_t, int32_t>(L.GetWeaponAmmo, "GetWeaponAmmo", *this, 5) != 0) {
            TDSprite& cursor = CursorSprite();
            AskLink<void, int32_t, int32_t, int32_t>(L.Fire, "Fire", *this, cursor.X + ViewX + 5,
                                                     cursor.Y + ViewY + 5, 1);
            if (AskLink<bool>(L.WeaponFiring, "WeaponFiring", *this)) PlaySound(*this, 37);
        }
    }

    for (InputState one :
         {kFire, kEsc, kPause, InputButton(30), InputButton(29), InputButton(3), InputButton(4),
          InputButton(5), InputButton(6), InputButton(7), kNextWeapon})
        in.States.Remove(one);
}

void TDGameEngine::UpdatePlayer(uint8_t Flags) {
    const TDControllerLinks& L = ControllerLinks();
    TDPlayerTank* tank = LocalTank(*this);
    if (NetGameRunning &&
        (AskLink<bool>(L.TankInMotion, "TankInMotion", *this) || (tank && tank->BlastRunning)))
        AskLink<void, int32_t>(L.SendNetMessage, "SendNetMessage", *this, 2);
    AskLink<void>(L.CheckPlayerCollisions, "CheckPlayerCollisions", *this);
    AskLink<void, uint8_t>(L.Drive, "Drive", *this, Flags);
    for (int32_t item = 0; item <= 40; ++item)
        AskLink<void, int32_t>(L.PickUpItem, "PickUpItem", *this, item);
    const int32_t mines =
        AskLink<int32_t, int32_t>(L.MineCount, "MineCount", *this, int32_t(Mission));
    for (int32_t m = 0; m < mines; ++m) {
        AskLink<void, int32_t>(L.RadarCheck, "RadarCheck", *this, m);
        AskLink<void, int32_t>(L.PickUpMine, "PickUpMine", *this, m);
    }
}
