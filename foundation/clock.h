// The millisecond clock since program start that every timer of the program is measured in.
#pragma once
#include <cstdint>

// Milliseconds since program start. 64 bits wide, so a long run never runs out of range; a reading before the
// start (a clock that ran backwards) fails with "Olvek was running too long".
std::int64_t GetMilliseconds();

// What a drawn picture owes to the clock. While a frame is composed the clock is watched: drawing that reads it
// through GetMilliseconds may look different a moment later, so the picture counts as changing all the time.
// Drawing that knows when its look changes next reads GetPictureMilliseconds and names that time instead.
void BeginClockWatch();
// Ends the watch; answers the earliest time the composed picture may look different: the watch's start when the
// clock was read unannounced, INT64_MAX when nothing drawn depends on the clock.
std::int64_t EndClockWatch();
// Drawing confined to one rectangle of the screen (the map view, which changes with every walk step and animation
// phase while the panels around it stand still) is watched apart: what it reads and names between the two calls
// counts for the area, not for the rest of the picture. One area a frame; a second one counts as the rest.
void BeginAreaClockWatch(int X, int Y, int Width, int Height);
void EndAreaClockWatch();
// The area watched in the last frame, and the earliest time its picture may look different (INT64_MAX when no area
// was watched or nothing in it depends on the clock). EndClockWatch then answers for the rest alone.
struct TWatchedArea {
    int X = 0, Y = 0, Width = 0, Height = 0;
    std::int64_t NextChange = INT64_MAX;
};
TWatchedArea GetWatchedArea();
// Drawing that may turn out to show nothing (an animation drawn where none of its pixels reaches the picture) holds
// back the times it names: HoldPictureChanges starts the hold and answers what ReleasePictureChanges takes back,
// which passes on the times named meanwhile only when what was drawn is Shown. Holds may nest.
std::int64_t HoldPictureChanges();
void ReleasePictureChanges(std::int64_t Held, bool Shown);
// The clock for drawing that announces its next change itself through NotePictureChangeAt.
std::int64_t GetPictureMilliseconds();
void NotePictureChangeAt(std::int64_t Time);
