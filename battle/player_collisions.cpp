/*
 * Clears the local tank's collision state, then probes the tank against the units, the current
 * mission's objects and, in a net game, the other solid player tanks. The clear has to come first
 * so that no contact from an earlier call survives. A mission without a case skips the middle
 * stage.
 */
#include "battle/player_collisions.h"

#include "battle/unit_quads.h"
#include "engine/engine.h"


void CheckPlayerCollisions(TDGameEngine& E) {
    const int32_t vx = E.ViewX, vy = E.ViewY;
    TDPlayerTank& tank = E.PlayerTanks[1];
    TDMissionObjects& O = E.MissionObjects;
    tank.ClearCollision();
    tank.CollideUnits(-1, E.UnitShapes, vx, vy);
    switch (E.Mission) {
    case 1:
        if (O.SupportHowitzer.Standing)
            CollideWith(tank, CornersOf(O.SupportHowitzer.Body, vx, vy), vx, vy);
        if (O.Mission1Truck.Intact)
            CollideWith(tank, CornersOf(O.Mission1Truck.Body, vx, vy), vx, vy);
        break;
    case 2:
        if (O.Mission2Van.Intact) CollideWith(tank, CornersOf(O.Mission2Van.Body, vx, vy), vx, vy);
        break;
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
        tank.CollideObstacles(E.Obstacles, vx, vy);
        break;
    case 9:
        for (TDTruck& van : O.Vans)
            if (van.Intact) CollideWith(tank, CornersOf(van.Body, vx, vy), vx, vy);
        break;
    default:
        break;
    }
    // Slot 1 is the local tank itself, so the loop starts at 2.
    if (E.NetGameRunning)
        for (int32_t i = 2; i <= 4; ++i)
            if (E.PlayerTanks[i].Solid)
                CollideWith(tank, CornersOf(E.PlayerTanks[i].Hull, vx, vy), vx, vy);
}
