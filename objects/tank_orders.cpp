/*
 * Stores orders and carries them out each frame. SetOrder hands target points to the hull and
 * turret; Update then drives the parts by the stored order and turret mode, seats the turret,
 * advances the shots and finally brings the parts to their screen positions. The order stays in
 * force until another replaces it.
 */
#include "objects/tank.h"

namespace {

// Where each type's turret sits on its hull, from the hull centre.
const TPoint kTurretSeat[9] = {{0, -2}, {0, -2}, {0, -2}, {0, -4}, {0, 0},
                               {0, 0},  {0, 0},  {2, -2}, {0, -3}};

// Driving modes of TDGameObjectPart::DriveToTarget.
constexpr uint8_t kTurnOnly = 0;
constexpr uint8_t kDrive = 1;
constexpr uint8_t kDriveSteady = 2;

} // namespace

void TDTank::SetOrder(int32_t X, int32_t Y, uint8_t AOrder, uint8_t ATurretMode) {
    Order = AOrder;
    TurretMode = ATurretMode;
    // A dead tank still records the order and mode, but its parts keep their old targets.
    if (!Alive) return;
    // The player's turret follows the mouse, never an order.
    const bool turretTakesOrders = TankType >= 1 && TankType <= 8;
    switch (AOrder) {
    case 0:
    case 3:
        Hull.SetTarget(X, Y);
        if (turretTakesOrders) Turret.SetTarget(X, Y);
        break;
    case 1:
    case 4:
        // The hull keeps its earlier target, and under order 1 Update goes on driving it there
        // while the turret aims elsewhere.
        if (turretTakesOrders) Turret.SetTarget(X, Y);
        break;
    case 2:
        Hull.SetTarget(X, Y);
        break;
    default:
        break;
    }
}

void TDTank::SteerTurretByMode(int32_t CamX, int32_t CamY, const TDMapLayout& Map) {
    switch (TurretMode) {
    case 0:
        Turret.DriveToTarget(CamX, CamY, Map, kTurnOnly);
        break;
    case 1:
        Turret.DriveToTarget(CamX, CamY, Map, kDrive);
        break;
    case 2:
        // Mode 2 ignores the turret's target point and swings it back in line with the hull.
        if (Turret.Angle != Hull.Angle) {
            Turret.SetTargetAngle(Hull.Angle);
            Turret.TurnToTargetAngle();
        }
        break;
    default:
        break;
    }
}

void TDTank::Update(int32_t CamX, int32_t CamY, const TDMapLayout& Map) {
    if (Alive) {
        // Tanks that drive in from beyond the edge would be caught by the
        // map's outline polygons; they ignore them until well inside, and let
        // go of them again once well outside.
        const int32_t x = Hull.X, y = Hull.Y;
        // The gap between the two limits stops the check from flickering: at x = 50 a tank keeps
        // whichever state it had.
        if (!Hull.MapCheck) {
            if (x >= 100 && x <= 1900 && y >= 100 && y <= 1900) Hull.MapCheck = true;
        } else if (x <= -10 || y <= -10 || x >= 2010 || y >= 2010) {
            Hull.MapCheck = false;
        }

        const uint8_t driveMode = TankType == 8 ? kDriveSteady : kDrive;
        const bool turretTakesOrders = TankType >= 1 && TankType <= 8;
        switch (Order) {
        case 0:
        case 1:
            Hull.DriveToTarget(CamX, CamY, Map, driveMode);
            if (turretTakesOrders) SteerTurretByMode(CamX, CamY, Map);
            if (TankType <= 8) {
                // Seated after both parts have moved, since the hull's drive would otherwise leave
                // the turret behind. A type 7 hull at (500, 300) puts it at (502, 298).
                const TPoint seat = kTurretSeat[TankType];
                Turret.SetPosition(Hull.X + seat.X, Hull.Y + seat.Y, CamX, CamY);
            }
            // Orders 2 to 4 neither seat the turret nor reach this call.
            UpdateShots(CamX, CamY);
            break;
        case 2:
            Hull.DriveToTarget(CamX, CamY, Map, kTurnOnly);
            break;
        case 3:
            Hull.DriveToTarget(CamX, CamY, Map, kTurnOnly);
            Turret.DriveToTarget(CamX, CamY, Map, kTurnOnly);
            break;
        case 4:
            Hull.DriveToTarget(CamX, CamY, Map, kDrive);
            Turret.DriveToTarget(CamX, CamY, Map, kTurnOnly);
            break;
        default:
            break;
        }
    } else if (!Destroyed) {
        UpdateWreck(CamX, CamY);
    }
    SyncParts(CamX, CamY);
}

void TDTank::SyncParts(int32_t CamX, int32_t CamY) {
    // The hull's flag decides for all three parts; Init gives them the same one.
    if (!Hull.WorldAnchored) return;
    Hull.SyncScreen(CamX, CamY);
    Turret.SyncScreen(CamX, CamY);
    Gun.SyncScreen(CamX, CamY);
}
