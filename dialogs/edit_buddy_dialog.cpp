/*
 * Fills a form from one buddy list entry and, on Ok, writes it back to the entry and sends it to
 * the server. Between the two only the character ID is kept, no reference to the entry, so
 * handleEvent looks it up again and the list may change while the dialog is open. The chosen icon
 * lives in the radio button group as a pointer to the selected button; handleEvent turns it back
 * into a type number by comparing it with the stored buttons.
 */
#include "dialogs/edit_buddy_dialog.h"

#include "appstate/action_state.h"
#include "chat/buddy_list.h"
#include "dialogs/dialog_styles.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/checkbox.h"
#include "gui/decorate_line.h"
#include "gui/edit_area.h"
#include "gui/text_rectangle.h"
#include "gui/texture_button.h"
#include "net/client_messages.h"

namespace {
constexpr int EDIT_BUDDY_BODY_WIDTH = 250, EDIT_BUDDY_BODY_HEIGHT = 174, EDIT_BUDDY_LABEL_HEIGHT = 14;
constexpr int EDIT_BUDDY_LINE_Y = 15, EDIT_BUDDY_TYPE_LABEL_Y = 32, ICONS_Y = 47, ICON_SPACING = 20;
constexpr int DESCRIPTION_LABEL_Y = 76, EDIT_BUDDY_DESCRIPTION_Y = 91, EDIT_BUDDY_DESCRIPTION_HEIGHT = 48;
constexpr int NOTIFY_Y = 152, NOTIFY_HEIGHT = 22;
// One below the skin of type 1, so that the type can be added as it is: 263 + 1 = 264.
constexpr int ICON_SKIN_BEFORE_FIRST = 263;
}  // namespace

int BuddyIconSkin(int Type) { return Type == 0 ? 0 : ICON_SKIN_BEFORE_FIRST + Type; }

CEditBuddyDialog::CEditBuddyDialog(std::uint32_t _CharacterID) : CharacterID(_CharacterID) {
    const TBuddyData& Buddy = GetBuddyList().findBuddy(CharacterID);
    // findBuddy reports a miss with the shared NULL_BUDDY object, not with a null pointer, so the
    // addresses are compared.
    CHECK_AS(&Buddy != &TBuddyManager::NULL_BUDDY, "BuddyData != TBuddyManager::NULL_BUDDY", CharacterID);
    setSize(EDIT_BUDDY_BODY_WIDTH, EDIT_BUDDY_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, Buddy.getName(), false, 0, 0, EDIT_BUDDY_BODY_WIDTH,
                                      EDIT_BUDDY_LABEL_HEIGHT));
    auto* Line = new CGUIDecorateLine(true);
    appendChild(Line);
    placeChildSized(Line, 0, EDIT_BUDDY_LINE_Y, EDIT_BUDDY_BODY_WIDTH, 2);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Select a type:", false, 0, EDIT_BUDDY_TYPE_LABEL_Y,
                                      EDIT_BUDDY_BODY_WIDTH, EDIT_BUDDY_LABEL_HEIGHT));
    Icons = new TRadioButtonGroup;
    for (int Type = 0; Type < ICON_TYPES; ++Type) {
        IconButtons[Type] = new CGUITextureButton(ICON_SPACING * Type, ICONS_Y, BuddyIconSkin(Type), nullptr, 0);
        IconButtons[Type]->setRadioButtonGroup(Icons);
        appendChild(IconButtons[Type]);
        // An icon number outside 0 to 10 matches no button, and nothing is selected here.
        if (Type == Buddy.getIcon()) Icons->Selected = IconButtons[Type];
    }
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Enter a short description:", false, 0, DESCRIPTION_LABEL_Y,
                                      EDIT_BUDDY_BODY_WIDTH, EDIT_BUDDY_LABEL_HEIGHT));
    Description = new CGUIEditArea(TBuddyData::MAX_DESCRIPTION_LENGTH - 1, false);
    appendChild(Description);
    placeChildSized(Description, 0, EDIT_BUDDY_DESCRIPTION_Y, EDIT_BUDDY_BODY_WIDTH, EDIT_BUDDY_DESCRIPTION_HEIGHT);
    Description->replaceText(Buddy.Description.c_str(), false);
    Notify = new CGUICheckbox("Notify at login", nullptr, 0);
    appendChild(Notify);
    placeChildSized(Notify, 0, NOTIFY_Y, EDIT_BUDDY_BODY_WIDTH, NOTIFY_HEIGHT);
    Notify->setChecked(Buddy.Notify);
    Description->setFocused(true);
    update();
}

// The group is not a child of the dialog, so it has to be deleted here.
CEditBuddyDialog::~CEditBuddyDialog() { delete Icons; }

void CEditBuddyDialog::handleKey(int Key) { Description->handleKey(Key); }

void CEditBuddyDialog::handleEvent(int Event) try {
    if (Event == EVENT_OK) {
        // Stays 0 when no button of the row is selected.
        int Icon = 0;
        for (int Type = 0; Type < ICON_TYPES; ++Type)
            if (Icons->Selected == IconButtons[Type]) Icon = Type;
        const bool NotifyLogin = Notify->isChecked();
        TBuddyManager& List = GetBuddyList();
        TBuddyData& Buddy = List.findBuddy(CharacterID);
        // An entry that left the list in the meantime is skipped, as the writes would otherwise
        // change the shared NULL_BUDDY. The server gets the message in both cases.
        if (&Buddy != &TBuddyManager::NULL_BUDDY) {
            Buddy.setDescription(Description->getText());
            List.setIcon(Buddy, static_cast<std::uint8_t>(Icon));
            Buddy.Notify = NotifyLogin;
        }
        SendEditBuddy(CharacterID, Description->getText(), Icon, NotifyLogin);
    }
    SetActionState(ACTIONSTATE_NONE);
}
PASS_ON(Event)
