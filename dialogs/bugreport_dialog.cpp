/*
 * Collects a bug's category and description and sends them with a map position and the two texts
 * given at construction. Typed keys go straight to the text area; handleEvent reads the controls,
 * sends the report if there is text, and resets the action state.
 */
#include "dialogs/bugreport_dialog.h"

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "world/map.h"
#include "world/player_walk.h"

namespace {
constexpr int BUGREPORT_BODY_WIDTH = 250, BUGREPORT_BODY_HEIGHT = 212;
constexpr int BUGREPORT_NOTE_HEIGHT = 28, CATEGORIES_Y = 29, CATEGORIES_HEIGHT = 50, BUGREPORT_TEXT_Y = 79,
              BUGREPORT_TEXT_HEIGHT = 132;
// In the order of their numbers on the wire.
constexpr const char* BUGREPORT_CATEGORIES[] = {"Map", "Typo", "Technical", "Other"};
constexpr const char* NOTE = "Please use this dialog only to report bugs.\nDo not report rule violations here!";

// The field the player stands on, or steps onto while a step is under way.
void PlayerPosition(int& x, int& y, int& z) {
    // The offsets of a step under way are added to the map centre: with x at 100 and PreWalkDX at
    // 1 the result is 101.
    GetMapCenter(x, y, z);
    x += PreWalkDX;
    y += PreWalkDY;
}
}  // namespace

CBugreportDialog::CBugreportDialog(int _x, int _y, int _z, const std::string& _Text1, const std::string& _Text2)
    : Text1(_Text1), Text2(_Text2), x(_x), y(_y), z(_z) {
    setSize(BUGREPORT_BODY_WIDTH, BUGREPORT_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, NOTE, false, 0, 0, BUGREPORT_BODY_WIDTH, BUGREPORT_NOTE_HEIGHT));
    Categories =
        new CGUIListbox(0, CATEGORIES_Y, BUGREPORT_BODY_WIDTH, CATEGORIES_HEIGHT, nullptr, 0, nullptr, 0, true);
    appendChild(Categories);
    // The line number is later sent as the category, so the lines must be added in wire order with
    // none left out.
    for (const char* Category : BUGREPORT_CATEGORIES) Categories->addLine(Category, LINE_STYLE);
    Categories->selectLine(BUG_OTHER);
    Text = new CGUIEditArea(TEXT_LENGTH, false);
    appendChild(Text);
    placeChildSized(Text, 0, BUGREPORT_TEXT_Y, BUGREPORT_BODY_WIDTH, BUGREPORT_TEXT_HEIGHT);
    Text->setFocused(true);
}

void CBugreportDialog::handleKey(int Key) { Text->handleKey(Key); }

void CBugreportDialog::handleEvent(int Event) try {
    if (Event == EVENT_SEND && Text->getText()[0] != 0) {
        int Sentx = x, Senty = y, Sentz = z;
        // An x of 0 counts as no position given; y and z are then replaced as well, with the
        // position at the time of sending, not of opening.
        if (Sentx == 0) PlayerPosition(Sentx, Senty, Sentz);
        const int Category = Categories->getSelectedLine() >= 0 ? Categories->getSelectedLine() : BUG_OTHER;
        SendBugReport(Category, Text->getText(), Sentx, Senty, Sentz, Text1.c_str(), Text2.c_str());
    }
    // Reached for every event, so an attempt to send an empty text also resets the action state,
    // without a report.
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
