// Speech bubbles on the game screen: creation, merging and queueing by speaker and kind, wrapping, expiry.
#pragma once
#include "foundation/color.h"

constexpr int TALKBOXES = 10;
constexpr int TALKBOX_LINES = 15;
constexpr int TALKBOX_LINE_LENGTH = 40;  // 39 characters and the terminator

// Set whenever the bubbles or the status line change, the map is loaded or scrolled, or the map window resized; the
// map view clears it when it lays the bubbles out again.
extern bool TalkboxLayoutDirty;

// Mode one of say, whisper, yell, NPC, private message, game-master broadcast or message, animal sounds.
// Returns the index of the new bubble, or -1 when private and NPC bubbles are switched off.
int SetTalkbox(int Mode, const char* Speaker, int X, int Y, int Z, const char* Text);
// Mode one of admin, event or info message; returns the index of the new bubble.
int SetInfoTalkbox(int Mode, const char* Text);
// Position is an index into the table; a waiting successor of a shown bubble shows in its place.
void RemoveTalkbox(int Position);
void RemoveOldestTalkbox();
void ClearTalkboxes();
// The 100 ms timer step: ages every bubble by the time since the last call and removes the expired ones; answers
// whether it removed any.
bool ExpireTalkboxes();

// Number counts the shown bubbles 1, 2, ... in table order.
int GetNumberOfTalkboxes();
int GetTalkboxMode(int Number);
TColor GetTalkboxColour(int Number);
int GetTalkboxLineCount(int Number);
const char* GetTalkboxLine(int Number, int Line);
// 0, 0, 0 for the bubbles shown in the middle of the screen.
void GetTalkboxPosition(int Number, int& X, int& Y, int& Z);
// The map view's layout of a bubble, kept here between frames: the x its lines are aligned at, the top, the
// alignment (LEFT_ALIGN, CENTER_ALIGN, RIGHT_ALIGN) and the pinned flags (bit 0 horizontal, bit 1 vertical).
void GetTalkboxPlacement(int Number, int& X, int& Top, int& Alignment, int& Pinned);
void SetTalkboxPlacement(int Number, int X, int Top, int Alignment, int Pinned);
