/*
 * Checks how text is searched for links, how characters inside a link are masked with '?', and how
 * copying such text is held back. The first test runs a table of texts through CheckTextForLinks,
 * which edits its argument in place. The second is one sequence in which each step builds on the
 * clipboard, message queue, action state and kept text left by the step before.
 */
#include <SDL.h>

#include <string>

#include "app/clipboard_copy.h"
#include "app/status.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "foundation/clipboard.h"
#include "tests/support/support.h"

namespace {
struct TCase {
    const char* Text;
    const char* After;
    bool Link;
};

TEST(CheckTextForLinks, MasksTheUnusualCharactersOfEveryAddressAndNothingElse) {
    // A literal is split where a hex digit follows the escape, which would otherwise swallow it:
    // "\xe4b" is read as one number.
    const TCase Cases[] = {
        {"see example.com", "see example.com", true},
        {"ex\xe4mple.com", "ex?mple.com", true},                // a look-alike letter inside a name
        {"Go to EX\xc4MPLE.COM!", "Go to EX?MPLE.COM!", true},  // found in capitals, which stay
        {"a\xe4"
         "b.de or c\xf6"
         "d.com",
         "a?b.de or c?d.com", true},
        {"10.0.0.1", "10.0.0.1", true},
        {"1.2.3", "1.2.3", false},
        {"name.xyz", "name.xyz", false},
        {"name.de", "name.de", true},
        {"exa(mple.com", "exa?mple.com", true},
        {"exa)mple.com", "exa)mple.com", true},  // the link is mple.com
        {"gr\xfc\xdf"
         "e an alle",
         "gr\xfc\xdf"
         "e an alle",
         false},
        {"", "", false},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // The check writes into its argument, so it gets a copy and not the literal.
        std::string Text = Case.Text;
        EXPECT_EQ(CheckTextForLinks(Text.data()), Case.Link);
        EXPECT_EQ(Text, Case.After);
    }
    EXPECT_FAILS_WITH(CheckTextForLinks(nullptr), "Text");
}

std::string ClipboardNow() {
    char* Text = SDL_GetClipboardText();
    std::string Copy = Text != nullptr ? Text : "";
    // SDL hands over an allocated string, so it is freed once copied; SDL_free accepts null.
    SDL_free(Text);
    return Copy;
}

// A copy with a link leaves the clipboard alone and asks first; the confirmation copies the masked text, as often
// as it is given.
TEST(SetCheckedClipboardText, ALinkIsKeptBackUntilThePlayerConfirms) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    InitStatus(false);
    GetControlMessageQueue().clear();
    // Starts from another state, so that ACTIONSTATE_NONE below proves a change.
    SetActionState(ACTIONSTATE_CONTEXT_MENU);

    EXPECT_TRUE(SetCheckedClipboardText("plain words"));
    EXPECT_EQ(ClipboardNow(), "plain words");
    EXPECT_EQ(GetControlMessageQueue().size(), 0);

    // The limit of 20 counts characters: "visit " is 6, the address 11, " no" 3, so the final "w"
    // is cut.
    EXPECT_FALSE(SetCheckedClipboardText("visit ex\xe4mple.com now", 20));
    EXPECT_EQ(ClipboardNow(), "plain words");
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, LINK_COPY_WARNING);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_STREQ(GetTaintedClipboardText(), "visit ex?mple.com no");

    SetClipboardText("other");
    EXPECT_TRUE(CopyTaintedClipboardText());
    EXPECT_EQ(ClipboardNow(), "visit ex?mple.com no");
    // Overwritten again, or the second confirmation would pass on the text left by the first.
    SetClipboardText("other");
    EXPECT_TRUE(CopyTaintedClipboardText());
    EXPECT_EQ(ClipboardNow(), "visit ex?mple.com no");

    EXPECT_FAILS_WITH(SetCheckedClipboardText(nullptr, 0), "text");
    // Ending the status drops the kept text, so a later confirmation has nothing to copy and
    // fails.
    ExitStatus();
    EXPECT_EQ(GetTaintedClipboardText(), nullptr);
    EXPECT_FAILS_WITH(CopyTaintedClipboardText(), "TaintedClipboardText");
    GetControlMessageQueue().clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
}  // namespace
