// The demo's guide answers a player who comes near in three parts: all three reach the NPC channel at once, and their
// bubbles over the guide follow one another, each once the one before it has had its time to be read.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "appstate/timer_ticks.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/message_types.h"
#include "net/player_handlers.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"
#include "tools/testserver/demo_map.h"
#include "world/map.h"
#include "world/player_walk.h"

namespace {
using TGuideAnswer = TDemoSession;

const std::vector<std::string> ANSWER = {
    "Ah, a visitor! Let me tell you about our village.",
    "The well in the square gives the freshest water for miles around.",
    "And should you meet the slime, keep your distance.",
};

// Whether an NPC bubble shows the start of Text.
bool BubbleShows(const std::string& Text) {
    for (int Number = 1; Number <= GetNumberOfTalkboxes(); ++Number) {
        if (GetTalkboxMode(Number) != TALK_FROM_NPC) continue;
        for (int Line = 0; Line < GetTalkboxLineCount(Number); ++Line) {
            const std::string Shown = GetTalkboxLine(Number, Line);
            if (Shown.size() > 8 && Text.rfind(Shown, 0) == 0) return true;
        }
    }
    return false;
}

// The ticks a part waits behind the part before it: 4 s and 15.625 ms a character, shown on the first tick after.
int Wait(const std::string& Before) { return (4000 + static_cast<int>(Before.size()) * 4000 / 256) / 100 + 1; }

TEST_F(TGuideAnswer, ThreePartsReachTheNpcChannelAndTheirBubblesFollowAtTheirPace) {
    startServerAndClient({"--fast-steps"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    // Along the road and up to the door in the middle of the house's south wall, as one path; the guide stands
    // inside. A monster that steps into the way stops the path, and the rest goes by key.
    const int DoorX = DEMO_ORIGIN_X + 28, DoorY = DEMO_ORIGIN_Y + 9;
    const int Snapbacks = GetSnapbackCount();
    BeginPacket(CGOPATH);
    PutByte(DoorX - DEMO_START_X + DEMO_START_Y - DoorY);
    for (int i = 0; i < DoorX - DEMO_START_X; ++i) PutByte(STEP_EAST);
    for (int i = 0; i < DEMO_START_Y - DoorY; ++i) PutByte(STEP_NORTH);
    SendPacket(true);
    const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    Driver->waitUntil(
        [&] {
            int x = 0, y = 0, z = 0;
            GetMapCenter(x, y, z);
            return (x == DoorX && y == DoorY) || GetSnapbackCount() != Snapbacks ||
                   std::chrono::steady_clock::now() > Until;
        },
        1 << 30);
    walkTo(DoorX, DoorY);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID), nullptr);

    // From here on the client's time moves only when the test says so; the last step's movement ends first.
    TDrivenClock Clock;
    Clock.advanceMilliseconds(1000);
    ASSERT_TRUE(Driver->runPasses(2));
    Driver->pressKey(SDL_SCANCODE_UP);  // through the door, within three fields of the guide
    CTextBuffer* Npc = nullptr;
    ASSERT_TRUE(Driver->waitUntil(
        [&] {
            Npc = FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID);
            return Npc != nullptr && Npc->getLineCount() == 3;
        },
        PASS_LIMIT));
    for (int Part = 0; Part < 3; ++Part) {
        SCOPED_TRACE(Part);
        const CTextLine* Line = Npc->seekLine(Part);
        EXPECT_EQ(Line->getText(), ANSWER[Part]);
        EXPECT_EQ(Line->getMode(), TALK_FROM_NPC);
        EXPECT_STREQ(Line->getSpeaker(), "Guide");
    }

    // A tick a pass: the first part shows at once, each further one on the first tick past its due time.
    const int Start = GetTimerTicks();
    std::vector<int> ShownAt(3, -1);
    for (int Pass = 0; Pass < 120 && ShownAt[2] < 0; ++Pass) {
        for (int Part = 0; Part < 3; ++Part)
            if (ShownAt[Part] < 0 && BubbleShows(ANSWER[Part])) ShownAt[Part] = GetTimerTicks() - Start;
        Clock.advanceMilliseconds(100);
        ASSERT_TRUE(Driver->runPasses(1));
    }
    const int Second = Wait(ANSWER[0]);
    EXPECT_EQ(ShownAt, (std::vector<int>{0, Second, Second + Wait(ANSWER[1])}));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}
}  // namespace
