/*
 * Builds the pop-up for the VIP list and carries out the entry the player picks. The constructor
 * looks the buddy up, adds the entries that fit its present state and lays the menu out. The event
 * arrives later, when the list may have changed, so the menu keeps just the ID and the handler
 * looks the buddy up again. Events that concern the whole list are served first and need no buddy;
 * the others go on only while the ID is still listed.
 */
#include "mapview/buddylist_context_menu.h"

#include <memory>
#include <string>

#include "app/clipboard_copy.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "chat/buddy_list.h"
#include "chat/talk.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/client_messages.h"
#include "world/creature.h"

namespace {
// Matches the limit in AddEntry, which accepts fewer than 50 characters, so a full buffer is 49
// characters and the terminator.
constexpr int BUDDYLIST_CONTEXT_MENU_ENTRY_SIZE = 50;

enum : int {
    BUDDY_INVITE_PRIVATE_CHAT = 10022,
    BUDDY_REPORT_NAME = 10030,
    BUDDY_COPY_NAME = 10204,
    BUDDY_ADD = 10300,
    BUDDY_REMOVE = 10301,
    BUDDY_EDIT = 10302,
    BUDDY_MESSAGE_TO = 10303,
    // The three sort events must stay consecutive and in this order, since handleEvent computes
    // the sort mode from their distance to this one.
    BUDDY_SORT_NAME = 10304,
    BUDDY_SORT_TYPE = 10305,
    BUDDY_SORT_STATUS = 10306,
    BUDDY_TOGGLE_OFFLINE = 10307,
};

// Zero means that no entry lies under the pointer, so the list is not asked about it.
bool Listed(std::uint32_t BuddyID) { return BuddyID != 0 && GetBuddyList().isBuddy(BuddyID); }
}  // namespace

CBuddylistContextMenu::CBuddylistContextMenu(std::uint32_t _BuddyID, int x, int y, int maxX, int maxY) try
    : BuddyID(_BuddyID) {
    TBuddyManager& List = GetBuddyList();
    const bool Known = Listed(BuddyID);
    if (Known) {
        const TBuddyData& Buddy = List.findBuddy(BuddyID);
        char Text[BUDDYLIST_CONTEXT_MENU_ENTRY_SIZE];
        FormatBounded(Text, BUDDYLIST_CONTEXT_MENU_ENTRY_SIZE, "Edit %s", Buddy.getName());
        AddEntry(BUDDY_EDIT, Text);
        FormatBounded(Text, BUDDYLIST_CONTEXT_MENU_ENTRY_SIZE, "Remove %s", Buddy.getName());
        AddEntry(BUDDY_REMOVE, Text);
        // A private message needs someone else who is online; editing and removing work for any
        // listed entry.
        if (BuddyID != GetPlayerID() && Buddy.getState() == BUDDYSTATE_ONLINE) {
            FormatBounded(Text, BUDDYLIST_CONTEXT_MENU_ENTRY_SIZE, "Message to %s", Buddy.getName());
            AddEntry(BUDDY_MESSAGE_TO, Text);
        }
        // The number itself is not used here; handleEvent asks for the channel again when the
        // entry is chosen.
        int Channel = 0;
        if (GetOwnPrivateChannel(&Channel)) AddEntry(BUDDY_INVITE_PRIVATE_CHAT, "Invite to private chat");
        SeparatorPending = true;
    }
    AddEntry(BUDDY_ADD, "Add new VIP");
    AddEntry(BUDDY_SORT_NAME, "Sort by name");
    AddEntry(BUDDY_SORT_TYPE, "Sort by type");
    // Sorting by status is offered only while offline entries are shown.
    if (!List.hidesOffline()) AddEntry(BUDDY_SORT_STATUS, "Sort by status");
    AddEntry(BUDDY_TOGGLE_OFFLINE, List.hidesOffline() ? "Show offline VIPs" : "Hide offline VIPs");
    if (Known) {
        SeparatorPending = true;
        AddEntry(BUDDY_REPORT_NAME, "Report Name");
        SeparatorPending = true;
        AddEntry(BUDDY_COPY_NAME, "Copy Name");
        // No entry follows, so no line appears: a pending separator is only drawn by the next
        // AddEntry.
        SeparatorPending = true;
    }
    arrange(x, y, maxX, maxY);
}
PASS_ON(_BuddyID, x)

void CBuddylistContextMenu::handleEvent(int Event) try {
    TBuddyManager& List = GetBuddyList();
    switch (Event) {
        case BUDDY_ADD:
            PostControlMessage(ADD_BUDDY, 0, 0);
            return;
        case BUDDY_SORT_NAME:
        case BUDDY_SORT_TYPE:
        case BUDDY_SORT_STATUS:
            // Gives 0 for the name, 1 for the type and 2 for the status, for example 10306 - 10304
            // = 2.
            List.sort(Event - BUDDY_SORT_NAME);
            return;
        case BUDDY_TOGGLE_OFFLINE:
            List.setHideOffline(!List.hidesOffline());
            return;
        case BUDDY_INVITE_PRIVATE_CHAT:
        case BUDDY_REPORT_NAME:
        case BUDDY_COPY_NAME:
        case BUDDY_REMOVE:
        case BUDDY_EDIT:
        case BUDDY_MESSAGE_TO:
            break;
        default:
            CHECK_AS(false, "unknown event", Event);
    }
    // The entry may have gone from the list while the menu was open.
    if (!Listed(BuddyID)) return;
    // A copy: removing the entry below frees its record.
    const std::string Name = List.findBuddy(BuddyID).getName();
    switch (Event) {
        case BUDDY_INVITE_PRIVATE_CHAT: {
            // Starts negative so that nothing is sent if the private channel has gone and the call
            // leaves the variable as it is.
            int Channel = -1;
            GetOwnPrivateChannel(&Channel);
            if (Channel >= 0) SendInviteToChannel(Name.c_str(), Channel);
            break;
        }
        case BUDDY_REPORT_NAME: {
            auto Context = std::make_unique<TReportContext>();
            Context->setName(Name.c_str(), false);
            PostControlMessage(REPORT_RULE_VIOLATION, 0, Context.release());  // the message owns the context
            break;
        }
        case BUDDY_COPY_NAME:
            SetCheckedClipboardText(Name.c_str());
            break;
        case BUDDY_REMOVE:
            List.removeBuddy(BuddyID);
            SendRemoveBuddy(BuddyID);
            break;
        case BUDDY_EDIT:
            PostControlMessage(EDIT_BUDDY, static_cast<std::intptr_t>(BuddyID), 0);
            break;
        case BUDDY_MESSAGE_TO:
            SendOpenPrivateChannel(Name.c_str());
            break;
        default:
            break;
    }
}
PASS_ON(Event)
