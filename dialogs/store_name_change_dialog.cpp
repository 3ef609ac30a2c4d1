/*
 * Asks for a character name and repeats the purchase of one offer with it. The body holds the
 * offer's id and the edit field; the frame's two buttons and Escape reach handleEvent as event
 * numbers. PurchasePending lives in the shop manager and outlasts the dialog: it is raised when
 * the purchase goes out and lowered when the question is given up.
 */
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
#include "platform/key_codes.h"

namespace {
constexpr int STORE_NAME_CHANGE_WIDTH = 348;
constexpr int STORE_NAME_CHANGE_HEIGHT = 48;
constexpr int STORE_NAME_CHANGE_LABEL_HEIGHT = 14;
constexpr int STORE_NAME_CHANGE_EDIT_Y = 20;
constexpr int STORE_NAME_CHANGE_EDIT_HEIGHT = 20;
constexpr int STORE_NAME_CHANGE_NAME_LENGTH = 29;
constexpr TTextStyle STORE_NAME_CHANGE_LABEL_STYLE{4, {144, 144, 144}, CENTER_ALIGN};

enum : int { STORE_NAME_CHANGE_CANCEL = 0, OK = 1, STORE_NAME_CHANGE_CLOSE_WITH_STORE = 2 };
}  // namespace

CIngameShopNameChangeDialog::CIngameShopNameChangeDialog(std::uint32_t _OfferID, CStoreHost* _Store)
    : OfferID(_OfferID), Store(_Store) {
    setSize(STORE_NAME_CHANGE_WIDTH, STORE_NAME_CHANGE_HEIGHT);
    appendChild(new CGUITextRectangle(STORE_NAME_CHANGE_LABEL_STYLE, "Please enter the new name for your character:",
                                      false, 0, 0, STORE_NAME_CHANGE_WIDTH, STORE_NAME_CHANGE_LABEL_HEIGHT));
    NameEdit = new CGUIEdit(STORE_NAME_CHANGE_NAME_LENGTH, false);
    appendChild(NameEdit);
    placeChildSized(NameEdit, 0, STORE_NAME_CHANGE_EDIT_Y, STORE_NAME_CHANGE_WIDTH, STORE_NAME_CHANGE_EDIT_HEIGHT);
    // The field has the focus from the start, and handleKey passes keys on to it, so typing needs
    // no click first.
    NameEdit->setFocused(true);
}

void CIngameShopNameChangeDialog::handleEvent(int Event) {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    switch (Event) {
        case OK:
            // Sent as typed, an empty name too; the server judges it.
            if (!Shop.PurchasePending) {
                // While a purchase is pending nothing is sent a second time, yet the processing
                // message below still appears.
                SendBuyShopOfferWithName(OfferID, NameEdit->getText());
                Shop.PurchasePending = true;
            }
            // This replaces the question itself: ShowStoreSubDialog closes the sub-dialog now
            // shown before it puts the message up.
            ShowStoreSubDialog(Store, MakeProcessingPurchaseMessage());
            break;
        case STORE_NAME_CHANGE_CANCEL:
        case STORE_NAME_CHANGE_CLOSE_WITH_STORE:
            CloseStoreSubDialog(false, false, Event == STORE_NAME_CHANGE_CLOSE_WITH_STORE);
            // A flag left raised would make OK in a later question skip its send.
            Shop.PurchasePending = false;
            break;
        default:
            THROW_ERROR("CIngameShopConfirmationDialog::handleEvent - Invalid event", "", Event);
    }
}

void CIngameShopNameChangeDialog::handleKey(int Key) {
    if (Key == KEY_ESCAPE)
        handleEvent(STORE_NAME_CHANGE_CLOSE_WITH_STORE);
    else
        NameEdit->handleKey(Key);
}

CGUIModalDialog* MakeNameChangeDialog(std::uint32_t OfferID, CStoreHost* Store) {
    auto Frame = FrameAround("Enter New Character Name", std::make_unique<CIngameShopNameChangeDialog>(OfferID, Store));
    // Both buttons send their events to the body, not to the frame around it.
    CGUIComponent* Body = Frame->getDialog();
    Frame->setOkButton("OK", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, OK);
    Frame->setCancelButton("Cancel", Body, STORE_NAME_CHANGE_CANCEL);
    Frame->EnterEnabled = false;
    Frame->EscapeEnabled = false;
    return Frame.release();
}
