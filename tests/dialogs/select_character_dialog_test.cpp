/*
 * Opens the character list on prepared account data and checks which line is selected, which
 * messages Ok queues, when the list closes by itself and how the account status is worded and
 * coloured. The wall clock is fixed at NOW, so premium times are exact. A test fills the account
 * manager and the status first and opens the list afterwards, because opening it can choose a
 * character. The list's selected line and the account's chosen character are separate things and
 * are checked separately.
 */
#include "dialogs/select_character_dialog.h"

#include <algorithm>
#include <ostream>

#include "appstate/action_state.h"
#include "graphics/text_style.h"
#include "gui/format_text_rectangle.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/login_handlers.h"
#include "platform/key_codes.h"
#include "platform/wall_clock.h"
#include "tests/dialogs/login_road_scene.h"
#include "world/player.h"

namespace {
constexpr std::int64_t NOW = 1700000000;
constexpr std::int64_t DAY = 86400;
// The status text uses LABEL_GREY, an ordinary line of the list LINE_GREY and a preview world's
// line DIMMED_GREY.
constexpr TColor LABEL_GREY{192, 192, 192}, LINE_GREY{176, 176, 176}, DIMMED_GREY{128, 128, 128};
constexpr TColor DAYS_LEFT_WARNING{248, 96, 96};

// Kind decides what Ok does with the character: 0 and 1 can be entered, 2 is on an active preview
// and is refused with a text, and 3 just brings the list back.
struct TCharacter {
    const char* Name;
    const char* World;
    int Kind;
};

// A run of the status text and its colour.
struct TRun {
    std::string Text;
    TColor Color;
    // Compares text and colour together, so a search for the right words in the wrong colour
    // fails.
    bool operator==(const TRun&) const = default;
    // Lets a failed check print the run in readable form.
    friend std::ostream& operator<<(std::ostream& Out, const TRun& Run) {
        return Out << '"' << Run.Text << "\" (" << Run.Color.R << ", " << Run.Color.G << ", " << Run.Color.B << ")";
    }
};

// Keeps the account manager, the status and the connection state, which are shared by all tests,
// at known values before and after each one.
class SelectCharacterDialogTest : public LoginRoadScene {
protected:
    void SetUp() override {
        LoginRoadScene::SetUp();
        SetWallClockForTests([] { return NOW; });
        setStatus(0, 0, 0);
    }
    void TearDown() override {
        setCharacters({});
        setStatus(0, 0, 0);
        SetWallClockForTests({});
        SetConnectionState(OFFLINE);
        LoginRoadScene::TearDown();
    }
    // The selection comes last because its index refers to the characters just added. With -1 none
    // is chosen.
    static void setCharacters(const std::vector<TCharacter>& Characters, int Selected = -1) {
        TAccountManager& Account = TAccountManager::getInstance();
        Account.clearCharacters();
        for (const TCharacter& Character : Characters)
            Account.addCharacter(Character.Name, Character.World, Character.Kind, THostData());
        Account.selectCharacter(Selected);
    }
    // The premium end counts from NOW; the list arrived at NOW.
    static void setStatus(int Status, int Premium, std::int64_t EndFromNow) {
        // EndFromNow is in seconds and may be negative for a premium time that is already over. It
        // is added to NOW, which is also what the faked clock returns, so the dialog sees exactly
        // this distance.
        AccountStatus = Status;
        ListedPremium = {Premium != 0, NOW + EndFromNow, NOW};
    }
    static int selectedCharacter() {
        TAccountManager& Account = TAccountManager::getInstance();
        const auto Active = Account.getActiveCharacter();
        const int Count = static_cast<int>(Account.getCharacters().size());
        // Turns the iterator into an index by its distance from the end: with four characters and
        // the third active the distance is 2, and 4 - 2 = 2. The end itself means that none is
        // chosen and has to be caught first, or it would give 4.
        return Active == Account.charactersEnd() ? -1 : Count - static_cast<int>(Account.charactersEnd() - Active);
    }
    // The state is set each time, since closing a list leaves it at NONE. List points into the
    // returned dialog and is valid only as long as that lives; it is null unless the dialog has
    // exactly one list. Ticks is the countdown, 300 for thirty seconds.
    std::unique_ptr<CGUIModalDialog> openList(int Ticks = 300) {
        SetActionState(ACTIONSTATE_DIALOG);
        auto Dialog = open(SELECT_CHARACTER, Ticks);
        auto Lists = find<CGUIListbox>(Dialog->getDialog());
        List = Lists.size() == 1 ? Lists[0] : nullptr;
        return Dialog;
    }
    // Collects one run for each line of each text inside the status rectangles. A text broken into
    // two lines gives two runs of the same colour.
    static std::vector<TRun> statusRuns(CGUIModalDialog& Dialog) {
        std::vector<TRun> Runs;
        for (auto* Status : find<CGUIFormatTextRectangle>(Dialog.getDialog()))
            for (auto* Text : find<CGUITextRectangle>(Status))
                for (int Line = 0; Line < Text->getNumberOfLines(); ++Line)
                    Runs.push_back({Text->getLine(Line), Text->getStyle().Color});
        return Runs;
    }

    CGUIListbox* List = nullptr;
};

TEST_F(SelectCharacterDialogTest, PreviewWorldsAreMarkedAndAnActivePreviewIsRefused) {
    setCharacters({{"A", "W1", 2}, {"B", "W2", 0}});
    auto Dialog = openList();
    EXPECT_STREQ(Dialog->getCaption(), "Select Character");
    EXPECT_EQ(buttonTexts(*Dialog), (std::vector<std::string>{"Cancel", "Ok"}));
    ASSERT_NE(List, nullptr);
    ASSERT_EQ(List->getNumberOfLines(), 2);
    EXPECT_EQ(List->getLineText(0), "A (W1, Preview)");
    EXPECT_EQ(List->getLine(0).getTextStyle().Color, DIMMED_GREY);
    EXPECT_EQ(List->getLineText(1), "B (W2)");
    EXPECT_EQ(List->getLine(1).getTextStyle().Color, LINE_GREY);
    EXPECT_EQ(List->getSelectedLine(), 1);
    EXPECT_EQ(selectedCharacter(), 1);

    List->selectLine(0);
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    // The refusal is queued ahead of the list, so the text is shown first and the list opens again
    // after it. The refused character still becomes the account's choice.
    EXPECT_EQ(takeQueued(), (std::vector<TQueued>{{MESSAGE_BOX, 0, 0}, {SELECT_CHARACTER, 300, 0}}));
    EXPECT_EQ(Texts, (std::vector<std::string>{"Connection not possible",
                                               "This Olvek client can't connect to a character on a preview game "
                                               "world with active preview phase."}));
    EXPECT_EQ(selectedCharacter(), 0);
}

TEST_F(SelectCharacterDialogTest, TheFirstEnterableCharacterIsChosenUnlessAChoiceStands) {
    const struct {
        std::vector<TCharacter> Characters;
        int Chosen;       // before the list opens
        int Line;         // selected in the list
        int ChosenAfter;  // in the account data
    } Cases[] = {
        {{{"A", "W", 2}, {"B", "W", 2}, {"C", "W", 1}, {"D", "W", 0}}, -1, 2, 2},
        {{{"A", "W", 2}, {"B", "W", 2}}, -1, 0, -1},
        {{{"A", "W", 0}, {"B", "W", 0}}, 1, 1, 1},
        {{}, -1, -1, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Characters.size());
        setCharacters(Case.Characters, Case.Chosen);
        auto Dialog = openList();
        EXPECT_EQ(List->getSelectedLine(), Case.Line);
        EXPECT_EQ(selectedCharacter(), Case.ChosenAfter);
    }
    // With no line to choose, Ok only closes.
    auto Dialog = openList();
    // The last case left the account without characters, so Enter has nothing to connect to and
    // queues nothing.
    Dialog->handleKey(13);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(takeQueued().empty());
}

TEST_F(SelectCharacterDialogTest, OkConnectsOrLogsOutFirstOrShowsTheListAgain) {
    // Offline, an enterable character leads to connecting and then waiting for the world. While a
    // game is up, RELOGIN is queued instead. Kind 3 queues the list alone, without a message box.
    const struct {
        int Kind;
        EConnectionState State;
        std::vector<TQueued> Queued;
    } Cases[] = {
        {0, OFFLINE, {{CONNECT_GAME_SERVER, 0, 0}, {WAIT_GAME_WORLD, 0, 0}}},
        {1, OFFLINE, {{CONNECT_GAME_SERVER, 0, 0}, {WAIT_GAME_WORLD, 0, 0}}},
        {0, GAME_RUNNING, {{RELOGIN, 0, 0}}},
        {1, GAME_RECEIVED, {{RELOGIN, 0, 0}}},
        {3, OFFLINE, {{SELECT_CHARACTER, 300, 0}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Kind);
        SCOPED_TRACE(Case.State);
        setCharacters({{"Other", "W", 2}, {"Chosen", "W", Case.Kind}});
        SetConnectionState(Case.State);
        auto Dialog = openList();
        List->selectLine(1);
        Dialog->handleKey(13);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        EXPECT_EQ(takeQueued(), Case.Queued);
        EXPECT_EQ(selectedCharacter(), 1);
    }
}

TEST_F(SelectCharacterDialogTest, TheListClosesAfterThirtySecondsWithoutInput) {
    setCharacters({{"A", "W", 0}, {"B", "W", 0}});
    auto Dialog = openList();
    // Each kind of input starts the 30 seconds anew.
    for (int Input = 0; Input < 4; ++Input) {
        SCOPED_TRACE(Input);
        // Four rounds of 290 ticks are far more than the 300 allowed. The list can survive them
        // only if each input starts the count again.
        tick(290);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
        if (Input == 0) Dialog->handleKey(KEY_DOWN);
        if (Input == 1) Dialog->handleMouseWheel(150, 100, 1);
        if (Input == 2) Dialog->handleLeftButtonDown(150, 40, 0);
        if (Input == 3) Dialog->setOffset(10, 10);
    }
    EXPECT_EQ(List->getSelectedLine(), 1) << "the arrow key reached the list";
    // After the last input 299 ticks leave the list open, and one more closes it, which puts the
    // limit at exactly 300.
    tick(299);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    tick();
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(takeQueued().empty());
    // Opening the list chose the first character. The arrow key moved the line to 1, but closing
    // by time does not carry that over to the account.
    EXPECT_EQ(selectedCharacter(), 0) << "the list's own selection is not a choice";

    // Without a countdown the list stays.
    Dialog = openList(0);
    // Longer than the usual 300 ticks, so a zero that fell back to the normal countdown would
    // show.
    tick(400);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
}

TEST_F(SelectCharacterDialogTest, TheAccountStatusShowsThePremiumDaysLeft) {
    // A frozen or suspended account hides the premium time. Otherwise days are rounded down: a day
    // and an hour gives 1, half a day 0, and one second short of 14 days gives 13. Below 14 days
    // the number is a run of its own in the warning colour; from 14 on the whole text is one grey
    // run.
    const struct {
        int Status, Premium;
        std::int64_t EndFromNow;
        std::vector<TRun> Contains;
    } Cases[] = {
        {1, 1, 100 * DAY, {{"Account frozen", LABEL_GREY}}},
        {7, 0, 0, {{"Account suspended", LABEL_GREY}}},
        {0, 1, -1, {{"Gratis Premium Account", LABEL_GREY}}},
        {0, 0, 100 * DAY, {{"Free Account", LABEL_GREY}}},
        {0, 1, DAY + 3600, {{"1 day left", DAYS_LEFT_WARNING}, {")", LABEL_GREY}}},
        {0, 1, DAY / 2, {{"0 days left", DAYS_LEFT_WARNING}}},
        {0, 1, 13 * DAY + DAY - 1, {{"13 days left", DAYS_LEFT_WARNING}}},
        {0, 1, 14 * DAY, {{"Premium Account (14 days left)", LABEL_GREY}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Contains.front().Text);
        setStatus(Case.Status, Case.Premium, Case.EndFromNow);
        auto Dialog = openList();
        const std::vector<TRun> Runs = statusRuns(*Dialog);
        EXPECT_NE(std::find(Runs.begin(), Runs.end(), TRun{"Account Status:", LABEL_GREY}), Runs.end());
        // Contains lists only the runs that matter to the case, so they are searched for and the
        // rest of the status text is not compared.
        for (const TRun& Run : Case.Contains)
            EXPECT_NE(std::find(Runs.begin(), Runs.end(), Run), Runs.end()) << Run.Text;
    }
}
}  // namespace

// The game clears the player's own premium data when it starts; the list still shows what the login server said.
TEST_F(SelectCharacterDialogTest, TheAccountStatusIsTheListsUntilTheNextList) {
    setStatus(0, 1, -1);
    // Called after the status is set and before the list opens. If the dialog took its text from
    // data cleared here, the premium line would be missing.
    ClearCreatures();
    auto Dialog = openList();
    const std::vector<TRun> Runs = statusRuns(*Dialog);
    EXPECT_NE(std::find(Runs.begin(), Runs.end(), TRun{"Gratis Premium Account", LABEL_GREY}), Runs.end());
}
