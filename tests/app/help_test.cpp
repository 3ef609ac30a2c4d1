// The help lens's texts and the help context it follows; the tutorial hints with what each does and the highlights
// they start.
#include "app/help.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/tutorial_hints.h"
#include "foundation/clock.h"
#include "gui/tutorial_hint_images.h"
#include "tests/support/support.h"
#include "world/automap.h"

namespace {
// The skins a text shows, in order.
std::vector<int> SkinsOf(const std::string& Text) {
    // Each search resumes one character after the last hit, so a skin shown twice is listed twice.
    // std::stoi reads the number behind the tag and stops at its closing bracket: "<SKIN=178>
    // button" gives 178. A tag without a number would throw and fail the calling test.
    static const std::string TAG = "<SKIN=";
    std::vector<int> Skins;
    for (std::size_t At = Text.find(TAG); At != std::string::npos; At = Text.find(TAG, At + 1))
        Skins.push_back(std::stoi(Text.substr(At + TAG.size())));
    return Skins;
}

// The words of a text outside its tags.
int BodyWords(const std::string& Text) {
    // A word is a run of letters and counts at its first letter; InWord remembers whether the
    // character before was a letter outside a tag. Digits, hyphens, apostrophes and tags end a
    // word, so "Right-click" counts as two and "<b>F1<n> to" also as two: F and to.
    int Words = 0;
    bool InTag = false, InWord = false;
    for (const char Character : Text) {
        if (Character == '<') InTag = true;
        // The cast is needed because std::isalpha is undefined for negative values, which a plain
        // char can hold.
        if (!InTag && std::isalpha(static_cast<unsigned char>(Character)) != 0 && !InWord) ++Words;
        InWord = !InTag && std::isalpha(static_cast<unsigned char>(Character)) != 0;
        if (Character == '>') InTag = false;
    }
    return Words;
}

// An empty skin list is a demand too: that text must show no skin. The lists follow the order of
// the tags in the text, not the order of the numbers, as with 66, 71, 73, 67, 69 for the automap.
TEST(HelpTexts, EveryContextHasItsTitleAndShowsItsFormatValuesInOrder) {
    const struct {
        int Context;
        const char* Title;
        std::vector<int> Skins;
    } Cases[] = {
        {0, "Automap", {66, 71, 73, 67, 69}},
        {1, "Status Bars", {}},
        {2, "Inventory", {176}},
        {3, "Minimised Inventory", {178}},
        {4, "Store Buttons", {413, 417}},
        {5, "Adventurer's Blessing", {}},
        {6, "Soul Points", {}},
        {7, "Soul Points", {178}},
        {8, "Capacity", {}},
        {9, "Capacity", {178}},
        {10, "Player States", {}},
        {11, "Combat Controls", {115, 117, 119, 121, 123, 130, 131}},
        {12, "PvP Controls", {132, 133, 134, 135, 136, 137, 138, 139}},
        {13, "Control Buttons", {148, 140, 144, 142, 152, 150, 146}},
        {14, "Skills", {}},
        {15, "Battle", {}},
        {16, "VIP", {}},
        {17, "Open Containers", {161}},
        {18, "Trade", {}},
        {19, "NPC Trade", {}},
        {20, "Console", {239, 241, 243}},
        {21, "Console Channels", {237, 234, 230, 232}},
        {22, "Cooldown Bar", {}},
        {23, "Unjustified Widget", {}},
        {24, "Expert Button", {}},
        {1000, "Creatures", {}},
        {1001, "Your Character", {}},
        {1002, "Containers", {}},
        {1100, "Ladders", {}},
        {1101, "Sewer Grates", {}},
        {1102, "Dungeon Floor", {}},
        {1103, "Levers", {}},
        {1104, "Doors", {}},
        {1105, "Special Doors", {}},
        {1106, "Stairs", {}},
        {1107, "Mailboxes", {}},
        {1108, "Depot boxes", {}},
        {1109, "Dustbins", {}},
        {1110, "Stone Piles", {}},
        {1111, "Signs", {}},
        {1112, "Books and Scrolls", {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Context);
        // Copied into a string, so the checks below keep their text whatever a later call returns.
        const std::string Text = GetHelpContextText(Case.Context);
        const std::string Title = std::string("<B>") + Case.Title + "<N>";
        // rfind with position 0 can only match at the very start, so this is a starts-with test
        // that does not search the rest of the text.
        EXPECT_EQ(Text.rfind(Title, 0), 0u) << Text;
        // A body follows the title: a paragraph with words of its own, not only pictures.
        EXPECT_EQ(Text.compare(Title.size(), 7, "\n<br=5>"), 0) << Text;
        // The title is cut off first; its own words must not help to reach the eight.
        EXPECT_GE(BodyWords(Text.substr(Title.size())), 8) << Text;
        EXPECT_EQ(SkinsOf(Text), Case.Skins) << Text;
        // A percent sign left in the text would mean a format value that was not filled in.
        EXPECT_EQ(Text.find('%'), std::string::npos) << Text;
        EXPECT_LT(Text.size(), 2047u);  // nothing cut off by the buffer
    }
}

// Pins a few texts to the letter, where the table above checks only title, length and skins. A
// change of wording in contexts 3 or 1106 therefore has to be made here as well.
TEST(HelpTexts, TheWrittenOutTextsAndTheClosingParagraphs) {
    EXPECT_STREQ(GetHelpContextText(1106), "<B>Stairs<N>\n<br=5>To climb stairs just move your character onto them.");
    const std::string Minimised = GetHelpContextText(3);
    EXPECT_EQ(Minimised,
              "<B>Minimised Inventory<N>\n<br=5>Even though you cannot see your character's equipment as long as the "
              "inventory is minimised, you can still pick up items by dragging them onto this window. They will be "
              "placed in a suitable slot automatically.\n<br=5>To see your inventory, click on the <SKIN=178> "
              "button.");
    // The displays that the minimised inventory shows close with its paragraph; the full inventory's end without.
    const std::string Paragraph = Minimised.substr(Minimised.find("\n<br=5>"));
    // Contexts 6 and 8 are the displays beside the full inventory, and the number after each, 7
    // and 9, is the same display beside the minimised one.
    for (const int Large : {6, 8}) {
        SCOPED_TRACE(Large);
        const std::string Alone = GetHelpContextText(Large);
        // The text of the larger display must have no button picture of its own; otherwise the
        // comparison below would not show that the picture comes with the appended part.
        EXPECT_EQ(Alone.find("<SKIN="), std::string::npos) << Alone;
        EXPECT_EQ(GetHelpContextText(Large + 1), Alone + Paragraph);
    }
    // Looks at the layout between the tags, which SkinsOf ignores: both skins stand side by side
    // before the indented description. strstr gives null when the piece is missing.
    EXPECT_NE(std::strstr(GetHelpContextText(12), "<SKIN=138><hspace=3><SKIN=139><INDENT=46>Red fist mode."), nullptr);
}

// AUTOMAP_HELP_CONTEXT is a second way to reach the text of context 0. The last check guards
// against the two being equal but both wrong.
TEST(HelpTexts, TheAutomapsOwnContextShowsTheAutomapText) {
    const std::string Automap = GetHelpContextText(0);
    EXPECT_EQ(GetHelpContextText(AUTOMAP_HELP_CONTEXT), Automap);
    EXPECT_EQ(Automap.rfind("<B>Automap<N>", 0), 0u);
}

TEST(HelpTexts, AContextWithoutATextFailsNamingIt) {
    // The handles lie at the edges of the ranges that have texts: -1 and 25 around 0 to 24, 999
    // and 1003 around 1000 to 1002, 1099 and 1113 around 1100 to 1112. A context added at the end
    // of a range needs its edge moved here.
    for (int Handle : {25, -1, 999, 1003, 1099, 1113}) {
        SCOPED_TRACE(Handle);
        // The call is made once for each part of the message that is looked for.
        EXPECT_FAILS_WITH(GetHelpContextText(Handle), "unknown handle");
        EXPECT_FAILS_WITH(GetHelpContextText(Handle), "Handle = " + std::to_string(Handle));
    }
}

TEST(HelpContext, StartsAtOneUnchangedAndChangesOnlyForAnotherContext) {
    // Moves the context away from 1 first, so that the value after InitHelp comes from InitHelp
    // and not from an earlier state. The change to 12 must not leave the flag raised either.
    SetHelpContext(12);
    InitHelp();
    EXPECT_EQ(GetHelpContext(), 1);
    EXPECT_FALSE(TakeHelpChanged());
    EXPECT_FALSE(SetHelpContext(1));  // the same context keeps the flag as it was
    EXPECT_TRUE(SetHelpContext(0));
    // The result is the state of the flag, not whether this call changed something: the context is
    // 0 already, yet the answer is true until TakeHelpChanged has read the flag and lowered it.
    EXPECT_TRUE(SetHelpContext(0));  // still set: the lens has not taken it
    EXPECT_TRUE(TakeHelpChanged());
    EXPECT_FALSE(TakeHelpChanged());
    EXPECT_FALSE(SetHelpContext(0));
    EXPECT_EQ(GetHelpContext(), 0);
}

TEST(TutorialHints, NamesAndTextsExistForOneToThirtyNineButThirtyThree) {
    // The loop runs past both ends, so -1, 0, 40 and 41 are asked as well as the gap at 33; for
    // these both name and text must be null.
    for (int Hint = -1; Hint <= 41; ++Hint) {
        SCOPED_TRACE(Hint);
        const bool Exists = Hint >= 1 && Hint <= 39 && Hint != 33;
        EXPECT_EQ(GetTutorialHintName(Hint) != nullptr, Exists);
        EXPECT_EQ(GetTutorialHintText(Hint) != nullptr, Exists);
    }
    const struct {
        int Hint;
        const char* Name;
        const char* Text;
    } Cases[] = {
        {1, "Welcome to Olvek",
         "Welcome to Olvek! Use your <b>arrow keys<n> or <b>left-click<n> with your mouse to walk around.\n<br=12>"
         "<hspace=168><tutorialhintimage=0><hspace=45><tutorialhintimage=1>"},
        {4, "Opening Chest",
         "Do you see a <b>chest<n> like this in this room? <b>Right-click<n> on it and select\n'<b>Open<n>' from the "
         "context menu to take what's inside.\n<br=12><hspace=112><tutorialhintimage=3>"},
        {21, "Walking on Stairs",
         "Use the <b>arrow keys<n> to walk on stairs.\n<br=12><hspace=86><tutorialhintimage=0>"},
        {31, "Casting Attack Spell via Hotkey", "Press <b>F1<n> to cast the new spell.\n<br=12><tutorialhintimage=21>"},
        {3, "Quests Button", "Tutorial hint 3 has no dialog."},
        {7, "Battle Window", "Tutorial hint 7 has no dialog."},
        {12, "Selecting Outfit", "Tutorial hint 12 has no dialog."},
        {15, "Reaching Level 8", "Tutorial hint 15 has no dialog."},
        {17, "Depots", "Tutorial hint 17 has no dialog."},
        {18, "Chase Opponent Button", "Tutorial hint 18 has no dialog."},
        {19, "Status Bars", "Tutorial hint 19 has no dialog."},
        {14, "Welcome to Fennhollow", nullptr},
        {35, "Opening the Hotkeys Menu for Healing Spell", nullptr},
        {39, "Looting Monsters", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hint);
        EXPECT_STREQ(GetTutorialHintName(Case.Hint), Case.Name);
        // A null text in the table means that only the name is compared; the loop above has
        // already shown that the text exists.
        if (Case.Text != nullptr) {
            EXPECT_STREQ(GetTutorialHintText(Case.Hint), Case.Text);
        }
    }
}

// The highlight times are globals that outlive a test, so they are cleared on both sides: InitHelp
// ends them before a test and TearDown after it.
class TTutorialHintRules : public ::testing::Test {
protected:
    void SetUp() override { InitHelp(); }
    void TearDown() override { ResetTutorialHighlights(); }
    // The five highlight times, relative to now; -1 for none.
    std::vector<std::int64_t> highlights() const {
        std::vector<std::int64_t> Times;
        // A time of 0 means that no highlight runs. It becomes -1 here to keep it apart from a
        // highlight that ends just now, whose remaining time would be 0.
        for (std::int64_t Until : {BattleListHighlightUntil, AutomapBlinkDeadline, ContainerHighlightUntil,
                                   InventoryHighlightUntil, StatusHighlightUntil})
            Times.push_back(Until == 0 ? -1 : Until - GetMilliseconds());
        return Times;
    }
    // The tests compare remaining times exactly, so time must not move on by itself between the
    // start of a highlight and highlights().
    TDrivenClock Clock;
};

TEST_F(TTutorialHintRules, EachHintAnswersItsActionsAndStartsItsHighlightOnArrival) {
    constexpr std::int64_t N = -1, H = TUTORIAL_HIGHLIGHT_MILLISECONDS;
    // The last three rows, 33, 0 and 40, have neither name nor text and still answer with a
    // dialog. Callers therefore can't take ShowDialog as proof that a text exists.
    const struct {
        int Hint;
        bool Dialog, QuestLog, BattleList, Outfit, Chase;
        std::vector<std::int64_t> Highlights;  // battle list, automap, containers, inventory, status
    } Cases[] = {
        {3, false, true, false, false, false, {N, N, N, N, N}},
        {7, false, false, true, false, false, {H, N, N, N, N}},
        {12, false, false, false, true, false, {N, N, N, N, N}},
        {15, false, false, false, false, false, {N, N, N, N, N}},
        {17, false, false, false, false, false, {N, N, N, N, N}},
        {18, false, false, false, false, true, {N, N, N, N, N}},
        {19, false, false, false, false, false, {N, N, N, N, H}},
        {1, true, false, false, false, false, {N, N, N, N, N}},
        {2, true, false, false, false, false, {N, N, N, N, N}},
        {39, true, false, false, false, false, {N, N, N, N, N}},
        {33, true, false, false, false, false, {N, N, N, N, N}},
        {0, true, false, false, false, false, {N, N, N, N, N}},
        {40, true, false, false, false, false, {N, N, N, N, N}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hint);
        ResetTutorialHighlights();
        // Asking for the actions is not a plain query: for hints 7 and 19 the call itself starts
        // the highlight. That is why the times are reset before each case and read after this
        // call.
        const TTutorialHintActions Actions = GetTutorialHintActions(Case.Hint);
        EXPECT_EQ(Actions.ShowDialog, Case.Dialog);
        EXPECT_EQ(Actions.HighlightQuestLogButton, Case.QuestLog);
        EXPECT_EQ(Actions.OpenBattleList, Case.BattleList);
        EXPECT_EQ(Actions.RequestOutfit, Case.Outfit);
        EXPECT_EQ(Actions.HighlightChaseButton, Case.Chase);
        EXPECT_EQ(highlights(), Case.Highlights);
    }
}

// Hints 7 and 19 start nothing here because their highlight belongs to the arrival; 2, 14, 5 and 9
// wait until the player has closed the dialog. Hint 5 starts two panels at once.
TEST_F(TTutorialHintRules, ClosingAHintsDialogStartsThePanelsItTalksAbout) {
    constexpr std::int64_t N = -1, H = TUTORIAL_HIGHLIGHT_MILLISECONDS;
    const struct {
        int Hint;
        std::vector<std::int64_t> Highlights;  // battle list, automap, containers, inventory, status
    } Cases[] = {
        {2, {N, H, N, N, N}}, {14, {N, H, N, N, N}}, {5, {N, N, H, H, N}}, {9, {N, N, H, N, N}},
        {7, {N, N, N, N, N}}, {19, {N, N, N, N, N}}, {1, {N, N, N, N, N}}, {0, {N, N, N, N, N}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hint);
        ResetTutorialHighlights();
        StartTutorialHintTimers(Case.Hint);
        EXPECT_EQ(highlights(), Case.Highlights);
    }
}

// A hint's dialog tells the situation and the action in words, and shows at least one picture that the sheet has.
TEST_F(TTutorialHintRules, EveryHintWithADialogExplainsItselfWithWordsAndAPicture) {
    for (int Hint = 1; Hint <= 39; ++Hint) {
        // The name has to be tested first: hint 33 has none but its actions still ask for a
        // dialog, and building a string from a null name below would be undefined.
        if (GetTutorialHintName(Hint) == nullptr || !GetTutorialHintActions(Hint).ShowDialog) continue;
        SCOPED_TRACE(Hint);
        const std::string Text = GetTutorialHintText(Hint);
        // The text must not open with its own name in bold, as the help lens's texts do with their
        // titles.
        EXPECT_NE(Text.rfind(std::string("<b>") + GetTutorialHintName(Hint) + "<n>", 0), 0u) << Text;
        // The bound is close for the shortest texts: "Press F1 to cast the new spell." counts as
        // seven words.
        EXPECT_GE(BodyWords(Text), 6) << Text;
        static const std::string PICTURE = "<tutorialhintimage=";
        int Pictures = 0;
        for (std::size_t At = Text.find(PICTURE); At != std::string::npos; At = Text.find(PICTURE, At + 1)) {
            // The limit itself is already outside the sheet, so the number must be strictly below
            // it.
            EXPECT_LT(std::stoi(Text.substr(At + PICTURE.size())), TUTORIALHINTIMAGE_BEYONDLAST) << Text;
            ++Pictures;
        }
        EXPECT_GE(Pictures, 1) << Text;
    }
}

TEST_F(TTutorialHintRules, StartingTheHelpEndsEveryHighlight) {
    // These four calls together raise all five times: 7 the battle list, 19 the status bars, 2 the
    // automap, 5 the containers and the inventory. With fewer of them, a time that InitHelp forgot
    // could go unnoticed.
    GetTutorialHintActions(7);
    GetTutorialHintActions(19);
    StartTutorialHintTimers(2);
    StartTutorialHintTimers(5);
    InitHelp();
    EXPECT_EQ(highlights(), (std::vector<std::int64_t>{-1, -1, -1, -1, -1}));
}
}  // namespace
