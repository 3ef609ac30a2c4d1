// The count of the control layer's 100 ms ticks, which every layer may read.
#pragma once

// Ticks since program start. Read while a frame is composed, the count makes the picture change on the next tick.
int GetTimerTicks();
// The tick's first step.
void CountTimerTick();

// What a drawn picture owes to the tick count, watched as foundation/clock.h watches the millisecond clock:
// drawing whose look follows the count reads it through GetPictureTicks and names the tick on which its look
// changes next. A tick is compared, not turned into a time: the ticks run late by however long a pass waits.
void BeginTickWatch();
// Ends the watch; answers the earliest tick on which the composed picture may look different, INT_MAX when
// nothing drawn depends on the count.
int EndTickWatch();
int GetPictureTicks();
// A tick not after the current one asks for the next frame at once: drawing that changed its own state.
void NotePictureChangeAtTick(int Tick);
