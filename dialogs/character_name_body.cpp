/*
 * Turns the keys and buttons of a one-name prompt into the same two events, so that both ways of
 * answering end in handleEvent. A derived class supplies only sendName and the width.
 */
#include "dialogs/character_name_body.h"

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int CHARACTER_NAME_BODY_BODY_HEIGHT = 31, CHARACTER_NAME_BODY_LABEL_HEIGHT = 14,
              CHARACTER_NAME_BODY_EDIT_Y = 15, CHARACTER_NAME_BODY_EDIT_HEIGHT = 16;
constexpr int CHARACTER_NAME_BODY_NAME_LENGTH = 29;
}  // namespace

CCharacterNameBody::CCharacterNameBody(int Width) {
    setSize(Width, CHARACTER_NAME_BODY_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Please enter a character name:", false, 0, 0, Width,
                                      CHARACTER_NAME_BODY_LABEL_HEIGHT));
    Edit = new CGUIEdit(CHARACTER_NAME_BODY_NAME_LENGTH, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, CHARACTER_NAME_BODY_EDIT_Y, Width, CHARACTER_NAME_BODY_EDIT_HEIGHT);
    Edit->setFocused(true);
}

void CCharacterNameBody::handleKey(int Key) {
    // Enter and Escape never reach the edit.
    if (Key == 13)
        handleEvent(EVENT_CONFIRM);
    else if (Key == 27)
        handleEvent(EVENT_CANCEL);
    else
        Edit->handleKey(Key);
}

void CCharacterNameBody::handleEvent(int Event) try {
    // The name is sent before the action state is reset, because sendName is given the edit's own
    // text and the reset closes the dialog.
    if (Event == EVENT_CONFIRM && Edit->getText()[0] != 0) sendName(Edit->getText());
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
