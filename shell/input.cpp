// The frame's input step: the keyboard and the mouse drive the local tank,
// the cursor, the volume slider and the keys that act anywhere (Esc, Enter,
// pause, the credits chord).
#include "platform/input.h"
#include "battle/battle.h"
#include "display/log.h"
#include "display/sound_items.h"
#include "engine/engine.h"
#include "engine/menus.h"
#include "engine/network.h"
#include "engine/sound_posting.h"
#include "shell/config.h"
#include "shell/input_states.h"
#include "shell/menu_controller.h"

#include <algorithm>
#include <string>

using namespace plat;

namespace {

// Only slot 1 of each state is replaced, so the fixed arrow and number-pad keys that the window
// puts in slots 2 and 3 of the four directions survive a rebind.
void WriteKeyBindings(TDGameEngine& E, InputComponent& In) {
    const TDKeyBindings& k = E.ActiveKeys;
    In.Keys(InputState::Up)[1] = k.Up;
    In.Keys(InputState::Down)[1] = k.Down;
    In.Keys(InputState::Left)[1] = k.Left;
    In.Keys(InputState::Right)[1] = k.Right;
    In.Keys(input_state::Fire)[1] = k.Fire;
    In.Keys(input_state::NextWeapon)[1] = k.ChangeWeapon;
    In.Keys(input_state::Pause)[1] = k.Briefing;
}

// The flags add up as bits, so Up with Right gives 1 + 8 = 9. Opposite keys both count, Up with
// Down giving 3, but each drift holds one value and the later test wins, here SnowDriftX = 1.
// Flags and drift are set even without a local tank.
void MovementAndWeapons(TDGameEngine& E, const InputStateSet& S) {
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
    // The weapon stays fixed while its projectile is active. Held digits are passed on in rising
    // order, so 2 and 4 together ask for 2 and then 4.
    if (!tank->WeaponProjectileActive()) {
        for (int32_t w = 1; w <= 5; ++w)
            if (S.Contains(input_state::Weapon(w))) tank->SelectWeapon(w);
        if (S.Contains(input_state::NextWeapon)) {
            tank->CurrentWeapon =
                static_cast<int8_t>(NextWeapon(tank->CurrentWeapon, [tank](int32_t w) {
                    return tank->HasWeapon(static_cast<uint8_t>(w));
                }));
            // Leaving weapon 5 drops the hold, as ProcessInput fires that weapon from Weapon5Held
            // and not from a button.
            if (tank->CurrentWeapon != 5) tank->Weapon5Held = false;
        }
    }
    if (tank->Health > 0) E.UpdatePlayer(static_cast<uint8_t>(E.MoveFlags));
}

// Commits at most one name, that of the first box of 1 to 6 still being edited; its editing ends
// before CommitName runs.
void Enter(TDGameEngine& E) {
    if (E.JoinSetup && E.EditBoxes[edit_box::HostAddress].Click()) E.AddressBoxClicked();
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

// Without the orders overlay the page steps back for the pause and forward on resuming, 3 to 2 to
// 3. With the overlay up, pausing leaves the page alone and resuming moves it on, 3 to 4.
void PauseKey(TDGameEngine& E) {
    if (!E.Paused) {
        if (E.OrdersOverlay)
            E.OverlayFrames = 300;
        else
            E.BriefingPage = E.BriefingPage - 1;
        E.Paused = true;
        PostPlaySound(E, sound::Pause);
        return;
    }
    E.BriefingPage = E.BriefingPage + 1;
    E.Paused = false;
    E.OverlayFrames = 0;
    E.OrdersOverlay = false;
    PostPlaySound(E, sound::EngineRun);
    PostPlaySound(E, sound::EngineIdle);
    if (TDPlayerTank* tank = LocalTank(E)) tank->EngineSoundRunning = true;
}

// Each frame the slider is held it steps and the volume is applied; the
// file is written only when the position has changed.
void VolumeSlider(TDGameEngine& E) {
    TDProgressBar& slider = E.Sliders[slider::Volume];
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

    // New bindings go in before Update, so that this frame's states are already read with them.
    if (KeysPending) {
        WriteKeyBindings(*this, in);
        KeysPending = false;
    }
    in.Update();
    const InputStateSet& s = in.States;

    // A network game drives on regardless of Paused. The pause key is handled after this step, so
    // the frame that pauses a mission still moves the tank, but the firing steps below already see
    // Paused.
    if (!GameOver && (NetGameRunning || (MissionRunning && MissionLoaded && !Paused)))
        MovementAndWeapons(*this, s);

    if (s.Contains(input_state::Esc)) GoBack();
    if (s.Contains(input_state::Enter)) Enter(*this);
    if (s.Contains(input_state::Pause) && MissionRunning) PauseKey(*this);
    if (s.Contains(input_state::Tab) && s.Contains(input_state::Alt))
        WriteLog(0, "alt+tab", LOG_OK);
    if (s.Contains(input_state::Chord1) && s.Contains(input_state::Chord2) &&
        s.Contains(input_state::Chord3))
        AuthorScreen = true;

    // 64 bits: a wild motion count must not wrap the cursor to the far side.
    CursorX = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(CursorX) + 2 * int64_t(in.Mouse.X), 1, 630));
    // Motion counts double: from 460 a count of 8 gives 476, held to 470.
    CursorY = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(CursorY) + 2 * int64_t(in.Mouse.Y), 1, 470));
    UpdateHover(CursorX, CursorY);

    in.UpdateMouse();
    const bool leftDown = in.Mouse.Buttons[0];
    const bool gameRuns = NetGameRunning || MissionRunning;

    // The aim is a map position, the cursor plus the view's corner plus 5: cursor 300 in a view at
    // 1000 aims at 1305. NetFired is set on each call, while the sound waits for TakeFired.
    if ((leftDown || s.Contains(input_state::Fire)) && gameRuns && !Paused) {
        TDPlayerTank* tank = LocalTank(*this);
        if (tank && !tank->WreckSoundPosted) {
            tank->Fire(CursorX + ViewX + 5, CursorY + ViewY + 5, ViewX, ViewY, FIRE_MAIN_GUN);
            Net.NetFired = true;
            if (tank->TakeFired()) PostPlaySound(*this, sound::MainGun);
        }
    }

    if (OptionsScreen && SoundPage && leftDown) VolumeSlider(*this);

    // No button is read here: Fire is called in every frame in which the hold and the other
    // conditions last. The aim comes from the cursor sprite's own position, not from CursorX and
    // CursorY.
    if (gameRuns && !Paused) {
        TDPlayerTank* tank = LocalTank(*this);
        if (tank && !tank->WreckSoundPosted && tank->CurrentWeapon == 5 && tank->Weapon5Held &&
            tank->HasWeapon(5) && tank->GetWeaponAmmo(5) != 0) {
            TDSprite& cursor = CursorSprite();
            tank->Fire(cursor.X + ViewX + 5, cursor.Y + ViewY + 5, ViewX, ViewY,
                       FIRE_CURRENT_WEAPON);
            if (tank->WeaponFiring()) PostPlaySound(*this, sound::Weapon5Shot);
        }
    }

    // Taken out last, since the steps above read the same set through s. The direction states are
    // left in.
    for (InputState one :
         {input_state::Fire, input_state::Esc, input_state::Pause, input_state::Alt,
          input_state::Tab, input_state::Weapon(1), input_state::Weapon(2), input_state::Weapon(3),
          input_state::Weapon(4), input_state::Weapon(5), input_state::NextWeapon})
        in.States.Remove(one);
}

// The network test and message 2 come before Drive, so they go by the tank as it stood before this
// step moved it. An idle tank sends nothing here.
void TDGameEngine::UpdatePlayer(uint8_t Flags) {
    TDPlayerTank* tank = LocalTank(*this);
    if (!tank) return;
    if (NetGameRunning && (tank->GetMoveDirection() != 0 || tank->GetTurnDirection() != 0 ||
                           tank->TurretNeedsTurn() || tank->BlastRunning))
        SendNetMessage(*this, 2);
    CheckPlayerCollisions(*this);
    tank->Drive(ViewX, ViewY, static_cast<int8_t>(Flags), Map, UnitShapes, Obstacles);
    // Pick-ups follow Drive, so they are tested after the tank has moved.
    for (int32_t item = 0; item <= 40; ++item)
        tank->PickUp(Items[item], ViewX, ViewY);
    const int32_t mines = MineCount(*this, int32_t(Mission));
    for (int32_t m = 0; m < mines; ++m) {
        tank->RadarCheck(Mines[m], ViewX, ViewY);
        tank->PickUp(Mines[m], ViewX, ViewY);
    }
}
