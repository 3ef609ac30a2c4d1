/*
 * Decodes two buddy list messages and applies them to the shared list. Fields must be read in
 * exactly the order they arrive, since each read takes the next bytes of the message. A full entry
 * also posts its name to the control message queue; a status change only updates the list.
 */
#include "net/buddy_handlers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#include "appstate/message_queue.h"
#include "chat/buddy_list.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "net/frame.h"

namespace {
constexpr int BUDDY_NAME_LENGTH = 30;
constexpr std::uint32_t HIGHEST_ICON = 255;
}  // namespace

// 210: u32 CharacterID, string(30) name, string(129) description, u32 icon, u8 notify, u8 state
void ReceiveBuddyData() {
    // Declared outside the try block so that the handler after it can still name the buddy.
    std::uint32_t CharacterID = 0;
    try {
        CharacterID = GetDWord();
        char Name[BUDDY_NAME_LENGTH];
        GetString(Name, BUDDY_NAME_LENGTH);
        char Description[TBuddyData::MAX_DESCRIPTION_LENGTH];
        GetString(Description, TBuddyData::MAX_DESCRIPTION_LENGTH);
        const std::uint32_t Icon = GetDWord();
        const bool Notify = GetByte() != 0;
        const int State = GetByte();
        // Tested before getOrAddBuddy, so the list is not touched until the state has been
        // checked.
        CHECK_AS(In(State, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING),
                 "In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING)", State);
        TBuddyManager& List = GetBuddyList();
        TBuddyData& Buddy = List.getOrAddBuddy(CharacterID);
        List.setName(Buddy, Name);
        Buddy.setDescription(Description);
        // Capped before narrowing: 300 becomes 255, where the bare cast would wrap it to 44.
        List.setIcon(Buddy, static_cast<std::uint8_t>(std::min(Icon, HIGHEST_ICON)));
        Buddy.Notify = Notify;
        List.setState(Buddy, State, false);
        // The queued message outlives the local Name array, so it gets a heap copy, one byte
        // longer for the terminator: four letters take five bytes.
        const std::size_t Size = std::strlen(Name) + 1;
        auto Copy = std::make_unique<char[]>(Size);
        CopyBounded(Copy.get(), Name, static_cast<std::uint32_t>(Size));
        PostControlMessage(BUDDY_NAME_ADDED, Copy.release(), 0);  // the message owns the name now
    }
    PASS_ON(CharacterID)
}

// 211: u32 CharacterID, u8 state
void ReceiveBuddyStatusChange() {
    std::uint32_t CharacterID = 0;
    try {
        CharacterID = GetDWord();
        const int State = GetByte();
        GetBuddyList().updateBuddyState(CharacterID, State);
    }
    PASS_ON(CharacterID)
}
