/*
 * Builds the dialogs of the running game and reads the internal messages that ask for them. An
 * adapter in GameDialogRows takes the words Data1 and Data2 out of the order's message, as numbers
 * or pointers, and calls the matching creator in DialogFactory. The creator wraps a body in a
 * modal frame with NewFrameAround and points the frame's buttons at that body, either directly or
 * through OkToBody. A creator may return null instead of a dialog, so callers have to allow for
 * that. The adapters for automap marks also clear the message's words, because ownership moves to
 * the dialog.
 */
#include "dialogs/game_dialog_factories.h"

#include <memory>

#include "app/interaction_slots.h"
#include "appstate/message_records.h"
#include "chat/buddy_list.h"
#include "dialogs/add_buddy_dialog.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/channel_invitation_dialog.h"
#include "dialogs/composed_dialogs.h"
#include "dialogs/edit_automap_flag_dialog.h"
#include "dialogs/edit_buddy_dialog.h"
#include "dialogs/edit_list_dialog.h"
#include "dialogs/edit_text_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/move_objects_dialog.h"
#include "dialogs/select_outfit_dialog.h"
#include "dialogs/simple_edit_text_dialog.h"
#include "foundation/error.h"
#include "net/client_messages.h"
#include "world/automap.h"

namespace {
// Ok "Ok" to the body's event 1; the frame's own Cancel stays.
template <typename TBody>
CGUIModalDialog* OkToBody(const char* Caption, std::unique_ptr<TBody> Body) {
    // NewFrameAround takes the body over and fills Receiver with a plain pointer to it. Body is
    // empty after the move, so the button has to be given Receiver.
    TBody* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround(Caption, std::move(Body), Receiver);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, 1);
    return Dialog;
}

// Narrows the first word to a signed int, the form in which the channel creators take their id.
int Number(const TDialogRequest& Order) { return static_cast<int>(Order.Message->Data1.number()); }
}  // namespace

CGUIModalDialog* DialogFactory::createMoveObjectsDialog() try {
    // GetDragSource fills all four values, but only the object it returns is needed here, for the
    // check on the next lines.
    int x = 0, y = 0, z = 0, Stack = 0;
    const TObject Dragged = GetDragSource(x, y, z, Stack);
    // Tested before anything is built, so a refused drag leaves no half-made frame behind.
    if (!MoveObjectsAllowed(Dragged.Type, Dragged.Data)) return nullptr;
    CMoveObjectsDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Move Objects", std::make_unique<CMoveObjectsDialog>(), Receiver);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CMoveObjectsDialog::EVENT_OK);
    // Unlike the dialogs made by OkToBody, this one sends Cancel to the body too, so the body can
    // react to being abandoned.
    Dialog->setCancelButton("Cancel", Receiver, CMoveObjectsDialog::EVENT_CANCEL);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createTextDialog(const TTextRequest& Request) try {
    // This one answer decides the header line, the caption and what the buttons report, so the
    // three cannot disagree.
    const bool Editable = IsTextEditable(Request.ObjectType, Request.Text);
    const std::string Header = TextObjectHeader(Editable, Request.Text, Request.Author, Request.Date);
    CEditTextDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog =
        NewFrameAround(Editable ? "Edit Text" : "Show Text",
                       std::make_unique<CEditTextDialog>(Request.MaxLength, Request.Text.c_str(), Request.TextID,
                                                         TObject(Request.ObjectType, 0), Header.c_str()),
                       Receiver);
    if (Editable) {
        Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CEditTextDialog::EVENT_OK);
    } else {
        // A text that may only be read reports its Ok as EVENT_CANCEL, so the body never sees
        // EVENT_OK and the Cancel button gets no caption, receiver or event.
        Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CEditTextDialog::EVENT_CANCEL);
        Dialog->setCancelButton(nullptr, nullptr, 0);
    }
    // Empties the frame's Enter target. This comes after the button calls, so none of them can set
    // the target again.
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON(Request.TextID)

CGUIModalDialog* DialogFactory::createEditListDialog(const TListRequest& Request) try {
    CGUIModalDialog* Dialog = OkToBody(
        "Edit List", std::make_unique<CEditListDialog>(Request.Text.c_str(), Request.ListType, Request.ListID));
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON(Request.ListID)

CGUIModalDialog* DialogFactory::createEditTextDialog(const char* Text, int MaxLength,
                                                     std::function<void(std::uint32_t, const char*)> Result) try {
    // A null Text is turned into an empty string before the body sees it.
    auto Body = std::make_unique<CSimpleEditTextDialog>(0, MaxLength, Text != nullptr ? Text : "");
    // The callback must be set while Body still holds the dialog; the move into OkToBody on the
    // next line leaves it null.
    Body->setResult(std::move(Result));
    CGUIModalDialog* Dialog = OkToBody("Edit Text", std::move(Body));
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON(MaxLength)

CGUIModalDialog* DialogFactory::createSelectOutfitDialog(const TOutfitChoice* Data) try {
    return OkToBody("Select Outfit", std::make_unique<CSelectOutfitDialog>(Data));
}
PASS_ON()

CGUIModalDialog* DialogFactory::createNewChannelDialog(int NumberOfChannels, const int* ChannelIDs,
                                                       const char* Names) try {
    CChannelDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog =
        NewFrameAround("New Channel", std::make_unique<CChannelDialog>(NumberOfChannels, ChannelIDs, Names), Receiver);
    // Built without OkToBody, since the button reads "Open" and reports the dialog's own
    // EVENT_OPEN.
    Dialog->setOkButton("Open", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CChannelDialog::EVENT_OPEN);
    return Dialog;
}
PASS_ON(NumberOfChannels)

CGUIModalDialog* DialogFactory::createChannelInviteDialog(int ChannelID) try {
    // Inviting and excluding share one body class; the flag is false here and true in
    // createChannelExcludeDialog.
    return OkToBody("Invite player to selected chat channel",
                    std::make_unique<CChannelInvitationDialog>(ChannelID, false));
}
PASS_ON(ChannelID)

CGUIModalDialog* DialogFactory::createChannelExcludeDialog(int ChannelID) try {
    return OkToBody("Exclude player from selected chat channel",
                    std::make_unique<CChannelInvitationDialog>(ChannelID, true));
}
PASS_ON(ChannelID)

CGUIModalDialog* DialogFactory::createAddBuddyDialog() try {
    CAddBuddyDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog = NewFrameAround("Add to VIP list", std::make_unique<CAddBuddyDialog>(), Receiver);
    Dialog->setOkButton("Add", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CAddBuddyDialog::EVENT_ADD);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* DialogFactory::createEditBuddyDialog(std::uint32_t CharacterID) try {
    // The entry can be gone by the time the order is carried out; then no dialog is made.
    if (!GetBuddyList().isBuddy(CharacterID)) return nullptr;
    CGUIModalDialog* Dialog = OkToBody("Change player in VIP list", std::make_unique<CEditBuddyDialog>(CharacterID));
    Dialog->EnterTarget = CGUIEventTarget();
    return Dialog;
}
PASS_ON(CharacterID)

CGUIModalDialog* DialogFactory::createEditMarkDialog(TFieldPosition* Coordinate, TAutomapMarkRecord* Mark) try {
    CEditAutomapFlagDialog* Receiver = nullptr;
    CGUIModalDialog* Dialog =
        NewFrameAround("Edit Mark", std::make_unique<CEditAutomapFlagDialog>(Coordinate, Mark), Receiver);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Receiver, CEditAutomapFlagDialog::EVENT_OK);
    // Both buttons go to the body, which was handed the two records and so learns of either
    // outcome.
    Dialog->setCancelButton("Cancel", Receiver, CEditAutomapFlagDialog::EVENT_CANCEL);
    return Dialog;
}
PASS_ON()

CGUIModalDialog* GameDialogRows::MoveObjects(const TDialogRequest&) { return DialogFactory::createMoveObjectsDialog(); }

CGUIModalDialog* GameDialogRows::ShowText(const TDialogRequest& Order) try {
    const auto* Request = Order.Message->Data1.pointer<const TTextRequest>();
    // The word is only a pointer stored in the message, so it is checked before the creator gets a
    // reference made from it.
    CHECK_AS(Request != nullptr, "Request!=NULL");
    return DialogFactory::createTextDialog(*Request);
}
PASS_ON()

CGUIModalDialog* GameDialogRows::EditList(const TDialogRequest& Order) try {
    const auto* Request = Order.Message->Data1.pointer<const TListRequest>();
    CHECK_AS(Request != nullptr, "Request!=NULL");
    return DialogFactory::createEditListDialog(*Request);
}
PASS_ON()

// The outfit can be asked for again once its answer is taken.
CGUIModalDialog* GameDialogRows::SelectOutfit(const TDialogRequest& Order) {
    // Cleared before the dialog is built, so the flag is down even if building it throws.
    OutfitRequestPending = false;
    return DialogFactory::createSelectOutfitDialog(Order.Message->Data1.pointer<const TOutfitChoice>());
}

// Data1: the number of channels, then their ids; Data2: their names.
CGUIModalDialog* GameDialogRows::NewChannel(const TDialogRequest& Order) try {
    const int* Numbers = Order.Message->Data1.pointer<const int>();
    CHECK_AS(Numbers != nullptr, "_ChannelIDs!=NULL");
    // For the numbers 2, 5, 9 the count is Numbers[0] = 2 and the ids 5 and 9 start at Numbers +
    // 1. The count has to match the ids that follow it, as nothing here checks it.
    return DialogFactory::createNewChannelDialog(Numbers[0], Numbers + 1, Order.Message->Data2.pointer<const char>());
}
PASS_ON()

CGUIModalDialog* GameDialogRows::ChannelInvite(const TDialogRequest& Order) {
    return DialogFactory::createChannelInviteDialog(Number(Order));
}

CGUIModalDialog* GameDialogRows::ChannelExclude(const TDialogRequest& Order) {
    return DialogFactory::createChannelExcludeDialog(Number(Order));
}

CGUIModalDialog* GameDialogRows::AddBuddy(const TDialogRequest&) { return DialogFactory::createAddBuddyDialog(); }

CGUIModalDialog* GameDialogRows::EditBuddy(const TDialogRequest& Order) {
    // Cast straight to unsigned rather than through Number, because the creator takes character
    // ids as 32-bit unsigned values.
    return DialogFactory::createEditBuddyDialog(static_cast<std::uint32_t>(Order.Message->Data1.number()));
}

// The dialog takes the records over: the words are zeroed first, so the message never frees them as well.
CGUIModalDialog* GameDialogRows::NewMark(const TDialogRequest& Order) {
    auto* Coordinate = Order.Message->Data1.pointer<TFieldPosition>();
    // The pointer has been read on the line above; zeroing first would lose the record.
    Order.Message->Data1 = 0;
    return DialogFactory::createEditMarkDialog(Coordinate, nullptr);
}

CGUIModalDialog* GameDialogRows::EditMark(const TDialogRequest& Order) {
    auto* Coordinate = Order.Message->Data1.pointer<TFieldPosition>();
    // The word holds the mark as its base type TOwnedRecord, so it is read back as that and then
    // cast down. A null word stays null through the cast.
    auto* Mark = dynamic_cast<TAutomapMarkRecord*>(Order.Message->Data2.pointer<TOwnedRecord>());
    Order.Message->Data1 = 0;
    Order.Message->Data2 = 0;
    return DialogFactory::createEditMarkDialog(Coordinate, Mark);
}

CGUIModalDialog* GameDialogRows::EditGuildMessage(const TDialogRequest& Order) {
    // An empty word means that there is no message yet to edit, so the field starts with an empty
    // text.
    const char* Text = Order.Message->Data1 == TDataWord() ? "" : Order.Message->Data1.pointer<const char>();
    // Data2 carries the maximum length. The callback drops the number it is given and sends only
    // the text.
    return DialogFactory::createEditTextDialog(Text, static_cast<int>(Order.Message->Data2.number()),
                                               [](std::uint32_t, const char* Result) { SendGuildMessage(Result); });
}
