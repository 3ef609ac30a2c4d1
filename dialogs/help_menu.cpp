/*
 * Shows the help menu and carries out the entry that is chosen. The constructor builds a button
 * and a label from each row of a table, and the row's event number comes back through handleEvent.
 * Most entries start their action and then fall through to the shared end, which resets the action
 * state and so closes the menu. Keys are turned into the same events.
 */
#include "dialogs/help_menu.h"

#include <cstring>
#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"

namespace {
// The last of the six rows starts at 5 * 33 = 165, which leaves 20 for it; a further row needs a
// greater height.
constexpr int HELP_MENU_BODY_WIDTH = 226, HELP_MENU_BODY_HEIGHT = 185;
constexpr int HELP_MENU_ROW_DISTANCE = 33, LABEL_X = 99;
constexpr int TUTOR_CHANNEL = 7;

struct TRow {
    const char* Button;
    int Event;
    const char* Label;
};
// The order here is the order on screen. A new row also needs a case in handleEvent, or its button
// runs into the error for unknown events.
constexpr TRow HELP_MENU_ROWS[] = {
    {"Client Help", CHelpMenu::EVENT_CLIENT_HELP, "Click here to get\ninfo on the client"},
    {"Tutorial Hints", CHelpMenu::EVENT_TUTORIAL_HINTS, "Show previous\ntutorial hints"},
    {"Tutor Help", CHelpMenu::EVENT_TUTOR_HELP, "Ask a tutor for help"},
    {"Rule Violations", CHelpMenu::EVENT_RULE_VIOLATIONS, "Find out how to report\nrule violations"},
    {"Manual", CHelpMenu::EVENT_MANUAL, "Read the manual on\nthe website"},
    {"FAQ", CHelpMenu::EVENT_FAQ, "Read the FAQ on\nthe website"},
};

constexpr const char* RULE_VIOLATIONS_CAPTION = "Reporting Rule Violations";
constexpr const char* RULE_VIOLATIONS_TEXT =
    "To report violations against the Olvek Rules click\non a character or a statement in the chat console.\nSelect "
    "the appropriate \"Report\" option in the menu,\nthen follow the instructions to specify your report.";

void ExplainRuleViolations() {
    // Counts the terminator, so the copy below holds the whole text.
    const std::size_t Size = std::strlen(RULE_VIOLATIONS_TEXT) + 1;
    auto Text = std::make_unique<char[]>(Size);
    CopyBounded(Text.get(), RULE_VIOLATIONS_TEXT, static_cast<std::uint32_t>(Size));
    // The caption is passed as the constant itself; only the text has to be a heap copy.
    PostControlMessage(MESSAGE_BOX, RULE_VIOLATIONS_CAPTION, Text.release());  // the message owns the text
}
}  // namespace

std::string ManualAddress() { return WebsiteAddress() + "guides/?page=manual"; }
std::string FAQAddress() { return WebsiteAddress() + "support/?page=faq"; }

CHelpMenu::CHelpMenu(TURLOpener _OpenURL) : OpenURL(_OpenURL) {
    setSize(HELP_MENU_BODY_WIDTH, HELP_MENU_BODY_HEIGHT);
    int y = 0;
    // The button and its label share one y, so they stay side by side whatever the order of the
    // table.
    for (const TRow& Row : HELP_MENU_ROWS) {
        appendChild(new CGUITextButton(Row.Button, DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, nullptr, 0, y, this,
                                       Row.Event));
        appendChild(new CGUITextRectangle(LABEL_STYLE, Row.Label, LABEL_X, y));
        y += HELP_MENU_ROW_DISTANCE;
    }
}

void CHelpMenu::handleKey(int Key) {
    // The key is compared whole, so a code with modifier bits set does not match.
    if (Key == KEY_ENTER)
        handleEvent(EVENT_OK);
    else if (Key == KEY_ESCAPE)
        handleEvent(EVENT_CANCEL);
}

void CHelpMenu::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_CLIENT_HELP:
            // This entry resets the state before it posts, and returns so that the reset at the
            // end is not run a second time.
            SetActionState(ACTIONSTATE_NONE);
            PostControlMessage(START_HELP_LENS, 0, 0);
            return;
        case EVENT_TUTORIAL_HINTS:
            // The menu comes back when the hints are closed.
            PostControlMessage(TUTORIAL_HINTS, -1, 0);
            PostControlMessage(HELP, 0, 0);
            break;
        case EVENT_TUTOR_HELP:
            SendJoinChannel(TUTOR_CHANNEL);
            break;
        case EVENT_RULE_VIOLATIONS:
            ExplainRuleViolations();
            break;
        case EVENT_MANUAL:
            // Without an opener the click opens nothing, but the menu still closes.
            if (OpenURL != nullptr) OpenURL(ManualAddress().c_str());
            break;
        case EVENT_FAQ:
            if (OpenURL != nullptr) OpenURL(FAQAddress().c_str());
            break;
        // Both do nothing of their own; the reset after the switch closes the menu.
        case EVENT_OK:
        case EVENT_CANCEL:
            break;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
