/*
 * Shows a text in an edit of several lines and, on Ok, returns it under the same type and ID it
 * came with; both are only carried along. All keys go to the edit, so neither Enter nor Escape
 * closes the dialog through handleKey; that takes an event.
 */
#include "dialogs/edit_list_dialog.h"

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit_area.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"

namespace {
constexpr int LIST_PICTURE = 263;
constexpr int NOTE_X = 45, EDIT_LIST_NOTE_HEIGHT = 28, EDIT_LIST_EDIT_Y = 45, EDIT_LIST_EDIT_HEIGHT = 132;
}  // namespace

CEditListDialog::CEditListDialog(const char* Text, int _ListType, std::uint32_t _ListID)
    : ListType(_ListType), ListID(_ListID) {
    // Comes before the first child is made, as replaceText below gets the pointer without another
    // test.
    CHECK_AS(Text != nullptr, "Text!=NULL");
    setSize(BODY_WIDTH, BODY_HEIGHT);
    appendChild(new CGUISkinDisplay(0, 0, LIST_PICTURE));
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Enter one name per line.", false, NOTE_X, 0, BODY_WIDTH - NOTE_X,
                                      EDIT_LIST_NOTE_HEIGHT));
    // The edit keeps no more than it holds: a longer list from the server is cut, not refused.
    Edit = new CGUIEditArea(MAX_LENGTH - 1, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, EDIT_LIST_EDIT_Y, BODY_WIDTH, EDIT_LIST_EDIT_HEIGHT);
    Edit->replaceText(Text, false);
    Edit->setFocused(true);
}

void CEditListDialog::handleKey(int Key) { Edit->handleKey(Key); }

void CEditListDialog::handleEvent(int Event) try {
    // The text goes out as typed: names are not split, trimmed or compared here.
    if (Event == EVENT_OK) SendEditList(ListType, ListID, Edit->getText());
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
