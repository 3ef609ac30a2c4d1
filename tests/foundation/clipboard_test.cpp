/*
 * Checks the exchange between Latin-1 text and SDL's UTF-8 clipboard in both directions, by
 * setting one side and reading the other. Copying puts a carriage return before each line feed;
 * pasting drops carriage returns and, if its argument is true, turns line feeds into spaces. The
 * fixture brings up video and the paste buffer before its tests and takes them down in reverse
 * order, while the plain tests run without the fixture.
 */
#include "foundation/clipboard.h"

#include <SDL.h>

#include "platform/clipboard.h"
#include "tests/support/support.h"

namespace {
// The clipboard is reachable only while the video subsystem runs, as in the program.
class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        AllocateClipboardBuffer();
    }
    void TearDown() override {
        ReleaseClipboardBuffer();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};
}  // namespace

TEST_F(ClipboardTest, Latin1RoundTripsWithWindowsLineEnds) {
    ASSERT_TRUE(SetClipboardText("one\ntwo \xE4\xDF\xFF"));
    // SDL hands out a string that the caller must free with SDL_free, unlike GetClipboardText,
    // whose result stays in a buffer that is used again.
    char* Raw = SDL_GetClipboardText();
    EXPECT_STREQ(Raw, "one\r\ntwo \xC3\xA4\xC3\x9F\xC3\xBF");
    SDL_free(Raw);

    EXPECT_STREQ(GetClipboardText(false), "one\ntwo \xE4\xDF\xFF");
    EXPECT_STREQ(GetClipboardText(true), "one two \xE4\xDF\xFF");
}

TEST_F(ClipboardTest, PasteDropsCarriageReturns) {
    ASSERT_EQ(SDL_SetClipboardText("a\r\nb"), 0);
    EXPECT_STREQ(GetClipboardText(false), "a\nb");
    EXPECT_STREQ(GetClipboardText(true), "a b");
    // A carriage return already before a line feed gets a second one when copied.
    ASSERT_TRUE(SetClipboardText("x\r\ny"));
    char* Raw = SDL_GetClipboardText();
    EXPECT_STREQ(Raw, "x\r\r\ny");
    SDL_free(Raw);
}

TEST_F(ClipboardTest, EmptyClipboardGivesEmptyText) {
    ASSERT_EQ(SDL_SetClipboardText(""), 0);
    const char* Text = GetClipboardText(false);
    ASSERT_NE(Text, nullptr);
    EXPECT_STREQ(Text, "");
}

TEST_F(ClipboardTest, LongPasteGrowsBufferWhichNeverShrinks) {
    const std::string Long(5000, 'x');
    ASSERT_EQ(SDL_SetClipboardText(Long.c_str()), 0);
    EXPECT_EQ(GetClipboardText(false), Long);
    // The next read writes into this same buffer, so the text behind the pointer turns from 5000
    // letters into "short"; a caller that wants to keep a paste must copy it.
    const char* Grown = GetClipboardText(false);
    ASSERT_EQ(SDL_SetClipboardText("short"), 0);
    // Same buffer, so it was not reallocated to a smaller size.
    EXPECT_EQ(GetClipboardText(false), Grown);
    EXPECT_STREQ(Grown, "short");
}

TEST_F(ClipboardTest, ReadAfterReleaseStillWorks) {
    ReleaseClipboardBuffer();
    ASSERT_EQ(SDL_SetClipboardText("after"), 0);
    EXPECT_STREQ(GetClipboardText(false), "after");
}

TEST_F(ClipboardTest, CopyOfNullFails) { EXPECT_FAILS_WITH(SetClipboardText(nullptr), "text != NULL"); }

TEST(Clipboard, UnreachableClipboardRefuses) {
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Null stands for a clipboard that cannot be reached; an empty one gives an empty string.
    EXPECT_EQ(GetClipboardText(false), nullptr);
    EXPECT_FALSE(SetClipboardText("x"));
}

TEST(Utf8ToLatin1, TurnsWhatLatin1CannotHoldIntoQuestionMarks) {
    // A well-formed character above 0xFF gives one question mark whatever its length, but C0 80
    // gives one for each of its two bytes. After a lone C3 the x is kept, as it is no part of the
    // sequence.
    struct {
        std::string Utf8, Latin1;
    } Cases[] = {
        {"plain", "plain"},
        {"\xC3\xA4\xC2\xA0", "\xE4\xA0"},
        {"\xE2\x82\xAC", "?"},        // euro sign
        {"\xF0\x9F\x98\x80!", "?!"},  // beyond the basic plane
        {"\xC3", "?"},                // cut sequence
        {"\xC3x", "?x"},              // broken sequence
        {"\xC0\x80z", "??z"},         // overlong terminator
        {"\xFF", "?"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Utf8);
        EXPECT_EQ(Utf8ToLatin1(Case.Utf8), Case.Latin1);
    }
    std::string All;
    for (int Code = 1; Code < 256; ++Code) All += static_cast<char>(Code);
    EXPECT_EQ(Utf8ToLatin1(Latin1ToUtf8(All)), All);
}
