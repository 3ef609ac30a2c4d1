/*
 * Lets the player edit a multi-line text. The constructor puts a focused edit area across the
 * body, handleKey passes keys straight to it, and EVENT_OK hands identifier and text to Result
 * before the action state is cleared.
 */
#include "dialogs/simple_edit_text_dialog.h"

#include <algorithm>

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "gui/edit_area.h"
#include "net/client_messages.h"

namespace {
constexpr int SIMPLE_EDIT_TEXT_EDIT_HEIGHT = 190;
}  // namespace

CSimpleEditTextDialog::CSimpleEditTextDialog(std::uint32_t _TextID, int MaxLength, const char* Text)
    : CSimpleEditTextDialog(_TextID, MaxLength, Text, false) {}

CSimpleEditTextDialog::CSimpleEditTextDialog(std::uint32_t _TextID, int MaxLength, const char* Text, bool ReadOnly)
    : TextID(_TextID), Result(SendEditText) {
    setSize(BODY_WIDTH, BODY_HEIGHT);
    // A negative maximum becomes 0, and one above LargestEditedText() is cut to it.
    Edit = new CGUIEditArea(std::clamp(MaxLength, 0, LargestEditedText()), ReadOnly);
    appendChild(Edit);
    placeChildSized(Edit, 0, 0, BODY_WIDTH, SIMPLE_EDIT_TEXT_EDIT_HEIGHT);
    Edit->setText(Text != nullptr ? Text : "");
    Edit->setFocused(true);
}

CSimpleEditTextDialog::~CSimpleEditTextDialog() = default;

void CSimpleEditTextDialog::handleKey(int Key) { Edit->handleKey(Key); }

void CSimpleEditTextDialog::handleEvent(int Event) try {
    // Result may have been set to an empty callable, and calling that would throw.
    if (Event == EVENT_OK && Result) Result(TextID, Edit->getText());
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
