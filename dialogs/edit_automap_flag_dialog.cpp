/*
 * Edits the text and icon of an automap mark, new or existing. The constructor copies the position
 * and the optional mark, then builds the edit field and one radio button per type. Enter and
 * Escape are turned into the OK and Cancel events of handleEvent. No mark changes until OK, which
 * reads the widgets back into Mark and writes it to the automap.
 */
#include "dialogs/edit_automap_flag_dialog.h"

#include <memory>

#include "appstate/action_state.h"
#include "appstate/message_records.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"
#include "gui/texture_button.h"
#include "platform/key_codes.h"

namespace {
constexpr int FIRST_ICON_SKIN = 79;
constexpr int EDIT_AUTOMAP_FLAG_EDIT_Y = 15, EDIT_AUTOMAP_FLAG_EDIT_HEIGHT = 16, EDIT_AUTOMAP_FLAG_TYPE_LABEL_Y = 46,
              EDIT_AUTOMAP_FLAG_LABEL_HEIGHT = 14;

// Two rows of seven, then three columns of two.
void IconPosition(int Type, int& X, int& Y) {
    // Type 9 lands at 40, 81 and type 17 at 160, 81.
    if (Type < 14) {
        X = 20 * (Type % 7);
        Y = Type < 7 ? 61 : 81;
        return;
    }
    X = 140 + 20 * ((Type - 14) / 2);
    Y = Type % 2 == 0 ? 61 : 81;
}
}  // namespace

// Takes ownership of both records and frees them on leaving, so the values needed later are
// copied. _Mark may be null, _Coordinate may not.
CEditAutomapFlagDialog::CEditAutomapFlagDialog(TFieldPosition* _Coordinate, TAutomapMarkRecord* _Mark) {
    const std::unique_ptr<TFieldPosition> Coordinate(_Coordinate);
    const std::unique_ptr<TAutomapMarkRecord> Given(_Mark);
    CHECK_AS(Coordinate != nullptr, "_Coordinate != NULL");
    x = Coordinate->X, y = Coordinate->Y, z = Coordinate->Z;
    if (Given != nullptr) Mark = Given->Mark;
    setSize(BODY_WIDTH, BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Enter a short description:", false, 0, 0, BODY_WIDTH,
                                      EDIT_AUTOMAP_FLAG_LABEL_HEIGHT));
    Edit = new CGUIEdit(AUTOMAP_MARK_TEXT_LENGTH, false);
    appendChild(Edit);
    placeChildSized(Edit, 0, EDIT_AUTOMAP_FLAG_EDIT_Y, BODY_WIDTH, EDIT_AUTOMAP_FLAG_EDIT_HEIGHT);
    Edit->setText(Mark.Text);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Select a type:", false, 0, EDIT_AUTOMAP_FLAG_TYPE_LABEL_Y,
                                      BODY_WIDTH, EDIT_AUTOMAP_FLAG_LABEL_HEIGHT));
    Icons = new TRadioButtonGroup;
    for (int Type = 0; Type < AUTOMAP_MARK_TYPES; ++Type) {
        int X = 0, Y = 0;
        IconPosition(Type, X, Y);
        IconButtons[Type] = new CGUITextureButton(X, Y, FIRST_ICON_SKIN + Type, nullptr, 0);
        IconButtons[Type]->setRadioButtonGroup(Icons);
        appendChild(IconButtons[Type]);
        // Preselects the mark's present icon; handleEvent finds the chosen type by the same
        // pointers.
        if (Type == Mark.Type) Icons->Selected = IconButtons[Type];
    }
    Edit->setFocused(true);
}

// The group is not appended as a child, so it has to be deleted here.
CEditAutomapFlagDialog::~CEditAutomapFlagDialog() { delete Icons; }

void CEditAutomapFlagDialog::handleKey(int Key) {
    if (Key == 13)
        handleEvent(EVENT_OK);
    else if (Key == KEY_ESCAPE)
        handleEvent(EVENT_CANCEL);
    else
        Edit->handleKey(Key);
}

void CEditAutomapFlagDialog::handleEvent(int Event) try {
    if (Event == EVENT_OK) {
        CopyBounded(Mark.Text, Edit->getText(), AUTOMAP_MARK_TEXT_LENGTH);
        Mark.Type = 0;
        for (int Type = 0; Type < AUTOMAP_MARK_TYPES; ++Type)
            if (Icons->Selected == IconButtons[Type]) Mark.Type = Type;
        // A mark with both coordinates nonzero is replaced: the old one is deleted first, and the
        // new one goes to the mark's own field. A mark at 101, 199 opened from 100, 200 stays at
        // 101, 199.
        if (Mark.x != 0 && Mark.y != 0) {
            DeleteAutomapMark(Mark.x, Mark.y, z);
            x = Mark.x, y = Mark.y;
        }
        AddAutomapMark(x, y, z, Mark.Text, Mark.Type);
    } else if (Event != EVENT_CANCEL) {
        THROW_ERROR("unknown event", "", Event);
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
