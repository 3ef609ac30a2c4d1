/*
 * Checks the countdown of the status message: setting a text starts 50 ticks, an expiry call takes
 * one away, and both start and end of the display mark the talkbox layout dirty. Message, counter
 * and flag are global, so a test resets the flag before the step it watches.
 */
#include "chat/status_line.h"

#include <string>

#include "chat/speech_bubble.h"
#include "tests/support/support.h"

namespace {
void Expire(int Ticks) {
    for (int i = 0; i < Ticks; ++i) ExpireStatusMessage();
}
}  // namespace

TEST(StatusLine, ShowsForFiftyTicksAndRestartsOnNewText) {
    TalkboxLayoutDirty = false;
    SetStatusMessage("Sorry, not possible.");
    EXPECT_TRUE(TalkboxLayoutDirty);
    EXPECT_STREQ(GetStatusMessage(), "Sorry, not possible.");
    EXPECT_EQ(GetStatusMessageTicks(), 50);

    Expire(30);
    SetStatusMessage("You are exhausted.");
    EXPECT_EQ(GetStatusMessageTicks(), 50);
    TalkboxLayoutDirty = false;
    // The new text replaced the 20 ticks left of the first one, so 49 expiries leave 1 and the
    // layout stays untouched.
    Expire(49);
    EXPECT_EQ(GetStatusMessageTicks(), 1);
    EXPECT_FALSE(TalkboxLayoutDirty);
    Expire(1);
    EXPECT_EQ(GetStatusMessageTicks(), 0);
    EXPECT_TRUE(TalkboxLayoutDirty);
    TalkboxLayoutDirty = false;
    // At zero, further expiries neither count below zero nor mark the layout again.
    Expire(3);
    EXPECT_EQ(GetStatusMessageTicks(), 0);
    EXPECT_FALSE(TalkboxLayoutDirty);
}

TEST(StatusLine, NullClearsAtOnce) {
    SetStatusMessage("shown");
    TalkboxLayoutDirty = false;
    SetStatusMessage(nullptr);
    EXPECT_EQ(GetStatusMessageTicks(), 0);
    EXPECT_TRUE(TalkboxLayoutDirty);
}

TEST(StatusLine, OverlongTextsAreCutToFit) {
    // At most 511 characters are kept, so a text of 512 loses its last one.
    struct {
        std::size_t Length, Shown;
    } Cases[] = {{511, 511}, {512, 511}, {4095, 511}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Length);
        const std::string Text(Case.Length, 'x');
        SetStatusMessage(Text.c_str());
        EXPECT_EQ(std::string(GetStatusMessage()), Text.substr(0, Case.Shown));
        EXPECT_EQ(GetStatusMessageTicks(), 50);
    }
}
