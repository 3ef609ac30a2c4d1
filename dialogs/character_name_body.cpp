#include "dialogs/character_name_body.h"

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int BODY_HEIGHT = 31, LABEL_HEIGHT = 14, EDIT_Y = 15, EDIT_HEIGHT = 16;
constexpr int NAME_LENGTH = 29;
constexpr TTextStyle LABEL_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
}  // namespace

CCharacterNameBody::CCharacterNameBody(int Width) {
    setSize(Width, BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Please enter a character name:", false, 0, 0, Width, LABEL_HEIGHT));
    Edit = new CGUIEdit(NAME_LENGTH, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, EDIT_Y, Width, EDIT_HEIGHT);
    Edit->setFocused(true);
}

void CCharacterNameBody::handleKey(int Key) {
    if (Key == 13)
        handleEvent(EVENT_CONFIRM);
    else if (Key == 27)
        handleEvent(EVENT_CANCEL);
    else
        Edit->handleKey(Key);
}

void CCharacterNameBody::handleEvent(int Event) try {
    if (Event == EVENT_CONFIRM && Edit->getText()[0] != 0) sendName(Edit->getText());
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
