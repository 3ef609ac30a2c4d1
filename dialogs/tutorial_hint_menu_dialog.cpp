/*
 * Lists the known tutorial hints and queues the chosen one for reading. The constructor adds a
 * line for each known hint that has a name; the lines hold only names, so handleEvent looks the
 * name up again to get the number. Reading posts two messages, the hint and this menu, and the
 * action state is then reset. Keys that neither read nor close go to the list.
 */
#include "dialogs/tutorial_hint_menu_dialog.h"

#include <memory>
#include <string>

#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr TTextStyle TUTORIAL_HINT_MENU_CAPTION_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr int TUTORIAL_HINT_MENU_BODY_WIDTH = 275, TUTORIAL_HINT_MENU_BODY_HEIGHT = 258;
// The list takes the height the caption leaves: 258 - 15 = 243.
constexpr int TUTORIAL_HINT_MENU_LIST_Y = 15;
enum : int { EVENT_READ = 1, TUTORIAL_HINT_MENU_EVENT_CLOSE = 2 };

bool IsTutorialHintKnown(int Hint) {
    // The range test must come first, as it guards the array index.
    return Hint >= 0 && Hint < TUTORIAL_HINT_SLOTS && Preferences.KnownTutorialHints[Hint] != 0;
}

int FindHintByName(const std::string& Name) {
    for (int Hint = FIRST_TUTORIAL_HINT; Hint <= LAST_TUTORIAL_HINT; ++Hint) {
        const char* HintName = GetTutorialHintName(Hint);
        // Case is ignored and the lowest matching number wins, so two hints with the same name
        // could not be told apart.
        if (HintName != nullptr && CompareNoCase(HintName, Name.c_str(), -1) == 0) return Hint;
    }
    return -1;
}
}  // namespace

CTutorialHintMenuDialog::CTutorialHintMenuDialog(int SelectedHint) {
    setSize(TUTORIAL_HINT_MENU_BODY_WIDTH, TUTORIAL_HINT_MENU_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(TUTORIAL_HINT_MENU_CAPTION_STYLE, "Previous tutorial hints:", false, 0, 0,
                                      TUTORIAL_HINT_MENU_BODY_WIDTH,
                                      14));  // takes ownership
    // A double click reads the hint; selecting a line by click or key only selects it.
    List =
        new CGUIListbox(0, TUTORIAL_HINT_MENU_LIST_Y, TUTORIAL_HINT_MENU_BODY_WIDTH,
                        TUTORIAL_HINT_MENU_BODY_HEIGHT - TUTORIAL_HINT_MENU_LIST_Y, nullptr, 0, this, EVENT_READ, true);
    appendChild(List);  // takes ownership
    int Selected = -1;
    for (int Hint = FIRST_TUTORIAL_HINT; Hint <= LAST_TUTORIAL_HINT; ++Hint) {
        const char* Name = GetTutorialHintName(Hint);
        if (Name == nullptr || !IsTutorialHintKnown(Hint)) continue;
        List->addLine(Name, LINE_STYLE);
        if (Hint == SelectedHint) Selected = List->getNumberOfLines() - 1;
    }
    // With an empty list this passes -1, the no-selection value that handleEvent tests for.
    List->selectLine(Selected >= 0 ? Selected : List->getNumberOfLines() - 1);
    update();
}

void CTutorialHintMenuDialog::handleKey(int Key) {
    if (Key == KEY_ENTER)
        handleEvent(EVENT_READ);
    else if (Key == KEY_ESCAPE)
        handleEvent(TUTORIAL_HINT_MENU_EVENT_CLOSE);
    else
        List->handleKey(Key);
}

void CTutorialHintMenuDialog::handleEvent(int Event) try {
    const int Line = List->getSelectedLine();
    // With no line selected, reading queues nothing and simply closes the menu.
    if (Event == EVENT_READ && Line >= 0) {
        const int SelectedHint = FindHintByName(List->getLineText(Line));
        CHECK_AS(SelectedHint != -1, "SelectedHint != -1");
        // The hint opens first; the menu comes back when it is closed.
        PostControlMessageFront(TUTORIAL_HINTS, SelectedHint, 0);
        // Each call puts its message at the head of the queue, so the one posted last is taken
        // first. SelectedHint in the menu's message lets the new menu select the same line.
        PostControlMessageFront(TUTORIAL_HINT, SelectedHint, 0);
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)

CGUIModalDialog* DialogFactory::createTutorialHintsDialog(int SelectedHint) try {
    auto Body = std::make_unique<CTutorialHintMenuDialog>(SelectedHint);
    CTutorialHintMenuDialog* Receiver = Body.get();
    auto Dialog = FrameAround("Tutorial Hints", std::move(Body));
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, EVENT_READ);
    // Cancel goes to the frame itself, while Escape reaches the body through handleKey.
    Dialog->setCancelButton("Cancel", Dialog.get(), TUTORIAL_HINT_MENU_EVENT_CLOSE);
    return Dialog.release();
}
PASS_ON(SelectedHint)
