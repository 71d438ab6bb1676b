// The words of the campaign: orders, closing texts and radio messages. Each
// page's lines sit where the layout expects them; the orders say what each
// mission's script really asks of the player.
#include "battle/briefings.h"

// DrawBriefingPage puts row l at y 100 + 15 * l, so row 1 lands at 115 and row 10 at 250. The
// three tables must stay defined above kFilled: objects of one source file are initialised in the
// order of their definitions, so the strings exist by the time the fillers assign to them.
// Initialisers in other source files have no such order and must not count on the texts.
TDBriefingTable Briefings;
TDBriefingTable Debriefings;
// The second index is a message number up to 10 instead of a page up to 3, so the type differs
// from the other two tables. A message without an entry stays blank: asking for one in mission 4,
// 6, 7 or 10 draws nothing.
TDMessageTable LevelMessages;

namespace {

// One row of text with its place in a table. The entries below are initialised by position, so
// swapping two of the number fields would still compile and send the texts to the wrong cells.
struct Line {
    // These count from 1, as the tables do: Mission and Row run to 10, Page to 3 for briefings and
    // debriefings but to 10 for messages, where it holds the message number.
    int Mission, Page, Row;
    // Points at a string literal, which lives as long as the program; Fill copies it into a
    // std::string, so nothing needs freeing. Leading blanks count toward kTextLineMax.
    const char* Text;
};

// A row left out stays as a gap: mission 9's page 2 has rows 2, 3, 6 and 7, drawn at y 130, 145,
// 190 and 205, with 160 and 175 blank. Orders and game rules must change together. Mission 4 asks
// for the last two gun towers, and GunTowers picks out the last two entries of E.Towers to hold at
// one hit point after the first event; with six towers those are indexes 4 and 5.
constexpr Line kBriefingLines[] = {
    // Mission 1: First fight
    {1, 1, 1, "MISSION 1: FIRST FIGHT"},
    {1, 1, 2, "Enemy howitzers shell the valley from the hills."},
    {1, 1, 3, "Your task: destroy every one of them."},
    {1, 1, 4, "Tank columns will come when the guns start to fall;"},
    {1, 1, 5, "the radio will tell you where from."},
    {1, 1, 6, "A spare life waits for you to the north-east."},
    {1, 2, 1, "ALARM! The enemy knows you are here."},
    {1, 2, 2, "You have crossed into the north. Keep moving"},
    {1, 2, 3, "and find the howitzers before they find you."},
    {1, 2, 4, "Watch the gun towers: they rise when you come near"},
    {1, 2, 5, "and sink again when you leave."},
    {1, 2, 6, "Every howitzer must go."},
    {1, 3, 1, "A HOWITZER IN SIGHT."},
    {1, 3, 2, "Our own howitzer is on its way to support you."},
    {1, 3, 3, "Keep it alive: once the enemy tanks are on the move,"},
    {1, 3, 4, "losing it loses the mission."},
    {1, 3, 5, "When fewer than three enemy guns are left,"},
    {1, 3, 6, "our supply truck drives up to the front."},
    {1, 3, 7, "Its guns will help you against their towers."},
    {1, 3, 8, "Destroy the remaining howitzers."},
    // Mission 2: Old factory
    {2, 1, 1, "MISSION 2: OLD FACTORY"},
    {2, 1, 2, "The enemy hides a radar in the old factory."},
    {2, 1, 3, "Find the radar equipment and take it:"},
    {2, 1, 4, "drive over it to fit it to your tank."},
    {2, 1, 5, "With the radar you will see mines and tanks"},
    {2, 1, 6, "long before they see you."},
    {2, 1, 7, "Mind the minefields around the factory."},
    {2, 1, 8, "A spare life lies in the north-east."},
    {2, 2, 1, "RADAR FITTED."},
    {2, 2, 2, "An enemy van is carrying the factory^s plans away."},
    {2, 2, 3, "Follow it to where it stops"},
    {2, 2, 4, "and drive right up to it to seize the plans."},
    {2, 3, 1, "PLANS SEIZED."},
    {2, 3, 2, "The enemy sends tanks to win the plans back."},
    {2, 3, 3, "Destroy the last tanks that come for you."},
    {2, 3, 4, "One of them carries a new weapon:"},
    {2, 3, 5, "pick it up where it falls."},
    {2, 3, 6, "Then the factory is ours."},
    // Mission 3: Airfield
    {3, 1, 1, "MISSION 3: AIRFIELD"},
    {3, 1, 2, "The enemy airfield must not fly again."},
    {3, 1, 3, "Destroy all eight of its buildings:"},
    {3, 1, 4, "hangars, stores, the tower and the barracks."},
    {3, 1, 5, "Howitzers guard the field and see far today."},
    {3, 1, 6, "The fourth building hides a store of shells."},
    {3, 1, 7, "A spare life lies in the south-west."},
    // Mission 4: South town
    {4, 1, 1, "MISSION 4: SOUTH TOWN"},
    {4, 1, 2, "The enemy holds the south town."},
    {4, 1, 3, "Blow up its headquarters, the first building,"},
    {4, 1, 4, "and two guard tanks will come out to meet you."},
    {4, 1, 5, "Destroy them, and destroy the last two gun towers"},
    {4, 1, 6, "that cover the town^s gates."},
    {4, 1, 7, "A new weapon falls where the guard tanks die."},
    {4, 1, 8, "A spare life lies in the south-east."},
    // Mission 5: Port
    {5, 1, 1, "MISSION 5: PORT"},
    {5, 1, 2, "A weapon crate waits on the quay in the south-east."},
    {5, 1, 3, "Reach it and take it: you will need it."},
    {5, 2, 1, "WEAPON TAKEN."},
    {5, 2, 2, "The crate held a cannon that shatters towers."},
    {5, 2, 3, "Hold its trigger to charge it, let go to fire."},
    {5, 2, 4, "Now destroy the two gun towers"},
    {5, 2, 5, "that guard the harbour mouth."},
    {5, 2, 6, "Then the port is open to our ships."},
    // Mission 6: Comm island
    {6, 1, 1, "MISSION 6: COMM ISLAND"},
    {6, 1, 2, "The island relays the enemy^s orders."},
    {6, 1, 3, "A row of three aerial masts stands on the shore."},
    {6, 1, 4, "Bring them down first: while they stand,"},
    {6, 1, 5, "the station can call for help."},
    {6, 1, 6, "Then go for the main station"},
    {6, 1, 7, "and the four masts of its column."},
    {6, 1, 8, "All five must be destroyed."},
    {6, 1, 9, "Gun towers guard the island."},
    {6, 2, 1, "THE ROW IS DOWN."},
    {6, 2, 2, "The station is cut off."},
    {6, 2, 3, "Destroy the main station and the column of masts"},
    {6, 2, 4, "to finish the job."},
    // Mission 7: to Home
    {7, 1, 1, "MISSION 7: TO HOME"},
    {7, 1, 2, "The way home runs through the snow to the north-west."},
    {7, 1, 3, "Four gun towers hold the pass:"},
    {7, 1, 4, "the fifth to the eighth of their line."},
    {7, 1, 5, "Destroy all four and drive into the north-west corner."},
    {7, 1, 6, "Lightning towers guard the way: keep your distance."},
    {7, 1, 7, "Howitzers see far in the clear air."},
    {7, 1, 8, "A spare life lies in the middle of the map."},
    {7, 2, 1, "AN ARMOURED TRAIN BLOCKS THE LINE."},
    {7, 2, 2, "It stands on the tracks to the west."},
    {7, 2, 3, "Destroy the train and the way home is free."},
    {7, 2, 4, "It can take a lot of punishment."},
    // Mission 8: Defence
    {8, 1, 1, "MISSION 8: DEFENCE"},
    {8, 1, 2, "Our laboratory must not fall."},
    {8, 1, 3, "The enemy attacks it in waves of tanks."},
    {8, 1, 4, "Each wave sets off when the one before is destroyed."},
    {8, 1, 6, "Destroy every tank of every wave."},
    {8, 1, 7, "If the laboratory is destroyed, the mission is lost."},
    {8, 1, 8, "A spare life lies in the north-west corner."},
    {8, 3, 1, "THE LAST WAVE."},
    {8, 3, 2, "Hold on: the laboratory is nearly safe."},
    {8, 3, 3, "Destroy the last tanks."},
    // Mission 9: Spy rescue
    {9, 1, 1, "MISSION 9: SPY RESCUE"},
    {9, 1, 2, "Our pilot was shot down and is held by the enemy."},
    {9, 1, 3, "Four vans are driving out to take him away."},
    {9, 1, 4, "Watch them: when a van reaches the end of its road"},
    {9, 1, 5, "and turns back, it has the pilot aboard."},
    {9, 1, 6, "From then on you have little time:"},
    {9, 1, 7, "destroy all four vans before the countdown ends."},
    {9, 1, 8, "Then clear the area of every enemy tank."},
    {9, 1, 9, "A spare life lies in the north-west."},
    {9, 2, 2, "A VAN HAS TURNED BACK!"},
    {9, 2, 3, "The countdown has started."},
    {9, 2, 6, "Destroy all four vans before the time runs out,"},
    {9, 2, 7, "or the pilot is lost."},
    {9, 3, 2, "The vans are stopped. Destroy every enemy tank."},
    // Mission 10: Enemy's den
    {10, 1, 2, "MISSION 10: ENEMY^S DEN"},
    {10, 1, 3, "Destroy every enemy tank in the den."},
    {10, 2, 2, "THEIR LAST TANK IS COMING."},
    {10, 2, 4, "The den^s commander leaves his shelter"},
    {10, 2, 5, "in the last tank they have."},
    {10, 2, 6, "Destroy it and the war is over."},
    {10, 2, 7, "Two spare lives lie in the north."},
    {10, 2, 8, "Good luck, commander."},
};

// DrawDebriefing shows rows 1 to 8 only, at y 40 + 15 * row, so row 1 stands at 55 and row 8 at
// 160. A text in row 9 or 10 would be stored but not drawn, although a briefing page can use those
// rows. The longest text here, mission 2's, ends at row 7, y 145.
constexpr Line kDebriefingLines[] = {
    {1, 1, 1, "MISSION 1 COMPLETE"},
    {1, 1, 2, "The enemy howitzers are silent."},
    {1, 1, 3, "The valley is safe for our columns."},
    {1, 1, 4, "Command is pleased with your first fight."},
    {1, 1, 5, "Your progress has been saved."},
    {1, 1, 6, "Next: the old factory."},
    {2, 1, 1, "MISSION 2 COMPLETE"},
    {2, 1, 2, "The factory^s plans are in our hands,"},
    {2, 1, 3, "and the tanks sent after them are wrecks."},
    {2, 1, 4, "Your tank keeps the radar you found."},
    {2, 1, 5, "Mines no longer hide from you,"},
    {2, 1, 6, "and the radar shows every tank nearby."},
    {2, 1, 7, "Next: the airfield."},
    {3, 1, 1, "MISSION 3 COMPLETE"},
    {3, 1, 2, "The airfield lies in ruins."},
    {3, 1, 3, "No enemy plane will take off from it."},
    {3, 1, 4, "Our bombers own the sky now."},
    {3, 1, 5, "Next: the south town."},
    {4, 1, 1, "MISSION 4 COMPLETE"},
    {4, 1, 2, "The south town is free."},
    {4, 1, 3, "Its headquarters and its gates have fallen."},
    {4, 1, 4, "The people come out to greet our tanks."},
    {4, 1, 5, "The road to the sea is open."},
    {4, 1, 6, "Next: the port."},
    {5, 1, 1, "MISSION 5 COMPLETE"},
    {5, 1, 2, "The harbour is open to our ships."},
    {5, 1, 3, "Keep the new cannon: it will serve you well."},
    {5, 1, 4, "Supplies are landing as we speak."},
    {5, 1, 5, "Next: the communications island."},
    {6, 1, 1, "MISSION 6 COMPLETE"},
    {6, 1, 2, "The island is silent."},
    {6, 1, 3, "The enemy^s units no longer hear their orders."},
    {6, 1, 4, "Their front is in confusion."},
    {6, 1, 5, "It is time to go home."},
    {6, 1, 6, "Next: the way home."},
    {7, 1, 1, "MISSION 7 COMPLETE"},
    {7, 1, 2, "The pass is open and the train is scrap."},
    {7, 1, 3, "The way home is free."},
    {7, 1, 4, "But the enemy is marching on our laboratory."},
    {7, 1, 5, "They must not take it."},
    {7, 1, 6, "Next: defend it."},
    {8, 1, 1, "MISSION 8 COMPLETE"},
    {8, 1, 2, "Every wave is broken; the laboratory stands."},
    {8, 1, 3, "Its scientists thank you."},
    {8, 1, 4, "But one of our pilots has been shot down."},
    {8, 1, 5, "Next: a pilot needs rescue."},
    {9, 1, 1, "MISSION 9 COMPLETE"},
    {9, 1, 2, "The pilot is safe and on his way home."},
    {9, 1, 3, "He has seen the enemy^s den."},
    {9, 1, 4, "Now we know where it lies."},
    {9, 1, 5, "Next: the den itself."},
    {10, 1, 1, "CAMPAIGN COMPLETE"},
    {10, 1, 2, "The enemy^s den has fallen."},
    {10, 1, 3, "The war is over."},
    {10, 1, 4, "Your name will not be forgotten."},
    {10, 1, 5, "Thank you, commander."},
};

// DrawMissionMessage starts its lines at x 10, so leading blanks push a text to the right and must
// not be trimmed. Row l goes to y 20 * l, for rows 1 to 8 only: mission 1's message 1 stands at
// 20, while message 3 uses rows 3 and 4, at 60 and 80, clear of it. Mission 8's messages 1 to 7
// announce the second to the eighth and last wave.
constexpr Line kMessageLines[] = {
    {1, 1, 1, "Tanks from the north-east"},
    {1, 2, 1, "Tanks from the west"},
    {1, 3, 3, "Our supply truck has arrived."},
    {1, 3, 4, "Drive to it for fresh shells."},
    {1, 4, 1, "                 OUR HOWITZER HAS BEEN DESTROYED !"},
    {1, 5, 3, "There is a spare life for you"},
    {1, 5, 4, "in the north-east."},
    {2, 1, 1, "You picked up weapon 2: the rocket launcher."},
    {2, 1, 3, "Press its key to select it"},
    {2, 1, 4, "and the right button to fire it."},
    {2, 1, 5, "Mind its ammunition."},
    {3, 1, 3, "Shells taken: your main gun"},
    {3, 1, 4, "has all it needs for the rest of the job."},
    {5, 1, 3, "The cannon is yours: hold fire to charge,"},
    {5, 1, 4, "let go to shoot. Bring down the two towers."},
    {8, 1, 1, "The second wave is coming"},
    {8, 2, 1, "The third wave is coming"},
    {8, 3, 1, "The fourth wave is coming"},
    {8, 4, 1, "The fifth wave is coming"},
    {8, 5, 1, "The sixth wave is coming"},
    {8, 6, 1, "The seventh wave is coming"},
    {8, 7, 1, "The last wave is coming"},
    {8, 8, 2, "                        LAB HAS BEEN DESTROYED !"},
    {9, 1, 1, "                  THE PILOT HAS BEEN CAPTURED !"},
};

template <class Table, size_t N> void Fill(Table& T, const Line (&Lines)[N]) {
    // The entry {1, 3, 8, ...} goes to T[1][3][8]. Of two entries for the same cell the later one
    // wins. Cells without an entry are not touched, so they keep the empty string they were built
    // with, and filling a table again does not clear it first.
    for (const Line& l : Lines) T[l.Mission][l.Page][l.Row] = l.Text;
}

} // namespace

// Stands outside the unnamed namespace because the header declares it for other files, while the
// line array it reads stays private to this one. That array is constexpr and complete before
// run-time initialisers start, so the call from kFilled can rely on it.
void FillBriefings() { Fill(Briefings, kBriefingLines); }
void FillDebriefings() { Fill(Debriefings, kDebriefingLines); }
// Each filler writes only its own table, so none needs another's result. In kFilled the comma
// operator runs them from left to right, this one last.
void FillLevelMessages() { Fill(LevelMessages, kMessageLines); }

namespace {
// Filled once as the program starts, before anything can draw them.
const bool kFilled = (FillBriefings(), FillDebriefings(), FillLevelMessages(), true);
} // namespace
