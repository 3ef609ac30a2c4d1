// Messages that change how the map looks without moving anything: ambient light, graphical effects and
// missiles, the state of single creatures, the combat settings, the store link, and requests to show or edit a
// text or a list.
#pragma once

// 0 dove, 1 white hand, 2 yellow hand, 3 red fist; kept for the running game only.
extern int ExpertPvPMode;
// The combat block shows the four expert mode buttons; kept for the running game only.
extern bool ShowExpertButtons;
// Mark kind of a mark that lasts a second.
constexpr int TIMED_MARK = 1;

void ReceiveAmbiente();
void ReceiveGraphicalEffect();
void ReceiveMissileEffect();
void ReceiveCreatureHealth();
void ReceiveCreatureLight();
void ReceiveCreatureOutfit();
void ReceiveCreatureSpeed();
void ReceiveCreatureSkull();
void ReceiveCreatureParty();
void ReceiveCreatureUnpass();
void ReceiveCreatureMarks();
void ReceiveCreaturePvPHelpers();
void ReceiveCreatureType();
void ReceiveEditText();
void ReceiveEditList();
void ReceiveSetTactics();
void ReceiveSetStoreDeepLink();
