/*
 * Builds the menu from a table and handles its button presses. The constructor walks
 * OPTIONS_MENU_ROWS from top to bottom and gives each row a text button, which sends the row's
 * event back to this object, and a description beside it. handleEvent first asks DialogMessage
 * whether the event stands for a dialog and treats the rest, such as help and the premium page,
 * one by one. Except for an unknown event, handling ends in Close.
 */
#include "dialogs/options_menu.h"

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/premium.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/decorate_line.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"

namespace {
constexpr TTextStyle DESCRIPTION_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr int OPTIONS_MENU_BODY_WIDTH = 350, OPTIONS_MENU_BODY_HEIGHT = 266;
constexpr int DESCRIPTION_X = 99, OPTIONS_MENU_ROW_DISTANCE = 33, SEPARATOR_GAP = 12;
constexpr int BUTTON_UP = 21, BUTTON_DOWN = 22, PREMIUM_BUTTON_UP = 23, PREMIUM_BUTTON_DOWN = 24;

enum : int {
    OPTIONS_MENU_EVENT_OK = 1,
    OPTIONS_MENU_EVENT_CANCEL = 2,
    EVENT_PREMIUM = 46,
    EVENT_GRAPHICS = 401,
    EVENT_CONSOLE = 402,
    EVENT_HOTKEYS = 403,
    EVENT_GENERAL = 404,
    EVENT_MOTD = 406,
    EVENT_EXPORT = 409,
    OPTIONS_MENU_EVENT_HELP = 701,
};

struct TOptionRow {
    const char* Caption;
    const char* Description;
    int Event;
};
// The order here is the order on screen, and the event is the only link between a row and its
// action. A new row needs its event in DialogMessage or in the switch of handleEvent, or pressing
// it raises the "unknown event" error.
constexpr TOptionRow OPTIONS_MENU_ROWS[] = {
    {"General", "Change general\ngame options", EVENT_GENERAL},
    {"Graphics", "Change graphics and\nperformance settings", EVENT_GRAPHICS},
    {"Console", "Customise the console", EVENT_CONSOLE},
    {"Hotkeys", "Edit your hotkey texts", EVENT_HOTKEYS},
    {"Help", "Show the help menu", OPTIONS_MENU_EVENT_HELP},
    {"Motd", "Show the most recent\nMessage of the Day", EVENT_MOTD},
    {"Export", "Export your VIP list and Automap\nto the Olvek Migration Tool.", EVENT_EXPORT},
    {"Get Premium", "Gain access to all Premium features", EVENT_PREMIUM},
};
// Counts the rows from General to Hotkeys; a row inserted among them shifts the line unless this
// number grows too.
constexpr int ROWS_ABOVE_SEPARATOR = 4;

// The dialog a button opens, or 0 for the buttons that do not return to the menu.
int DialogMessage(int Event) {
    switch (Event) {
        case EVENT_GENERAL: return GENERAL_OPTIONS;
        case EVENT_GRAPHICS: return GRAPHICS_OPTIONS;
        case EVENT_CONSOLE: return CONSOLE_OPTIONS;
        case EVENT_HOTKEYS: return HOTKEY_OPTIONS;
        case EVENT_MOTD: return MESSAGE_OF_THE_DAY;
        case EVENT_EXPORT: return CONFIRM_EXPORT;
        default: return 0;
    }
}

void Close() { SetActionState(ACTIONSTATE_NONE); }
}  // namespace

COptionsMenu::COptionsMenu() {
    setSize(OPTIONS_MENU_BODY_WIDTH, OPTIONS_MENU_BODY_HEIGHT);
    int y = 0;
    for (int Row = 0; Row < static_cast<int>(std::size(OPTIONS_MENU_ROWS)); ++Row) {
        if (Row == ROWS_ABOVE_SEPARATOR) {
            auto* Line = new CGUIDecorateLine(true);
            appendChild(Line);
            // With four rows above it y is 132 here, so the two-pixel line sits at 137, in the
            // middle of the 12-pixel gap, and the next row starts at 144. The last row then starts
            // at 243 of the body's 266 pixels.
            placeChildSized(Line, 0, y + SEPARATOR_GAP / 2 - 1, OPTIONS_MENU_BODY_WIDTH, 2);
            y += SEPARATOR_GAP;
        }
        const bool Premium = OPTIONS_MENU_ROWS[Row].Event == EVENT_PREMIUM;
        appendChild(new CGUITextButton(OPTIONS_MENU_ROWS[Row].Caption, Premium ? PREMIUM_BUTTON_UP : BUTTON_UP,
                                       Premium ? PREMIUM_BUTTON_DOWN : BUTTON_DOWN, nullptr, 0, y, this,
                                       OPTIONS_MENU_ROWS[Row].Event));
        appendChild(new CGUITextRectangle(DESCRIPTION_STYLE, OPTIONS_MENU_ROWS[Row].Description, DESCRIPTION_X, y));
        y += OPTIONS_MENU_ROW_DISTANCE;
    }
}

void COptionsMenu::handleKey(int) {}

void COptionsMenu::handleEvent(int Event) try {
    if (const int Message = DialogMessage(Event); Message != 0) {
        // The chosen dialog must be queued ahead of OPTIONS, so that the menu's turn comes after
        // it.
        PostControlMessage(Message, 0, 0);
        PostControlMessage(OPTIONS, 0, 0);
        Close();
        return;
    }
    switch (Event) {
        case OPTIONS_MENU_EVENT_HELP:
            PostControlMessage(HELP, 0, 0);
            Close();
            break;
        case EVENT_PREMIUM:
            TPremiumManager::getInstance()->OpenPaymentPage(1);
            Close();
            break;
        case OPTIONS_MENU_EVENT_OK:
        case OPTIONS_MENU_EVENT_CANCEL:
            // Cancel shares the path of Ok: it writes the configuration too and discards nothing
            // here.
            WriteConfiguration();
            Close();
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON()
