// The creators of the dialogs of the running game that edit or choose something: the amount of a dropped stack,
// texts, lists, the guild message and automap marks, the outfit, chat channels and the VIP list; and the table
// rows' adapters that read their internal messages.
#pragma once
#include <cstdint>
#include <functional>

#include "app/game_step.h"

class CGUIModalDialog;
struct TFieldPosition;
struct TListRequest;
struct TOutfitChoice;
struct TTextRequest;
struct TAutomapMarkRecord;

namespace DialogFactory {
// Null, with the action state back to none, unless the dragged stack holds 1 to 100 objects of a known type.
CGUIModalDialog* createMoveObjectsDialog();
// "Show Text" for a text that may only be read, else "Edit Text".
CGUIModalDialog* createTextDialog(const TTextRequest& Request);
CGUIModalDialog* createEditListDialog(const TListRequest& Request);
// The guild message: Ok hands the text to Result.
CGUIModalDialog* createEditTextDialog(const char* Text, int MaxLength,
                                      std::function<void(std::uint32_t, const char*)> Result);
CGUIModalDialog* createSelectOutfitDialog(const TOutfitChoice* Data);
// Names: fixed fields of 30 characters.
CGUIModalDialog* createNewChannelDialog(int NumberOfChannels, const int* ChannelIDs, const char* Names);
CGUIModalDialog* createChannelInviteDialog(int ChannelID);
CGUIModalDialog* createChannelExcludeDialog(int ChannelID);
CGUIModalDialog* createAddBuddyDialog();
// Null when the VIP list holds no entry of the id.
CGUIModalDialog* createEditBuddyDialog(std::uint32_t CharacterID);
// Takes both records over; Mark null: a new mark.
CGUIModalDialog* createEditMarkDialog(TFieldPosition* Coordinate, TAutomapMarkRecord* Mark);
}  // namespace DialogFactory

// The creators as the dialog table calls them, with the message's words.
namespace GameDialogRows {
CGUIModalDialog* MoveObjects(const TDialogRequest& Order);
CGUIModalDialog* ShowText(const TDialogRequest& Order);
CGUIModalDialog* EditList(const TDialogRequest& Order);
CGUIModalDialog* SelectOutfit(const TDialogRequest& Order);
CGUIModalDialog* NewChannel(const TDialogRequest& Order);
CGUIModalDialog* ChannelInvite(const TDialogRequest& Order);
CGUIModalDialog* ChannelExclude(const TDialogRequest& Order);
CGUIModalDialog* AddBuddy(const TDialogRequest& Order);
CGUIModalDialog* EditBuddy(const TDialogRequest& Order);
CGUIModalDialog* NewMark(const TDialogRequest& Order);
CGUIModalDialog* EditMark(const TDialogRequest& Order);
CGUIModalDialog* EditGuildMessage(const TDialogRequest& Order);
}  // namespace GameDialogRows
