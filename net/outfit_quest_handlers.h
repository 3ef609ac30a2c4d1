// Messages that fill lists for the side panels and dialogs: the outfits and mounts to choose from, automap marks,
// the quest log and a quest line's missions, the character's belongings and the tutorial hints; and the object
// information, which is read and let go.
#pragma once

constexpr int AUTOMAP_BLINK_MILLISECONDS = 10000;

void ReceiveOutfit();
void ReceiveTutorialHint();
void ReceiveAutomapFlag();
void ReceiveQuestLog();
void ReceiveQuestLine();
void ReceiveObjectInfo();
void ReceivePlayerInventory();

// The dispatcher's step before the quest log: it replaces its list as a whole. A quest line's answer replaces the
// missions itself, and only when it is the one asked for.
void ForgetQuests();
