/*
 * Shows one checkbox for each row of a table of boolean preferences and copies the checks back on
 * Ok. The row's position, the enum value in the header and the index in Boxes are one and the same
 * number, so an option must be added at the same place in both lists. Until Ok the changes live
 * only in the checkboxes. Help and the status box leave the dialog open.
 */
#include "dialogs/console_options_dialog.h"

#include "appstate/action_state.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/general_options_dialog.h"
#include "gui/checkbox.h"

namespace {
// Seven boxes, 35 apart and 22 high, fill the body exactly: the last starts at 210 and ends at
// 232.
constexpr int CONSOLE_OPTIONS_BODY_WIDTH = 280, CONSOLE_OPTIONS_BODY_HEIGHT = 232;
constexpr int CONSOLE_OPTIONS_BOX_HEIGHT = 22, CONSOLE_OPTIONS_BOX_DISTANCE = 35;

enum : int { CONSOLE_OPTIONS_EVENT_OK = 1, CONSOLE_OPTIONS_EVENT_HELP = 701, EVENT_STATUS_MESSAGES = 1000 };

struct TBox {
    const char* Label;
    // A pointer to the member lets the same loop read or write whichever preference the row names.
    bool TPreferences::*Key;
};
constexpr TBox BOXES[CConsoleOptionsDialog::BOXES] = {
    {"Show Info Messages in Console", &TPreferences::InfoMessages},
    {"Show Event Messages in Console", &TPreferences::EventMessages},
    {"Show Status Messages in Console", &TPreferences::StatusMessages},
    {"Show Status Messages of Others in Console", &TPreferences::StatusMsgOfOthers},
    {"Show Timestamps in Console", &TPreferences::TimeStamps},
    {"Show Levels in Console", &TPreferences::Levels},
    {"Show Private Messages in Game Window", &TPreferences::PrivateMessages},
};
}  // namespace

CConsoleOptionsDialog::CConsoleOptionsDialog() {
    setSize(CONSOLE_OPTIONS_BODY_WIDTH, CONSOLE_OPTIONS_BODY_HEIGHT);
    for (int Number = 0; Number < BOXES; ++Number) {
        // Only the status box reports its clicks, because only its state affects another box.
        Boxes[Number] = new CGUICheckbox(::BOXES[Number].Label, Number == STATUS_MESSAGES ? this : nullptr,
                                         Number == STATUS_MESSAGES ? EVENT_STATUS_MESSAGES : 0);
        appendChild(Boxes[Number]);
        placeChildSized(Boxes[Number], 0, Number * CONSOLE_OPTIONS_BOX_DISTANCE, CONSOLE_OPTIONS_BODY_WIDTH,
                        CONSOLE_OPTIONS_BOX_HEIGHT);
        Boxes[Number]->setChecked(Preferences.*(::BOXES[Number].Key));
    }
    Boxes[STATUS_OF_OTHERS]->setActive(Preferences.StatusMessages);
}

void CConsoleOptionsDialog::handleEvent(int Event) {
    switch (Event) {
        case CONSOLE_OPTIONS_EVENT_OK:
            for (int Number = 0; Number < BOXES; ++Number)
                Preferences.*(::BOXES[Number].Key) = Boxes[Number]->isChecked();
            // Set once the preferences hold their new values, since these decide which lines show
            // and how they look.
            ConsoleNeedsRelayout = true;
            SetActionState(ACTIONSTATE_NONE);
            break;
        case EVENT_STATUS_MESSAGES:
            Boxes[STATUS_OF_OTHERS]->setActive(Boxes[STATUS_MESSAGES]->isChecked());
            break;
        case CONSOLE_OPTIONS_EVENT_HELP:
            OpenWebAddress(OptionsManualAddress("#consoleoptions").c_str());
            break;
        // Any other event, such as Cancel, closes the dialog and leaves the preferences as they
        // were.
        default:
            SetActionState(ACTIONSTATE_NONE);
            break;
    }
}
