// The values the side panels show, kept moving: every little while the player's skills and experience change,
// and a while after world entry the unjustified points, the open PvP situations and a red skull arrive.
#include "net/message_types.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/player_data.h"

namespace {
constexpr std::int64_t SKILLS_PERIOD_MS = 20000;
constexpr int RED_SKULL = 4;

// Round r: fist fighting and magic advance r steps of 5 percent, the experience grows by 25 per round.
TBytes SkillsMessage(int Round) {
    TMessageWriter Writer;
    Writer.byte(SPLAYERSKILLS);
    for (int Number = 0; Number < DEMO_SKILLS; ++Number) {
        TDemoSkill Skill = DemoSkill(Number, false);
        if (Number == 0) Skill.Progress = (Skill.Progress + 5 * Round) % 100;
        Writer.word(Skill.Value).word(Skill.Base);
        if (Number < DEMO_SKILLS_WITH_PROGRESS) Writer.byte(Skill.Progress);
    }
    return Writer.result();
}

TBytes PointsMessage(int Round) {
    TDemoPoints Points = DEMO_POINTS;
    Points.Experience += 25 * Round;
    Points.LevelProgress = (Points.LevelProgress + Round) % 100;
    Points.HitPoints = Points.MaxHitPoints - 30 * (Round % 5);
    Points.Mana = Points.MaxMana - 8 * (Round % 5);
    TMessageWriter Writer;
    Writer.byte(SPLAYERDATACURRENT).word(Points.HitPoints).word(Points.MaxHitPoints);
    Writer.quad(Points.Capacity).quad(Points.MaxCapacity);
    Writer.quad(static_cast<std::uint32_t>(Points.Experience))
        .quad(static_cast<std::uint32_t>(Points.Experience >> 32));
    Writer.word(Points.Level).byte(Points.LevelProgress);
    for (const int Rate : Points.GainRates) Writer.word(Rate);
    Writer.word(Points.Mana).word(Points.MaxMana);
    Writer.byte(Points.MagicLevel).byte(Points.BaseMagicLevel).byte((Points.MagicLevelProgress + 5 * Round) % 100);
    Writer.byte(Points.SoulPoints).word(Points.Stamina).word(Points.BaseSpeed).word(Points.FoodTime);
    Writer.word(Points.OfflineTraining).word(Points.BoostSeconds).byte(Points.BoostOffer);
    return Writer.result();
}
}  // namespace

void TGameSession::panelFeed(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (NextSkillsTime < 0) {
        NextSkillsTime = Now + SKILLS_PERIOD_MS;
        UnjustTime = Now + UnjustDelay;
    }
    if (!UnjustSent && Now >= UnjustTime) {
        UnjustSent = true;
        // The skull first: the panel reads it when the points arrive.
        TMessageWriter Skull;
        Skull.byte(SCREATURESKULL).quad(DEMO_PLAYER_ID).byte(RED_SKULL);
        Replies.push_back(Skull.result());
        TMessageWriter Points;
        Points.byte(SUNJUSTIFIEDPOINTS);
        for (const int Value : DEMO_UNJUST_POINTS) Points.byte(Value);
        Replies.push_back(Points.result());
        TMessageWriter Situations;
        Situations.byte(SPVPSITUATIONS).byte(DEMO_OPEN_PVP_SITUATIONS);
        Replies.push_back(Situations.result());
    }
    if (Now >= NextSkillsTime) {
        NextSkillsTime = Now + SKILLS_PERIOD_MS;
        ++SkillsRound;
        Replies.push_back(PointsMessage(SkillsRound));
        Replies.push_back(SkillsMessage(SkillsRound));
    }
}
