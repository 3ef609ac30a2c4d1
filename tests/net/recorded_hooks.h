// The hooks of the network layer and of the world below it as the network tests install them: the status line
// is the chat's own, the rest is recorded. Installed for every test of the program.
#pragma once
#include <string>
#include <vector>

// Game screens entered and left, and game steps run, since the last clear; entering shows the screen until it is
// left or set otherwise.
int RecordedGameScreenResets();
int RecordedGameScreenLeaves();
int RecordedGameSteps();
void SetRecordedGameScreenShown(bool Shown);
// Empty until a character name was announced.
const std::string& RecordedCharacterName();
const std::vector<std::string>& RecordedNotices();
int RecordedUnjustPointsRefreshes();
// What the main window was asked to do with the side panels of containers and trade: "open container 3",
// "close container 3", "open trade", "counter offer", "close trade", "fight settings".
const std::vector<std::string>& RecordedSidePanelSteps();
void ClearRecordedHooks();
