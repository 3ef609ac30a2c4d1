// Where each numbered skin lies on the interface picture sheet: one list that the client's skin table and the
// forge, which draws the sheet, both read.
#pragma once

// Skin numbers are 0 .. LASTSKIN - 1; skin 0 is none and skin 194 has no rectangle.
constexpr int LASTSKIN = 463;
constexpr int SKIN_SHEET_WIDTH = 352;
constexpr int SKIN_SHEET_HEIGHT = 739;
constexpr int INTERFACE_PICTURE = 5;

struct TSkinRecord {
    int skin = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// One record for every skin 0 .. LASTSKIN - 1 but 194, in no particular order, then the end record
// {LASTSKIN, 0, 0, 0, 0}.
extern const TSkinRecord SKIN_RECORDS[LASTSKIN];
