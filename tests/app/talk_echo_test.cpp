// Talking in the demo world as a person does: lines typed into the console and sent with Enter reach the test
// server in their modes and come back into their tabs; Bob answers a private message; a line holding the password
// never leaves the client. And on each engine the said line shows in "Local Chat" and over the player.
#include <string>

#include "app/main_window.h"
#include "appstate/console_hold_off.h"
#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "gui/edit.h"
#include "net/client_messages.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"

namespace {
constexpr int TRADE_CHANNEL = 3;

// The demo's passers-by and guide talk too: any line of the buffer will do.
bool Holds(CTextBuffer* Buffer, const std::string& Text, int Mode, const char* Speaker) {
    if (Buffer == nullptr) return false;
    for (int Number = 0; Number < Buffer->getLineCount(); ++Number) {
        const CTextLine* Line = Buffer->seekLine(Number);
        if (Line->getText() == Text && Line->getMode() == Mode && Line->getSpeaker() != nullptr &&
            std::string(Line->getSpeaker()) == Speaker)
            return true;
    }
    return false;
}

bool SayBubbleShows(const std::string& Text) {
    for (int Number = 1; Number <= GetNumberOfTalkboxes(); ++Number) {
        if (GetTalkboxMode(Number) != TALK_SAY) continue;
        for (int Line = 0; Line < GetTalkboxLineCount(Number); ++Line)
            if (Text == GetTalkboxLine(Number, Line)) return true;
    }
    return false;
}

class TTalkEcho : public TDemoSession {
protected:
    // The console's input line, its only edit.
    CGUIEdit* input() {
        return Find<CGUIEdit>(MainWindow->getConsole(), [](CGUIEdit&) { return true; });
    }
    void say(const std::string& Line) {
        input()->clear();
        Driver->typeText(Line);
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->runPasses(1));
    }
};

TEST_F(TTalkEcho, YellsPrivateMessagesAndChannelTalkComeBackWhereTheyBelong) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    CTextBuffer* Local = GetDefaultTextBuffer();

    say("#y hi");
    ASSERT_TRUE(Driver->waitUntil([&] { return Holds(Local, "hi", TALK_YELL, "Aldric"); }, PASS_LIMIT));

    say("*Bob* hi");
    EXPECT_TRUE(Holds(Local, "hi", TALK_PRIVATE_TO, "Aldric"));  // echoed in the same pass
    EXPECT_STREQ(input()->getText(), "*Bob* ");
    ASSERT_TRUE(Driver->waitUntil(
        [&] { return Holds(Local, "Hello Aldric, I got your message: hi", TALK_PRIVATE_MESSAGE, "Bob"); }, PASS_LIMIT));

    // Once the console's quiet time after the world entry is over, the channel opened takes the selection.
    ASSERT_TRUE(Driver->waitUntil([] { return GetTimerTicks() >= ConsoleQuietUntil; }, 1 << 30));
    SendJoinChannel(TRADE_CHANNEL);
    CTextBuffer* Trade = nullptr;
    ASSERT_TRUE(Driver->waitUntil(
        [&] { return (Trade = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, TRADE_CHANNEL)) != nullptr; }, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    say("selling a shovel");
    EXPECT_TRUE(Server->waitForLog("channel=3 text=\"selling a shovel\"")) << Server->log();
    ASSERT_TRUE(
        Driver->waitUntil([&] { return Holds(Trade, "selling a shovel", TALK_CHANNEL_CALL, "Aldric"); }, PASS_LIMIT));

    // The password anywhere in the line, the addressee included: nothing leaves and the warning comes.
    say("*open-sesame* hi");
    ASSERT_TRUE(Driver->runPasses(2));
    SendTalk(TALK_SAY, "marker");
    EXPECT_TRUE(Server->waitForLog("marker"));
    EXPECT_EQ(Server->log().find("open-sesame"), std::string::npos);
    EXPECT_STREQ(input()->getText(), "");
}

TEST_F(TTalkEcho, ASaidLineShowsInLocalChatAndOverThePlayerOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        say("hello");
        ASSERT_TRUE(Driver->waitUntil(
            [] { return Holds(GetDefaultTextBuffer(), "hello", TALK_SAY, "Aldric") && SayBubbleShows("hello"); },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("talk_hello_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
