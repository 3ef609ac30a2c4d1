// Messages that fill lists for the side panels and dialogs: the outfits and mounts to choose from, automap marks,
// the quest log and a quest line's missions, and the character's belongings; and two that are read and let go, the
// tutorial hint and the object information.
#pragma once

constexpr int AUTOMAP_BLINK_MILLISECONDS = 10000;

void ReceiveOutfit();
void ReceiveTutorialHint();
void ReceiveAutomapFlag();
void ReceiveQuestLog();
void ReceiveQuestLine();
void ReceiveObjectInfo();
void ReceivePlayerInventory();

// The dispatcher's steps before the quest answers: each replaces its list as a whole.
void ForgetQuests();
void ForgetMissions();
