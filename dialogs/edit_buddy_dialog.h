// Changes one VIP entry's icon, description and login notification, in the list and on the server.
#pragma once
#include <cstdint>

#include "gui/button.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIEditArea;

class CEditBuddyDialog : public CGUIComposite {
public:
    enum : int { EVENT_OK = 1 };
    static constexpr int ICON_TYPES = 11;

    // The entry must be in the list.
    explicit CEditBuddyDialog(std::uint32_t CharacterID);
    ~CEditBuddyDialog() override;

    // Every key goes to the description, Enter as a line break.
    void handleKey(int Key) override;
    // Ok changes the entry when it is still listed and sends the change; every event closes the dialog.
    void handleEvent(int Event) override;

    CGUIButton* getIconButton(int Type) const { return IconButtons[Type]; }
    CGUICheckbox* getNotify() const { return Notify; }
    CGUIEditArea* getDescription() const { return Description; }

private:
    std::uint32_t CharacterID = 0;
    TRadioButtonGroup* Icons = nullptr;
    CGUICheckbox* Notify = nullptr;  // children
    CGUIEditArea* Description = nullptr;
    CGUIButton* IconButtons[ICON_TYPES] = {};
};

// The picture of an icon type's button: none for type 0, else one of the skins 264 to 273.
int BuddyIconSkin(int Type);
