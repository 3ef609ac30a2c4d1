#include "chat/talk.h"

#include <string>

#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "tests/support/support.h"

TEST(AddTalkToTextBuffer, KeepsTheNewestThousandLines) {
    InitTalk();
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    ASSERT_NE(Buffer, nullptr);
    TextBuffersChanged = false;
    for (int i = 0; i <= CTextBuffer::MAX_LINES; ++i)
        AddTalkToTextBuffer(Buffer, 0, std::to_string(i).c_str(), TALK_HINT_MESSAGE, nullptr, 0);
    EXPECT_TRUE(TextBuffersChanged);
    EXPECT_EQ(Buffer->getLineCount(), CTextBuffer::MAX_LINES);
    EXPECT_STREQ(Buffer->seekLine(0)->getText(), "1");
    EXPECT_EQ(Buffer->seekLine(0)->getMode(), TALK_HINT_MESSAGE);
    AddTalkToTextBuffer(Buffer, 7, "hello", TALK_SAY, "Anna", 12);
    EXPECT_STREQ(Buffer->seekLine(CTextBuffer::MAX_LINES - 1)->getSpeaker(), "Anna");
    ExitTalk();
    EXPECT_EQ(GetServerMessagesTextBuffer(), nullptr);
    EXPECT_FAILS_WITH(AddTalkToTextBuffer(nullptr, 0, "x", TALK_HINT_MESSAGE, nullptr, 0), "TargetBuffer!=NULL");
}
