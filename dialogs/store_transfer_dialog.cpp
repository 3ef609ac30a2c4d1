/*
 * Lets the player pick a recipient and an amount, then hands both to the shop manager. Amount is
 * the value that is sent; the slider updates it through AMOUNT_MOVED, and the text line repeats
 * it. The dialog keeps no pointer to the store but asks for the sub-dialog's owner when an event
 * arrives, so its Gift button works only while a store sub-dialog is registered.
 */
#include "dialogs/store_transfer_dialog.h"

#include <memory>

#include "chat/ingame_shop.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/button_slider.h"
#include "gui/edit.h"
#include "gui/slider.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int STORE_TRANSFER_WIDTH = 248;
constexpr int STORE_TRANSFER_HEIGHT = 166;
constexpr int STORE_TRANSFER_TEXT_X = 6;
constexpr int STORE_TRANSFER_TEXT_WIDTH = 240;
constexpr int STORE_TRANSFER_ROW_HEIGHT = 20;
constexpr int STORE_TRANSFER_NAME_LENGTH = 29;
constexpr TTextStyle STORE_TRANSFER_MESSAGE_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
constexpr const char* STORE_TRANSFER_INTRODUCTION =
    "Please select the amount of Olvek Coins\nyou like to gift and enter the name\nof the character that should "
    "receive the\nOlvek Coins.";

enum : int {
    STORE_TRANSFER_CANCEL = 0,
    STORE_TRANSFER_GIFT = 1,
    AMOUNT_MOVED = 2,
    STORE_TRANSFER_CLOSE_WITH_STORE = 3
};
}  // namespace

int GiftCoinStep() {
    const int Step = TIngameShopManager::getInstance()->CoinStep;
    // The step is a divisor in the constructor below, so it must not be 0.
    return Step == 0 ? 1 : Step;
}

CIngameShopTransferDialog::CIngameShopTransferDialog(int Transferable, int Step)
    : Amount(Step),
      RecipientCaption("Recipient:"),
      TransferableCaption("Transferable Olvek Coins: " + FormatNumber(Transferable, false)),
      AmountCaption("Amount to gift: ") {
    // Both checks come before the slider is built: a step of 0 would divide by zero, and too few
    // coins would put the slider's maximum at 0, below its minimum.
    CHECK(Step > 0, Step);
    CHECK(Transferable >= Step, Transferable, Step);
    setSize(STORE_TRANSFER_WIDTH, STORE_TRANSFER_HEIGHT);
    appendChild(new CGUITextRectangle(STORE_TRANSFER_MESSAGE_STYLE, STORE_TRANSFER_INTRODUCTION, false,
                                      STORE_TRANSFER_TEXT_X, 0, STORE_TRANSFER_TEXT_WIDTH, 66));
    appendChild(new CGUITextRectangle(STORE_TRANSFER_MESSAGE_STYLE, RecipientCaption.c_str(), false,
                                      STORE_TRANSFER_TEXT_X, 66, 120, STORE_TRANSFER_ROW_HEIGHT));
    RecipientEdit = new CGUIEdit(STORE_TRANSFER_NAME_LENGTH, false);
    appendChild(RecipientEdit);
    placeChildSized(RecipientEdit, 132, 66, 120, STORE_TRANSFER_ROW_HEIGHT);
    RecipientEdit->setFocused(true);
    appendChild(new CGUITextRectangle(STORE_TRANSFER_MESSAGE_STYLE, TransferableCaption.c_str(), false,
                                      STORE_TRANSFER_TEXT_X, 96, STORE_TRANSFER_TEXT_WIDTH, STORE_TRANSFER_ROW_HEIGHT));
    // Starts at one step, the slider's lowest value, so text and slider agree before the first
    // move.
    const std::string AmountLine = AmountCaption + FormatNumber(Amount, false);
    AmountText = new CGUITextRectangle(STORE_TRANSFER_MESSAGE_STYLE, AmountLine.c_str(), false, STORE_TRANSFER_TEXT_X,
                                       126, STORE_TRANSFER_TEXT_WIDTH, STORE_TRANSFER_ROW_HEIGHT);
    appendChild(AmountText);
    // From one step to the most whole steps the coins allow, one step at a time.
    const int Most = Transferable / Step * Step;
    // 130 coins with a step of 25 give 130 / 25 * 25 = 125, since integer division drops the
    // remainder; the slider then runs from 25 to 125.
    AmountSlider = new CGUIButtonSlider(0, 156, 252, 12, Step, Most, Step, Step, Step, Step, this, AMOUNT_MOVED);
    appendChild(AmountSlider);
}

void CIngameShopTransferDialog::handleEvent(int Event) {
    CStoreHost* Store = GetStoreSubDialogOwner();
    switch (Event) {
        case STORE_TRANSFER_GIFT: {
            CHECK(Store != nullptr);
            const std::string Recipient = RecipientEdit->getText();
            // The message takes the gift's place, so the chosen amount is not kept; a gift opened
            // again starts at one step.
            if (Recipient.empty()) {
                ShowStoreSubDialog(
                    Store, MakeStoreMessageDialog("Failure!", "Please enter a character name!", "OK", false, false));
                break;
            }
            TIngameShopManager::getInstance()->transferCoins(Recipient, static_cast<std::uint32_t>(Amount));
            // The refresh flag for the history is set here, so closing this message asks for a
            // shown history again.
            ShowStoreSubDialog(
                Store, MakeStoreMessageDialog("Gifting coins", "Coin gift in progress...", "Close", true, false));
            break;
        }
        case AMOUNT_MOVED:
            // The event number carries no amount, so the value is read from the slider.
            Amount = AmountSlider->Slider->_Value;
            AmountText->setText((AmountCaption + FormatNumber(Amount, false)).c_str(), false);
            break;
        case STORE_TRANSFER_CANCEL:
        case STORE_TRANSFER_CLOSE_WITH_STORE:
            // CloseStoreSubDialog makes its own check for an owner, so Store is not tested in this
            // branch.
            CloseStoreSubDialog(false, false, Event == STORE_TRANSFER_CLOSE_WITH_STORE);
            TIngameShopManager::getInstance()->PurchasePending = false;
            break;
        default:
            THROW_ERROR("CIngameShopConfirmationDialog::handleEvent - Invalid event", "", Event);
    }
}

void CIngameShopTransferDialog::handleKey(int Key) {
    if (Key == KEY_ESCAPE)
        handleEvent(STORE_TRANSFER_CLOSE_WITH_STORE);
    else
        RecipientEdit->handleKey(Key);
}

CGUIModalDialog* MakeGiftDialog() {
    const TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    // The step comes from the same function giveCoins tests against, so the constructor's check
    // agrees with that test.
    auto Frame = FrameAround("Gift Olvek Coins", std::make_unique<CIngameShopTransferDialog>(
                                                     Shop.Balance.TransferableCoins, GiftCoinStep()));
    CGUIComponent* Body = Frame->getDialog();
    Frame->setOkButton("Gift", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, STORE_TRANSFER_GIFT);
    Frame->setCancelButton("Cancel", Body, STORE_TRANSFER_CANCEL);
    Frame->EnterEnabled = false;
    Frame->EscapeEnabled = false;
    return Frame.release();
}
