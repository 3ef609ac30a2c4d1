#include "dialogs/store_name_change_dialog.h"

#include <memory>
#include <string>

#include "chat/ingame_shop.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_purchase.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"
#include "net/store_messages.h"

namespace {
constexpr int WIDTH = 348;
constexpr int HEIGHT = 48;
constexpr int LABEL_HEIGHT = 14;
constexpr int EDIT_Y = 20;
constexpr int EDIT_HEIGHT = 20;
constexpr int NAME_LENGTH = 29;
constexpr int KEY_ESCAPE = 27;
constexpr TTextStyle LABEL_STYLE{4, {144, 144, 144}, CENTER_ALIGN};

enum : int { CANCEL = 0, OK = 1, CLOSE_WITH_STORE = 2 };
}  // namespace

CIngameShopNameChangeDialog::CIngameShopNameChangeDialog(std::uint32_t _OfferID, CIngameShopDialog* _Store)
    : OfferID(_OfferID), Store(_Store) {
    setSize(WIDTH, HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Please enter the new name for your character:", false, 0, 0, WIDTH,
                                      LABEL_HEIGHT));
    NameEdit = new CGUIEdit(NAME_LENGTH, false);
    appendChild(NameEdit);
    placeChildSized(NameEdit, 0, EDIT_Y, WIDTH, EDIT_HEIGHT);
    NameEdit->setFocused(true);
}

void CIngameShopNameChangeDialog::handleEvent(int Event) {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    switch (Event) {
        case OK:
            // Sent as typed, an empty name too; the server judges it.
            if (!Shop.PurchasePending) {
                SendBuyShopOfferWithName(OfferID, NameEdit->getText());
                Shop.PurchasePending = true;
            }
            ShowStoreSubDialog(Store, MakeProcessingPurchaseMessage());
            break;
        case CANCEL:
        case CLOSE_WITH_STORE:
            CloseStoreSubDialog(false, false, Event == CLOSE_WITH_STORE);
            Shop.PurchasePending = false;
            break;
        default:
            THROW_ERROR("CIngameShopConfirmationDialog::handleEvent - Invalid event", "", Event);
    }
}

void CIngameShopNameChangeDialog::handleKey(int Key) {
    if (Key == KEY_ESCAPE)
        handleEvent(CLOSE_WITH_STORE);
    else
        NameEdit->handleKey(Key);
}

CGUIModalDialog* MakeNameChangeDialog(std::uint32_t OfferID, CIngameShopDialog* Store) {
    auto Frame = FrameAround("Enter New Character Name", std::make_unique<CIngameShopNameChangeDialog>(OfferID, Store));
    CGUIComponent* Body = Frame->getDialog();
    Frame->setOkButton("OK", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, OK);
    Frame->setCancelButton("Cancel", Body, CANCEL);
    Frame->EnterEnabled = false;
    Frame->EscapeEnabled = false;
    return Frame.release();
}
