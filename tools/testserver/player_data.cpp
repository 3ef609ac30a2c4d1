// The player's own data as the test server sends it: at world entry, after the word that trains, and the VIP who
// logs in a while later.
#include "tools/testserver/player_data.h"

#include <iterator>

#include "net/message_types.h"
#include "tools/testserver/game_session.h"

namespace {
TBytes PlayerDataBasic() {
    TMessageWriter Writer;
    Writer.byte(SPLAYERDATABASIC).byte(DEMO_PREMIUM).quad(DEMO_PREMIUM_END).byte(DEMO_VOCATION).word(2).byte(1).byte(2);
    return Writer.result();
}

// PointsMessage in panel_feed.cpp writes the same message by hand, so a change to the field order
// must be made in both places.
TBytes PlayerDataCurrent(const TDemoPoints& Points) {
    TMessageWriter Writer;
    Writer.byte(SPLAYERDATACURRENT).word(Points.HitPoints).word(Points.MaxHitPoints);
    Writer.quad(Points.Capacity).quad(Points.MaxCapacity);
    // Two 32-bit halves, low first: 4200 is sent as 4200 and then 0.
    Writer.quad(static_cast<std::uint32_t>(Points.Experience))
        .quad(static_cast<std::uint32_t>(Points.Experience >> 32));
    Writer.word(Points.Level).byte(Points.LevelProgress);
    for (const int Rate : Points.GainRates) Writer.word(Rate);
    Writer.word(Points.Mana).word(Points.MaxMana);
    Writer.byte(Points.MagicLevel).byte(Points.BaseMagicLevel).byte(Points.MagicLevelProgress);
    Writer.byte(Points.SoulPoints).word(Points.Stamina).word(Points.BaseSpeed).word(Points.FoodTime);
    Writer.word(Points.OfflineTraining).word(Points.BoostSeconds).byte(Points.BoostOffer);
    return Writer.result();
}

// Training changes one skill: number 2 goes from value 12, base 10 and progress 20 to 13, 11 and
// 5.
TBytes PlayerSkills(bool Trained) {
    TMessageWriter Writer;
    Writer.byte(SPLAYERSKILLS);
    for (int Number = 0; Number < DEMO_SKILLS; ++Number) {
        const TDemoSkill Skill = DemoSkill(Number, Trained);
        Writer.word(Skill.Value).word(Skill.Base);
        // Later skills have no progress byte at all, not a zero; an extra one would shift every
        // field after it.
        if (Number < DEMO_SKILLS_WITH_PROGRESS) Writer.byte(Skill.Progress);
    }
    return Writer.result();
}

TBytes BuddyData(const TDemoBuddy& Buddy) {
    TMessageWriter Writer;
    Writer.byte(SBUDDYDATA).quad(Buddy.CharacterID).string(Buddy.Name).string(Buddy.Description).quad(Buddy.Icon);
    Writer.byte(Buddy.Notify ? 1 : 0).byte(Buddy.State);
    return Writer.result();
}
}  // namespace

void TGameSession::playerData(std::vector<TBytes>& Replies) {
    Replies.push_back(PlayerDataBasic());
    // The hotkey preset of the character's vocation: 1 knight, 2 paladin, 3 sorcerer, 4 druid.
    TMessageWriter Preset;
    Preset.byte(SSWITCHPRESET).quad(DEMO_VOCATION);
    Replies.push_back(Preset.result());
    Replies.push_back(PlayerDataCurrent(DEMO_POINTS));
    Replies.push_back(PlayerSkills(false));
    TMessageWriter State;
    State.byte(SPLAYERSTATE).word(DEMO_PLAYER_STATE);
    Replies.push_back(State.result());
    TMessageWriter Blessings;
    Blessings.byte(SBLESSINGS).word(DEMO_BLESSINGS);
    Replies.push_back(Blessings.result());
    TMessageWriter Triggers;
    // The count precedes the triggers, so the list can grow without other changes here.
    Triggers.byte(SPREMIUMTRIGGER).byte(static_cast<int>(std::size(DEMO_PREMIUM_TRIGGERS)));
    for (const int Trigger : DEMO_PREMIUM_TRIGGERS) Triggers.byte(Trigger);
    Replies.push_back(Triggers.result());
    TMessageWriter DeepLink;
    DeepLink.byte(SSETSTOREDEEPLINK).byte(DEMO_STORE_DEEP_LINK);
    Replies.push_back(DeepLink.result());
    // One message per buddy, with the state at world entry; buddyLogin and buddyAway later send
    // only changes of that state.
    for (const TDemoBuddy& Buddy : DEMO_BUDDIES) Replies.push_back(BuddyData(Buddy));
}

// Sends fixed values and stores nothing, so training twice gives the same numbers.
void TGameSession::train(std::vector<TBytes>& Replies) {
    Replies.push_back(PlayerDataCurrent(TRAINED_POINTS));
    Replies.push_back(PlayerSkills(true));
}

void TGameSession::buddyLogin(std::int64_t Now, std::vector<TBytes>& Replies) {
    // A negative time means no login is pending. Setting it to -1 below makes the message go out
    // once, however often this is called.
    if (BuddyLoginTime < 0 || Now < BuddyLoginTime) return;
    BuddyLoginTime = -1;
    TMessageWriter Writer;
    Writer.byte(SBUDDYSTATUSCHANGE).quad(DEMO_BUDDIES[LOGGING_IN_BUDDY].CharacterID).byte(1);
    Replies.push_back(Writer.result());
}

void TGameSession::buddyAway(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (BuddyAwayTime < 0 || Now < BuddyAwayTime) return;
    // The next change is counted from Now, not from the missed time, so a late call delays the
    // rhythm instead of causing several changes in a row.
    BuddyAwayTime = Now + BuddyAwayPeriod;
    // Flipped before writing, so the message carries the new state: away sends 0, back online 1.
    BuddyAway = !BuddyAway;
    TMessageWriter Writer;
    Writer.byte(SBUDDYSTATUSCHANGE).quad(DEMO_BUDDIES[AWAY_BUDDY].CharacterID).byte(BuddyAway ? 0 : 1);
    Replies.push_back(Writer.result());
}
