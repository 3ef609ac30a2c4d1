/*
 * Builds the store's one-button message and decides what closing it sets off. The text is wrapped
 * before the body exists, because the number of wrapped lines gives the body its height. The
 * button and Escape both end in handleEvent, which hands the two refresh flags kept since
 * construction to CloseStoreSubDialog.
 */
#include "dialogs/store_message_dialog.h"

#include <memory>

#include "dialogs/modal_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "graphics/formatted_text.h"
#include "gui/text_rectangle.h"
#include "platform/key_codes.h"

namespace {
constexpr int STORE_MESSAGE_MESSAGE_WIDTH = 420;
constexpr int MESSAGE_GAP = 16;
constexpr int LINE_HEIGHT = 13;
constexpr TTextStyle STORE_MESSAGE_MESSAGE_STYLE{4, {192, 192, 192}, LEFT_ALIGN};

enum : int { CLOSE = 0, STORE_MESSAGE_CLOSE_WITH_STORE = 1 };
}  // namespace

CIngameShopMessageDialog::CIngameShopMessageDialog(const std::string& Text, int Lines, bool _RefreshHistory,
                                                   bool _RefreshOffers)
    : RefreshHistory(_RefreshHistory), RefreshOffers(_RefreshOffers) {
    setSize(STORE_MESSAGE_MESSAGE_WIDTH, Lines * LINE_HEIGHT);
    MessageText = new CGUITextRectangle(STORE_MESSAGE_MESSAGE_STYLE, Text.c_str(), false, 0, 0,
                                        STORE_MESSAGE_MESSAGE_WIDTH, Lines * LINE_HEIGHT);
    appendChild(MessageText);
}

void CIngameShopMessageDialog::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    // The constructor sets the size before it creates the text, so the pointer is still null on
    // that first call.
    if (MessageText != nullptr) MessageText->setSize(_Width, _Height);
}
PASS_ON(_Width, _Height)

void CIngameShopMessageDialog::handleEvent(int Event) {
    if (Event != CLOSE && Event != STORE_MESSAGE_CLOSE_WITH_STORE)
        THROW_ERROR("CIngameShopMessageDialog::handleEvent - Invalid event", "", Event);
    CloseStoreSubDialog(RefreshHistory, RefreshOffers, Event == STORE_MESSAGE_CLOSE_WITH_STORE);
}

void CIngameShopMessageDialog::handleKey(int Key) {
    if (Key == KEY_ESCAPE) handleEvent(STORE_MESSAGE_CLOSE_WITH_STORE);
}

CGUIModalDialog* MakeStoreMessageDialog(const char* Caption, const std::string& Text, const char* ButtonText,
                                        bool RefreshHistory, bool RefreshOffers) {
    std::string Joined;
    // The text wraps at 420 - 16 = 404, narrower than its rectangle. Three lines give a body 3 *
    // 13 = 39 high.
    const std::vector<TFormattedText> Lines =
        WrapFormattedText(MakeFormattedText(Text), STORE_MESSAGE_MESSAGE_WIDTH - MESSAGE_GAP);
    for (const TFormattedText& Line : Lines) {
        if (!Joined.empty()) Joined += "\n";
        Joined += JoinTextSections(Line);
    }
    CIngameShopMessageDialog* Body = nullptr;
    auto Frame = FrameAround(
        Caption, std::make_unique<CIngameShopMessageDialog>(Joined, int(Lines.size()), RefreshHistory, RefreshOffers),
        Body);
    // Body is null until FrameAround has run, so the button can be wired to it only now.
    Frame->setOkButton(ButtonText, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Body, CLOSE);
    Frame->setCancelButton(nullptr, nullptr, 0);
    Frame->EnterEnabled = false;
    // Escape belongs to the body's handleKey, which closes the store too, so the frame's own
    // handling is off.
    Frame->EscapeEnabled = false;
    return Frame.release();
}
