// The creators of the dialogs that help the player with other players and the game: the bug report, the ignore
// list, the quest log and a quest line, the help menu, and the bodies of the rule-violation report's steps.
#pragma once
#include <string>

class CGUIModalDialog;

namespace DialogFactory {
// x = 0: no map field; a speaker or text (the console line) presets "Typo", a field "Map".
CGUIModalDialog* createReportingDialog(int x, int y, int z, const std::string& Text1, const std::string& Text2);
CGUIModalDialog* createIgnoreListDialog();
// Selected: the quest line to select, -1 for none.
CGUIModalDialog* createQuestLogDialog(int Selected);
CGUIModalDialog* createQuestLineDialog(int QuestLine);
CGUIModalDialog* createHelpDialog();
// The report wizard's frame around the body of step 1 to 3, for the current report context; null when there is
// no context or no report can be made of it.
CGUIModalDialog* createReportStepDialog(int Step);
}  // namespace DialogFactory
