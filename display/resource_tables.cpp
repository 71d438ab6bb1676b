/*
 * Spells out, for each level, which modules and which main pictures it needs, as rows of flags
 * built from short lists of number ranges. The two tables are indexed by level and belong
 * together: a picture flagged in one has its module, as PictureModule gives it, flagged in the
 * other. MakeRow is not constexpr, so the tables may be filled only during static initialization,
 * and static initializers in other source files cannot count on finding them ready.
 */
#include "display/resource_tables.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace {

// Inclusive ranges of numbers, as the tables are written.
using Ranges = std::initializer_list<std::pair<int, int>>;

// Both ends of a range are set, so a single number is written twice: {8, 8} flags just 8. Numbers
// are the row's own indices, from 1 for modules and from 0 for pictures, and must stay within its
// bounds. Order and overlap do not matter, because a flag is only ever set, never cleared.
template <class Row> Row MakeRow(Ranges ranges) {
    // The braces start every flag at false, so whatever the ranges leave out is not needed.
    Row row{};
    for (auto [from, to] : ranges)
        for (int i = from; i <= to; ++i)
            row[i] = true;
    return row;
}

} // namespace

// A row's position is its level: the first is level 0, the menus, and the last is level 11, the
// network game, so rows cannot be reordered. A row may name more modules than its pictures call
// for, but not fewer. Level 2 shows the link: picture 26 lies in module 8, picture 34 in module 12
// and pictures 35 and 36 in module 13, hence {8, 8} and {12, 13}.
const Array<TDModuleRow, 0, 11, "ModuleNeeds"> ModuleNeeds = {{
    MakeRow<TDModuleRow>({{1, 3}}),
    MakeRow<TDModuleRow>({{1, 10}}),
    MakeRow<TDModuleRow>({{1, 6}, {8, 8}, {12, 13}}),
    MakeRow<TDModuleRow>({{1, 7}, {14, 14}, {24, 24}}),
    MakeRow<TDModuleRow>({{1, 6}, {13, 17}, {24, 24}}),
    // Level 5's howitzers and units are drawn from pictures 25 to 28, so it
    // loads their modules 7 to 10 as well.
    MakeRow<TDModuleRow>({{1, 11}, {13, 13}, {16, 16}, {22, 22}}),
    MakeRow<TDModuleRow>({{1, 4}, {11, 11}, {17, 17}, {22, 23}, {25, 25}}),
    MakeRow<TDModuleRow>({{1, 8}, {11, 11}, {13, 14}, {16, 16}, {19, 19}}),
    MakeRow<TDModuleRow>({{1, 7}, {11, 11}, {13, 14}, {16, 16}, {20, 20}}),
    MakeRow<TDModuleRow>({{1, 4}, {11, 11}, {13, 16}}),
    MakeRow<TDModuleRow>({{1, 4}, {7, 7}, {14, 14}, {17, 18}, {21, 21}}),
    MakeRow<TDModuleRow>({{1, 10}, {13, 13}, {16, 16}}),
}};

// Rows follow the same level order as ModuleNeeds. When a picture is added to a level, look up its
// module and make sure that level's row above has it: level 3 takes pictures 80 and 81, which lie
// in module 24, so its module row carries {24, 24}. Pictures 0, 1, 4 to 7, 62 and 87 to 100 are in
// every row, which is why modules 1 and 2 are in every module row too.
const Array<TDResourceRow, 0, 11, "ResourceNeeds"> ResourceNeeds = {{
    MakeRow<TDResourceRow>({{0, 1}, {4, 7}, {62, 62}, {87, 100}}),
    MakeRow<TDResourceRow>({{0, 28}, {55, 56}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 16}, {18, 24}, {26, 26}, {31, 36}, {55, 57}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 25},
                            {31, 31},
                            {37, 44},
                            {55, 56},
                            {62, 63},
                            {68, 68},
                            {70, 70},
                            {78, 78},
                            {80, 81},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 24},
                            {31, 31},
                            {36, 36},
                            {45, 56},
                            {58, 59},
                            {62, 65},
                            {70, 70},
                            {78, 78},
                            {80, 81},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 70},
                            {75, 75},
                            {78, 79},
                            {82, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 16}, {18, 20}, {29, 30}, {52, 56}, {59, 59}, {62, 65}, {70, 70}, {75, 79}, {83, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 26},
                            {29, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 71},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 20},
                            {25, 25},
                            {29, 31},
                            {35, 36},
                            {51, 56},
                            {59, 59},
                            {62, 63},
                            {70, 70},
                            {72, 72},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 19},
                            {29, 31},
                            {35, 36},
                            {50, 56},
                            {59, 60},
                            {62, 63},
                            {69, 70},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>({{0, 16},
                            {18, 19},
                            {25, 25},
                            {31, 31},
                            {33, 33},
                            {52, 56},
                            {59, 59},
                            {61, 67},
                            {69, 70},
                            {73, 74},
                            {78, 79},
                            {83, 83},
                            {87, 100}}),
    MakeRow<TDResourceRow>(
        {{0, 28}, {35, 36}, {51, 51}, {55, 56}, {62, 63}, {70, 70}, {78, 78}, {87, 100}}),
}};
