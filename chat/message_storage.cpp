/*
 * Paces an NPC's multi-part answer. Each part is logged to the NPC channel on arrival, while a
 * cursor, NextIndex, walks the stored parts and shows them as bubbles one at a time. A part that
 * has to wait posts DELIVER_STORED_MESSAGES, and tick posts it again until the current bubble's
 * time, Due, has passed. The storage holds one block, so a new answer replaces the old one,
 * whoever speaks.
 */
#include "chat/message_storage.h"

#include <cstdlib>

#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "world/creature.h"

namespace {
unsigned Now() { return static_cast<unsigned>(GetTimerTicks()) * 100u; }
}  // namespace

TMessageBlock::TMessageBlock(const char* Speaker, int X, int Y, int Z) : Speaker(Speaker), X(X), Y(Y), Z(Z) {}

void TMessageBlock::addText(const char* Text) {
    Texts.emplace_back(Text);
    AddTalk(0, Text, TALK_FROM_NPC, Speaker.c_str(), 0, NPC_CHANNEL_ID, false);
    PostControlMessage(SHOW_NPC_CHANNEL, 0, 0);
    // Nothing shown yet, or the last part's time is up: show at once. Otherwise the part stays
    // queued for tick.
    if (NextIndex > 0 && Now() <= Due) {
        PostControlMessage(DELIVER_STORED_MESSAGES, 0, 0);
        return;
    }
    showNext();
}

void TMessageBlock::showNext() {
    if (NextIndex >= Texts.size()) return;
    const std::string& Text = Texts[NextIndex];
    TalkboxIndex = SetTalkbox(TALK_FROM_NPC, Speaker.c_str(), X, Y, Z, Text.c_str());
    ++NextIndex;
    // 4 seconds plus 4 more per 256 characters: 128 characters give 4000 + 2000 = 6000 ms.
    Due = Now() + 4000u + static_cast<unsigned>(Text.size()) * 4000u / 256u;
}

bool TMessageBlock::tick() {
    if (NextIndex >= Texts.size()) return false;
    if (!IsNpcNear(Speaker.c_str())) {
        // Skips the remaining bubbles for good once the player has walked away; their text is
        // already in the channel.
        NextIndex = static_cast<unsigned>(Texts.size());
        return false;
    }
    if (Now() > Due) {
        showNext();
        return true;
    }
    PostControlMessage(DELIVER_STORED_MESSAGES, 0, 0);
    return false;
}

TMessageStorage::~TMessageStorage() { delete Block; }

void TMessageStorage::startBlock(const char* Speaker, int X, int Y, int Z, const char* Text) {
    // The index is -1 when SetTalkbox showed nothing, and such a block has no bubble to remove.
    if (Block != nullptr && Block->Speaker == Speaker && Block->TalkboxIndex >= 0) RemoveTalkbox(Block->TalkboxIndex);
    delete Block;
    // Cleared so that the destructor does not delete the old block again if creating the new one
    // throws.
    Block = nullptr;
    Block = new TMessageBlock(Speaker, X, Y, Z);
    Block->addText(Text);
}

void TMessageStorage::addTextToBlock(const char* Speaker, const char* Text) {
    if (TMessageBlock* Found = findBlock(Speaker); Found != nullptr) Found->addText(Text);
}

TMessageBlock* TMessageStorage::findBlock(const char* Speaker) {
    return Block != nullptr && Block->Speaker == Speaker ? Block : nullptr;
}

bool TMessageStorage::tick() { return Block != nullptr && Block->tick(); }

bool IsNpcNear(const char* Speaker) {
    const TCreature* Npc = GetCreatureByName(Speaker);
    const TCreature* Player = GetCreature(GetPlayerID());
    if (Npc == nullptr || Player == nullptr) return false;
    return Npc->PosZ == Player->PosZ && std::abs(Npc->PosX - Player->PosX) <= 3 &&
           std::abs(Npc->PosY - Player->PosY) <= 3;
}
