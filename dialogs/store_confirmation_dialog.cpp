/*
 * Takes a purchase from the buy button to the payment page, to a confirming question or straight
 * to BuyOffer. StartPurchase makes that choice from the player's coins and
 * Preferences.AskBeforeBuy. The question is a body with a details panel and a check box in a frame
 * with two buttons; its handleEvent either buys through the store host or closes the sub-dialog.
 * The body works on its own copy of the offer.
 */
#include "dialogs/store_confirmation_dialog.h"

#include <algorithm>
#include <memory>

#include "appstate/preferences.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_details_panel.h"
#include "dialogs/store_main_view.h"
#include "dialogs/store_purchase.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "gui/checkbox.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int STORE_CONFIRMATION_WIDTH = 348;
constexpr int STORE_CONFIRMATION_HEIGHT = 118;
constexpr int QUESTION_WIDTH = 353;
constexpr int QUESTION_HEIGHT = 12;
constexpr int DETAILS_GAP = 4;
constexpr int STORE_CONFIRMATION_CHECKBOX_Y = 106;
constexpr int CHECKBOX_WIDTH = 347;

enum : int { NO = 0, YES = 1, STORE_CONFIRMATION_CLOSE_WITH_STORE = 2 };
}  // namespace

CIngameShopConfirmationDialog::CIngameShopConfirmationDialog(const TIngameShopOffer& _Offer,
                                                             CStoreHost* _Store)
    : Offer(_Offer), Store(_Store) {
    setSize(STORE_CONFIRMATION_WIDTH, STORE_CONFIRMATION_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Do you want to buy this product for this character?", false, 0, 0,
                                      QUESTION_WIDTH, QUESTION_HEIGHT));
    auto* Details = new CIngameShopItemDetails();
    appendChild(Details);
    // The panel starts at 4 + 12 = 16, right below the question; its drawn box of 82 ends at 98,
    // above the check box at 106.
    Details->setOffset(0, DETAILS_GAP + QUESTION_HEIGHT);
    Details->showOffer(Offer);
    DoNotAskCheckbox = new CGUICheckbox("Do not show this dialog again!", nullptr, 0);
    appendChild(DoNotAskCheckbox);
    // From 106 only 12 of the body's first 118 pixels are left for the box.
    placeChildSized(DoNotAskCheckbox, 0, STORE_CONFIRMATION_CHECKBOX_Y, CHECKBOX_WIDTH, DoNotAskCheckbox->getHeight());
    // The dialogs' check box is taller than the room below the offer: the body grows to hold all of it, else the
    // lower half of the box would lie outside the body and not take clicks.
    setSize(STORE_CONFIRMATION_WIDTH,
            std::max(STORE_CONFIRMATION_HEIGHT, STORE_CONFIRMATION_CHECKBOX_Y + DoNotAskCheckbox->getHeight()));
}

void CIngameShopConfirmationDialog::handleEvent(int Event) {
    switch (Event) {
        case YES:
            // The question can be switched off here, never on again: that is the general options' business.
            if (DoNotAskCheckbox->isChecked()) Preferences.AskBeforeBuy = false;
            // The preference is already changed at this point, so the check mark counts whatever
            // becomes of the purchase.
            BuyOffer(Store, Offer);
            break;
        case NO:
            CloseStoreSubDialog(false, false, false);
            break;
        case STORE_CONFIRMATION_CLOSE_WITH_STORE:
            // Only the third flag differs from the answer "No": it closes the store along with the
            // question.
            CloseStoreSubDialog(false, false, true);
            break;
        default:
            THROW_ERROR("CIngameShopConfirmationDialog::handleEvent - Invalid event", "", Event);
    }
}

void CIngameShopConfirmationDialog::handleKey(int Key) {
    // Enter is not handled, so a key press alone does not buy.
    if (Key == KEY_ESCAPE) handleEvent(STORE_CONFIRMATION_CLOSE_WITH_STORE);
}

void StartPurchase(CMainViewController* Controller, const TIngameShopOffer& Offer) try {
    CHECK(Controller != nullptr);
    // Checked before the preference, so the player is not asked to confirm an offer the coins do
    // not cover.
    if (CannotAfford(Offer)) {
        Controller->openPaymentPage();
        return;
    }
    if (Preferences.AskBeforeBuy)
        ShowStoreSubDialog(Controller, MakePurchaseConfirmationDialog(Offer, Controller));
    else
        BuyOffer(Controller, Offer);
}
PASS_ON(Offer.Id)

CGUIModalDialog* MakePurchaseConfirmationDialog(const TIngameShopOffer& Offer, CStoreHost* Store) {
    // FrameAround takes over the body and fills in this pointer, which the two buttons need as
    // their receiver.
    CIngameShopConfirmationDialog* Body = nullptr;
    std::unique_ptr<CGUIModalDialog> Frame = FrameAround(
        "Confirmation of Purchase", std::make_unique<CIngameShopConfirmationDialog>(Offer, Store), Body);
    Frame->setOkButton("Yes", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, YES);
    Frame->setCancelButton("No", Body, NO);
    // With the frame's own Enter and Escape switched off, Escape is left to the body's handleKey,
    // which closes the store too instead of answering "No".
    Frame->EnterEnabled = false;
    Frame->EscapeEnabled = false;
    return Frame.release();
}
