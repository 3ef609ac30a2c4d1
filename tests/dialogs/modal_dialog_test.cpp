/*
 * Checks the frame that surrounds a dialog's body: its size, its buttons, the way of Enter, Escape
 * and clicks, and dragging. Most tests build the frame around a probe body that notes its keys and
 * writes to the shared Log, then compare rectangles, the action state or the events that reached
 * the main window probe. ACTIONSTATE_NONE is read as closed, so a test that closes a dialog has to
 * set the state back before it goes on.
 */
#include "dialogs/modal_dialog.h"

#include <string>

#include "appstate/action_state.h"
#include "foundation/error.h"
#include "gui/text_button.h"
#include "tests/dialogs/dialog_scene.h"

namespace {
class ModalDialogTest : public DialogScene {
protected:
    // A frame around a key-noting body of the given size; the body stays reachable through Body.
    std::unique_ptr<CGUIModalDialog> frame(int BodyWidth = 200, int BodyHeight = 115) {
        // The frame owns the body, and Body only looks at it. The pointer is valid as long as the
        // latest frame lives and is replaced by the next call.
        Body = new CKeyProbe(Log, "body", {0, 0, BodyWidth, BodyHeight});
        return std::make_unique<CGUIModalDialog>("Caption", std::unique_ptr<CGUIComponent>(Body));
    }
    CKeyProbe* Body = nullptr;
};

// The frame adds 36 to the body's width and 92 to its height: 200 by 115 becomes 236 by 207. A
// body of width 10 would give 46 and is lifted to the minimum of 162.
TEST_F(ModalDialogTest, SizesItselfAroundTheBodyWithinItsMinimum) {
    const struct {
        int BodyWidth, BodyHeight, Width, Height;
    } Cases[] = {{200, 115, 236, 207}, {10, 10, 162, 102}, {126, 1, 162, 93}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.BodyWidth) + " x " + std::to_string(Case.BodyHeight));
        auto Dialog = frame(Case.BodyWidth, Case.BodyHeight);
        EXPECT_EQ(Dialog->getWidth(), Case.Width);
        EXPECT_EQ(Dialog->getHeight(), Case.Height);
        // The body is stretched to fill the frame, so the body of width 10 ends up 126 wide. A
        // body of 126 meets the minimum exactly.
        EXPECT_EQ(Body->getRect(), (TRectangle{18, 32, Case.Width - 36, Case.Height - 92}));
    }
    auto Dialog = frame();
    EXPECT_EQ(Dialog->getMinimumWidth(), 162);
    EXPECT_EQ(Dialog->getMinimumHeight(), 68);
}

TEST_F(ModalDialogTest, ChecksCaptionAndBody) {
    // The limit lies between 99 and 100 characters, and both sides of it are tried.
    const std::string Longest(99, 'c');
    auto Accepted =
        std::make_unique<CGUIModalDialog>(Longest.c_str(), std::make_unique<CProbe>(Log, "b", TRectangle{0, 0, 10, 10}));
    EXPECT_STREQ(Accepted->getCaption(), Longest.c_str());

    const std::string TooLong(100, 'c');
    // Makes a new body for each attempt, since the constructor takes over the one it is given even
    // when it throws.
    const auto Body = [&] { return std::make_unique<CProbe>(Log, "refused", TRectangle{0, 0, 10, 10}); };
    try {
        CGUIModalDialog Refused(TooLong.c_str(), Body());
        ADD_FAILURE() << "a caption of 100 characters was accepted";
    } catch (const TMyException& Failure) {
        EXPECT_NE(Failure.getMessage().find("strlen(_Caption)<100"), std::string::npos) << Failure.getMessage();
    }
    EXPECT_THROW(CGUIModalDialog(nullptr, Body()), TMyException);
    EXPECT_THROW(CGUIModalDialog("Caption", nullptr), TMyException);
}

// A body of no size cannot be framed. The failed frame never adopts the body: what it was handed over in frees it,
// once.
TEST_F(ModalDialogTest, AFrameThatFailsLeavesTheBodyToItsCaller) {
    // A zero in one direction is enough to refuse the body, so each direction is also tried alone.
    for (const TRectangle Size : {TRectangle{0, 0, 0, 0}, TRectangle{0, 0, 0, 14}, TRectangle{0, 0, 200, 0}}) {
        SCOPED_TRACE(std::to_string(Size.width) + " x " + std::to_string(Size.height));
        Log.clear();
        EXPECT_THROW(CGUIModalDialog("Caption", std::make_unique<CProbe>(Log, "kept", Size)), TMyException);
        EXPECT_THROW(FrameAround("Caption", std::make_unique<CProbe>(Log, "held", Size)), TMyException);
        // The exact comparison finds both a body that is never deleted and one that is deleted
        // twice.
        EXPECT_EQ(Log, (TProbeLog{{"kept deleted"}, {"held deleted"}}));
    }
}

// From the right edge the order is Cancel, Ok, third, fourth, with a margin of 16 and gaps of 10.
// For the width of 336 their left edges lie at 277, 224, 128 and 75; the third button is wide and
// takes 86 pixels instead of 43.
TEST_F(ModalDialogTest, PlacesButtonsFromTheRightInTheirFixedOrder) {
    auto Dialog = frame(300, 50);
    Dialog->setThirdButton("Third", DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_DOWN, nullptr, 5);
    Dialog->setFourthButton("Fourth", nullptr, 6, DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN);
    const int W = Dialog->getWidth(), H = Dialog->getHeight();
    EXPECT_EQ(Dialog->getCancelButton()->getRect(), (TRectangle{W - 16 - 43, H - 30, 43, 20}));
    EXPECT_EQ(Dialog->getOkButton()->getRect(), (TRectangle{W - 16 - 43 - 10 - 43, H - 30, 43, 20}));
    EXPECT_EQ(Dialog->getThirdButton()->getRect(), (TRectangle{W - 16 - 96 - 10 - 86, H - 30, 86, 20}));
    EXPECT_EQ(Dialog->getFourthButton()->getRect(), (TRectangle{W - 16 - 192 - 10 - 43, H - 30, 43, 20}));

    // A null caption removes a button. The third one then moves up into the free place, from 128
    // to 181, and removing a button that is already gone throws.
    Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
    EXPECT_EQ(Dialog->getThirdButton()->getRect().x, W - 16 - 43 - 10 - 86);
    EXPECT_THROW(Dialog->setOkButton(nullptr, 0, 0, nullptr, 0), TMyException);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    EXPECT_THROW(Dialog->setCancelButton(nullptr, nullptr, 0), TMyException);
    Dialog->setThirdButton(nullptr, 0, 0, nullptr, 0);
    EXPECT_THROW(Dialog->setThirdButton(nullptr, 0, 0, nullptr, 0), TMyException);
    Dialog->setFourthButton(nullptr, nullptr, 0, 0, 0);
    EXPECT_THROW(Dialog->setFourthButton(nullptr, nullptr, 0, 0, 0), TMyException);
}

// A key ends in one of three ways: it closes the dialog, it reaches the body, or it is swallowed.
// Enter loses its target with the Ok button, while Escape still closes without Cancel. An Escape
// target with an event but no receiver swallows the key.
TEST_F(ModalDialogTest, EnterAndEscapeFollowTargetsAndFlags) {
    enum Change { NONE, NO_OK, NO_CANCEL, EMPTY_ENTER, NO_RECEIVER_ESCAPE, DISABLED };
    const struct {
        const char* Name;
        Change Setup;
        int Key;
        bool Closes;
        bool BodySees;
    } Cases[] = {
        {"Enter on a new frame", NONE, 13, true, false},
        {"Escape on a new frame", NONE, 27, true, false},
        {"Enter without Ok", NO_OK, 13, false, true},
        {"Escape without Cancel", NO_CANCEL, 27, true, false},
        {"Enter with an empty target", EMPTY_ENTER, 13, false, true},
        {"Escape to no receiver", NO_RECEIVER_ESCAPE, 27, false, false},
        {"Enter while disabled", DISABLED, 13, false, true},
        {"Escape while disabled", DISABLED, 27, false, true},
        {"another key", NONE, 'a', false, true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A case that closes leaves the state at ACTIONSTATE_NONE, so each one sets it again and
        // builds its own frame.
        SetActionState(ACTIONSTATE_DIALOG);
        auto Dialog = frame();
        if (Case.Setup == NO_OK) Dialog->setOkButton(nullptr, 0, 0, nullptr, 0);
        if (Case.Setup == NO_CANCEL) Dialog->setCancelButton(nullptr, nullptr, 0);
        if (Case.Setup == EMPTY_ENTER) Dialog->EnterTarget = {};
        if (Case.Setup == NO_RECEIVER_ESCAPE) Dialog->EscapeTarget = {nullptr, 2};
        if (Case.Setup == DISABLED) Dialog->EnterEnabled = Dialog->EscapeEnabled = false;
        Dialog->handleKey(Case.Key);
        EXPECT_EQ(GetActionState() == ACTIONSTATE_NONE, Case.Closes);
        // The whole list is compared, so a body that gets the key twice fails as well.
        EXPECT_EQ(Body->Keys == std::vector<int>{Case.Key}, Case.BodySees);
    }
}

TEST_F(ModalDialogTest, ButtonsSendTheirEventsAndAnyEventCloses) {
    auto Dialog = frame();
    click(*Dialog, Dialog->getOkButton());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    SetActionState(ACTIONSTATE_DIALOG);
    // Ok now points to the main window, and Enter follows it: key 13 sends 510 just as a click
    // would. Events sent elsewhere leave the dialog open.
    Dialog->setOkButton("Go", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, MainWindowProbe.get(), 510);
    Dialog->setThirdButton("Shop", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, MainWindowProbe.get(), 920);
    click(*Dialog, Dialog->getThirdButton());
    Dialog->handleKey(13);
    EXPECT_EQ(mainWindowEvents(), (std::vector<int>{920, 510}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    // Any number the dialog itself receives closes it, even one that belongs to no button.
    Dialog->handleEvent(4711);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(ModalDialogTest, TitleBarMovesTheDialogWithinTheWindow) {
    auto Dialog = frame();
    Dialog->setOffset(100, 100);
    // Below the title bar on an empty part of the frame: swallowed, no drag.
    EXPECT_TRUE(Dialog->handleLeftButtonDown(2, 100, 0));
    Dialog->handleMouseMove(50, 150);
    EXPECT_EQ(Dialog->getRect().x, 100);
    Dialog->handleLeftButtonUp(2, 100, 0);

    // The dialog moves by the distance from the press at 10, 5: a move to 60 shifts it by 50, from
    // 100 to 150. Far moves stop at 0 or where the right and lower edges meet the window, at 564
    // and 393.
    const struct {
        int x, y, X, Y;
    } Moves[] = {{60, 5, 150, 100}, {-500, -500, 0, 0}, {5000, 5000, 800 - 236, 600 - 207}};
    for (const auto& Move : Moves) {
        SCOPED_TRACE(std::to_string(Move.x) + ", " + std::to_string(Move.y));
        Dialog->setOffset(100, 100);
        EXPECT_TRUE(Dialog->handleLeftButtonDown(10, 5, 0));
        EXPECT_TRUE(Dialog->handleMouseMove(Move.x, Move.y));
        EXPECT_EQ(Dialog->getRect().x, Move.X);
        EXPECT_EQ(Dialog->getRect().y, Move.Y);
        // The size of the log before the release shows whether a child was told about it.
        const size_t Before = Log.size();
        EXPECT_TRUE(Dialog->handleLeftButtonUp(Move.x, Move.y, 0));
        EXPECT_EQ(Log.size(), Before) << "the release after a drag reaches nobody";
    }
}

TEST_F(ModalDialogTest, ADialogLargerThanTheWindowStaysAtTheOrigin) {
    auto Dialog = frame(900, 50);  // wider than the 800 pixels of the window
    Dialog->setOffset(0, 100);
    Dialog->handleLeftButtonDown(10, 5, 0);
    // The drag asks for x 30 and y 120. The width leaves no room to move, so x stays 0, while the
    // height still follows by 20.
    Dialog->handleMouseMove(40, 25);
    EXPECT_EQ(Dialog->getRect().x, 0);
    EXPECT_EQ(Dialog->getRect().y, 120);
}

// A short question with three or four buttons, narrow or wide: the frame widens to its row, which keeps its margin
// of 16 pixels at both ends, also after a drag to the window's left edge.
TEST_F(ModalDialogTest, AFrameIsAtLeastAsWideAsItsButtonRow) {
    // The row needs two margins of 16, its buttons and the gaps between them: three narrow buttons
    // take 32 + 129 + 20 = 181. Two narrow ones need only 128, so there the minimum of 162 holds.
    const struct {
        int Third, Fourth;  // up skins of the extra buttons, 0 for none
        int Width;
    } Cases[] = {
        {0, 0, 162},
        {DIALOG_BUTTON_UP, 0, 32 + 3 * 43 + 2 * 10},
        {DIALOG_BUTTON_UP, DIALOG_BUTTON_UP, 32 + 4 * 43 + 3 * 10},
        {DIALOG_WIDE_BUTTON_UP, DIALOG_WIDE_BUTTON_UP, 32 + 2 * 43 + 2 * 86 + 3 * 10},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Width);
        auto Dialog = frame(10, 10);
        if (Case.Third != 0) Dialog->setThirdButton("Maybe", Case.Third, Case.Third + 1, nullptr, 5);
        if (Case.Fourth != 0) Dialog->setFourthButton("Later", nullptr, 6, Case.Fourth, Case.Fourth + 1);
        EXPECT_EQ(Dialog->getWidth(), Case.Width);
        EXPECT_EQ(Dialog->getMinimumWidth(), Case.Width);
        // The body grows with the frame, although it asked for only 10 pixels.
        EXPECT_EQ(Body->getWidth(), Case.Width - 36);
        Dialog->setOffset(300, 200);
        Dialog->handleLeftButtonDown(10, 5, 0);
        Dialog->handleMouseMove(-1000, 5);
        Dialog->handleLeftButtonUp(-1000, 5, 0);
        ASSERT_EQ(Dialog->getRect().x, 0);
        for (CGUITextButton* Button : {Dialog->getCancelButton(), Dialog->getOkButton(), Dialog->getThirdButton(),
                                       Dialog->getFourthButton()}) {
            if (Button == nullptr) continue;
            EXPECT_GE(Button->getRect().x, 16);
            EXPECT_LE(Button->getRect().right(), Case.Width - 16);
        }
    }
}

// A frame asks for the size of its body, but takes no more than the window holds: a smaller window cuts it at
// the next layout (the control layer lays it out again when the window changes), a larger one gives it back.
TEST_F(ModalDialogTest, AFrameLargerThanTheWindowIsCutToItUntilTheWindowGrows) {
    // The variables are static so that the lambda, which captures nothing, can read them and the
    // cases can change them between layouts.
    static int AreaWidth = 0, AreaHeight = 0;
    DialogAreaSize() = [](int& Width, int& Height) {
        Width = AreaWidth;
        Height = AreaHeight;
    };
    AreaWidth = 800, AreaHeight = 600;
    auto Dialog = frame(1000, 700);
    // The body asks for a frame of 1036 by 792. The third case gets that size back after two cuts,
    // so the wish is kept apart from the cut size. An area of 0 by 0 sets no limit.
    const struct {
        int AreaWidth, AreaHeight, Width, Height;
    } Cases[] = {{800, 600, 800, 600}, {600, 500, 600, 500}, {1920, 1080, 1036, 792}, {0, 0, 1036, 792}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.AreaWidth) + " x " + std::to_string(Case.AreaHeight));
        AreaWidth = Case.AreaWidth, AreaHeight = Case.AreaHeight;
        // The new area takes effect only with this layout, which also places the body and the
        // buttons again.
        Dialog->update();
        EXPECT_EQ(Dialog->getRect(), (TRectangle{0, 0, Case.Width, Case.Height}));
        EXPECT_EQ(Body->getRect(), (TRectangle{18, 32, Case.Width - 36, Case.Height - 92}));
        // The button row keeps its distance to the lower edge of the cut frame: 20 high and
        // starting 30 above the edge, it ends 10 above it.
        EXPECT_EQ(Dialog->getOkButton()->getRect().bottom(), Case.Height - 10);
    }
}
}  // namespace
