/*
 * Drives the kinds of button through the root's mouse handlers, as a user would, and checks what
 * they send and how they are drawn. Events reach a probe that writes them to a log, and drawing
 * leaves a list of calls with the scene. Reading either list empties it, so a test sees just what
 * happened since the last reading, and the order of acting and reading matters.
 */
#include "gui/button.h"

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "foundation/clock.h"
#include "graphics/font.h"
#include "gui/check_button.h"
#include "gui/colored_button.h"
#include "gui/layout.h"
#include "gui/rotate_button.h"
#include "gui/skin.h"
#include "gui/text_button.h"
#include "gui/texture_button.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

namespace {

constexpr int UP = 13;
constexpr int DOWN = 14;
constexpr int INACTIVE = 21;

}  // namespace

// Buttons in a window at (100, 100) whose events go to the probe R; drawn from the forge's sheet.
class Button : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        InitGUILayout();
        Window->setSize(400, 300);
        Window->setOffset(100, 100);
        Root.setSize(800, 600);
        // Root owns the window from here on and Window is empty, so the tests reach it through
        // Root.getFirstChild().
        Root.appendChild(Window.release());
    }
    template <typename T>
    T* add(T* Widget) {  // the window takes ownership
        Root.getFirstChild()->appendChild(Widget);
        return Widget;
    }
    // In the window's coordinates.
    void press(int x, int y) { Root.handleLeftButtonDown(100 + x, 100 + y, 0); }
    void move(int x, int y) { Root.handleMouseMove(100 + x, 100 + y); }
    void release(int x, int y) { Root.handleLeftButtonUp(100 + x, 100 + y, 0); }
    void click(int x, int y) {
        press(x, y);
        // A check button goes by the last mouse move and not by the place of the release, so a
        // whole click includes a move to that place.
        move(x, y);
        release(x, y);
    }
    std::vector<int> events() {
        std::vector<int> Events;
        for (const TProbeCall& Call : Log)
            if (Call.Name == "R event") Events.push_back(Call.Third);
        Log.clear();
        return Events;
    }
    // The skin the button is drawn with: the one whose top-left corner the first copy comes from.
    int drawnSkin(CGUIButton& Widget) {
        // Throws away the calls of earlier drawing, so that the first call below belongs to this
        // button.
        takeCalls();
        Widget.draw(SCREEN_SURFACE, 10, 10);
        const std::vector<TDrawCall> Calls = takeCalls();
        // Starts at 1, so that 0 can mean that no skin matched. That is also the answer when a
        // button draws something else first, such as a coloured button's fill.
        for (int Skin = 1; Skin < NumberOfSkins; ++Skin)
            if (!Calls.empty() && Calls[0].Picture == INTERFACE_PICTURE && Calls[0].SourceX == Skins[Skin].x &&
                Calls[0].SourceY == Skins[Skin].y)
                return Skin;
        return 0;
    }

    // The order counts: members are destroyed from the last to the first, so the widgets under
    // Root go before the probe they point to, and the probe before its log.
    TProbeLog Log;
    CProbe Receiver{Log, "R", {0, 0, 1, 1}};
    std::unique_ptr<CGUIComposite> Window = std::make_unique<CGUIComposite>();
    CGUIComposite Root;
};

TEST_F(Button, TakesItsSizeFromTheUpSkinAndSendsOnlyAReleaseInside) {
    CGUIButton* Plain = add(new CGUIButton(UP, DOWN, "Help", false, 10, 20, &Receiver, 4));
    EXPECT_EQ(Plain->getRect(), (TRectangle{10, 20, Skins[UP].width, Skins[UP].height}));
    // The last column that is still inside; one pixel further right is outside.
    const int Right = 10 + Skins[UP].width - 1;

    // Press, out, release outside: nothing, and drawn up again.
    press(12, 22);
    EXPECT_TRUE(Plain->isDown());
    EXPECT_EQ(drawnSkin(*Plain), DOWN);
    move(Right + 1, 22);
    EXPECT_FALSE(Plain->isDown());
    release(Right + 1, 22);
    EXPECT_EQ(events(), std::vector<int>{});
    EXPECT_EQ(drawnSkin(*Plain), UP);
    // A finished press must give the capture back, even if it sent nothing, or later mouse input
    // would still go to this button.
    EXPECT_EQ(Root.getCapture(), nullptr);

    // Press, out and back in, release far away over the root: the capture brings it here, outside.
    press(12, 22);
    move(300, 200);
    move(Right, 22);
    release(Right, 22);
    EXPECT_EQ(events(), std::vector<int>{4});
    // No move comes between, so the place of the release alone must be enough to cancel the click.
    press(12, 22);
    release(300, 200);
    EXPECT_EQ(events(), std::vector<int>{});

    // A release without a press does nothing.
    release(12, 22);
    EXPECT_EQ(events(), std::vector<int>{});
}

TEST_F(Button, AnInactiveButtonIgnoresPressesShowsItsInactiveSkinAndStillItsTooltip) {
    CGUIButton* Plain = add(new CGUIButton(UP, DOWN, "Help", false, 10, 20, &Receiver, 4));
    Plain->Active = false;
    // Without an inactive skin the up skin serves.
    EXPECT_EQ(drawnSkin(*Plain), UP);
    Plain->setInactiveSkin(INACTIVE);
    EXPECT_EQ(drawnSkin(*Plain), INACTIVE);
    click(12, 22);
    EXPECT_EQ(events(), std::vector<int>{});
    EXPECT_EQ(Root.getCapture(), nullptr);
    // Called on the button itself, so the point is in its own coordinates.
    Plain->handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips, std::vector<std::string>{"Help"});
}

TEST_F(Button, TheRepeatTickRepeatsOnlyARepeatingButtonHeldInside) {
    CGUIButton* Repeating = add(new CGUIButton(UP, DOWN, nullptr, true, 10, 20, &Receiver, 1));
    CGUIButton* Plain = add(new CGUIButton(UP, DOWN, nullptr, false, 10, 60, &Receiver, 2));
    press(12, 22);
    // The repeat tick arrives as a wheel movement with a special amount, in root coordinates: 112
    // is the window's 100 plus 12.
    for (int Tick = 0; Tick < 3; ++Tick) EXPECT_TRUE(Root.handleMouseWheel(112, 122, HELD_BUTTON_REPEAT));
    // The tick that follows still names a point inside the button, yet sends nothing, because this
    // move has taken the pointer out.
    move(300, 200);
    Root.handleMouseWheel(112, 122, HELD_BUTTON_REPEAT);
    move(12, 22);
    release(12, 22);
    // Three for the ticks held inside and one for the press and release together; the tick while
    // outside adds none.
    EXPECT_EQ(events(), (std::vector<int>{1, 1, 1, 1}));

    press(12, 62);
    // A button that does not repeat lets the ticks pass without an event, so its release alone
    // sends one.
    for (int Tick = 0; Tick < 3; ++Tick) Root.handleMouseWheel(112, 162, HELD_BUTTON_REPEAT);
    release(12, 62);
    EXPECT_EQ(events(), std::vector<int>{2});

    // Wheel notches are not a button's: they go on to what lies behind it.
    EXPECT_FALSE(Repeating->handleMouseWheel(1, 1, 1));
    EXPECT_FALSE(Plain->handleMouseWheel(1, 1, 2));
}

TEST_F(Button, TheLastClickedMemberOfARadioGroupStaysDown) {
    TRadioButtonGroup Group;
    CGUIColoredButton* A = add(new CGUIColoredButton(27, 28, nullptr, false, 0, 0, &Receiver, 2000, {255, 0, 0}));
    CGUIColoredButton* B = add(new CGUIColoredButton(27, 28, nullptr, false, 40, 0, &Receiver, 2001, {0, 0, 255}));
    A->setRadioButtonGroup(&Group);
    B->setRadioButtonGroup(&Group);
    EXPECT_EQ(Group.NumberOfButtons, 2);
    EXPECT_EQ(Group.Buttons.at(1), B);
    // Down follows from the group's choice as well as from the mouse: A counts as down without
    // ever being pressed.
    Group.Selected = A;
    EXPECT_TRUE(A->isDown());
    press(41, 1);
    // Held down by the mouse while A is still the chosen one; the choice moves to B with the
    // release.
    EXPECT_TRUE(B->isDown());
    release(41, 1);
    // A click on the member already chosen changes nothing in the group but is still reported,
    // hence two events below.
    click(41, 1);
    EXPECT_EQ(Group.Selected, B);
    EXPECT_FALSE(A->isDown());
    EXPECT_TRUE(B->isDown());
    EXPECT_EQ(events(), (std::vector<int>{2001, 2001}));
    // A button joins a group once; a second call is refused even for the same group.
    EXPECT_FAILS_WITH(B->setRadioButtonGroup(&Group), "RadioButtonGroup==NULL");

    // The colour lies under the skin.
    takeCalls();
    B->draw(SCREEN_SURFACE, 5, 6);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Kind, EDrawCall::FILL);
    EXPECT_EQ(Calls[0].Target, (TRectangle{5, 6, Skins[27].width, Skins[27].height}));
    EXPECT_EQ(Calls[0].Color, (TColor{0, 0, 255}));
}

TEST_F(Button, CheckButtonsToggleOnACompleteClickBeforeTheyReport) {
    CGUICheckButton* Check = add(new CGUICheckButton(0, 0, UP, DOWN, &Receiver, 1, "Off", "On"));
    // The last argument makes it start checked, so an unfinished click below must leave it true.
    auto* TextCheck = add(new CGUITextCheckButton(0, 40, "Sound", UP, DOWN, &Receiver, 2, "Off", "On", true));
    bool CheckedAtEvent = false;
    // Reads the state while the event is being sent. A receiver may rely on Checked being the new
    // state already.
    Receiver.OnEvent = [&](int) { CheckedAtEvent = Check->Checked; };
    click(1, 1);
    EXPECT_TRUE(Check->Checked);
    EXPECT_TRUE(CheckedAtEvent);
    EXPECT_TRUE(Check->isDown());
    EXPECT_EQ(drawnSkin(*Check), DOWN);
    Check->handleMouseIdle(1, 1);
    click(1, 1);
    EXPECT_FALSE(Check->Checked);
    Check->handleMouseIdle(1, 1);
    // The tooltip tells the present state: the second text when checked, the first when clear.
    EXPECT_EQ(Requests->Tooltips, (std::vector<std::string>{"On", "Off"}));

    // The last mouse move decides, not the release position.
    press(1, 41);
    move(300, 200);
    release(1, 41);
    EXPECT_TRUE(TextCheck->Checked);
    click(1, 41);
    EXPECT_FALSE(TextCheck->Checked);
    // The press that was moved away added no event for the second button, so a single 2 follows
    // the two clicks on the first.
    EXPECT_EQ(events(), (std::vector<int>{1, 1, 2}));
}

TEST_F(Button, ARotateButtonSendsEachStatesEventAndShowsTheNextStatesSkins) {
    const TRotateButtonState States[3] = {{UP, DOWN, &Receiver, 10}, {21, 22, &Receiver, 11}, {23, 24, &Receiver, 12}};
    CGUIRotateButton* Rotate = add(new CGUIRotateButton(0, 0, States));
    const TRectangle Size = Rotate->getRect();
    std::vector<int> Skins;
    for (int Click = 0; Click < 3; ++Click) {
        click(1, 1);
        // Taken after the click, so it is the up skin of the state that follows: 21, then 23, then
        // back to the first.
        Skins.push_back(drawnSkin(*Rotate));
    }
    EXPECT_EQ(events(), (std::vector<int>{10, 11, 12}));
    EXPECT_EQ(Skins, (std::vector<int>{21, 23, UP}));
    // The size stays that of the first state, whichever skins are shown.
    EXPECT_EQ(Rotate->getRect(), Size);
    Rotate->handleMouseIdle(1, 1);
    EXPECT_EQ(Requests->Tooltips, std::vector<std::string>{"Adjust volume"});
}

TEST_F(Button, ARotateButtonsReceiverMayCloseItsWindow) {
    const TRotateButtonState States[3] = {{UP, DOWN, &Receiver, 10}, {21, 22, &Receiver, 11}, {23, 24, &Receiver, 12}};
    add(new CGUIRotateButton(0, 0, States));
    // Deletes the window, and the button with it, while the button is still handling the release.
    // After sending its event the button must not touch its own members, so any change of state
    // has to come first.
    Receiver.OnEvent = [this](int) { Root.deleteChild(Root.getFirstChild()); };
    click(1, 1);
    EXPECT_EQ(events(), std::vector<int>{10});
    EXPECT_EQ(Root.getFirstChild(), nullptr);
}

TEST_F(Button, ATextButtonCaptionMustStayBelowFiftyCharacters) {
    const std::string Longest(49, 'x');
    const std::string TooLong(50, 'x');
    // 49 characters are the most a caption may have; 50 are refused, by the constructor and by
    // setText alike.
    CGUITextButton* Text = add(new CGUITextButton(0, 0, Longest.c_str(), &Receiver, 1, nullptr));
    EXPECT_EQ(Text->getText(), Longest);
    EXPECT_FAILS_WITH(CGUITextButton(0, 0, TooLong.c_str(), &Receiver, 1, nullptr),
                      "(strlen(_Text) = 50), reason:\nstrlen(_Text)<50");
    EXPECT_FAILS_WITH(Text->setText(TooLong.c_str()), "strlen(_Text)<50");
    // A refused text leaves the old caption in place.
    EXPECT_EQ(Text->getText(), Longest);
    EXPECT_FAILS_WITH(Text->setText(nullptr), "_Text!=NULL");
    Text->setText("Ok");
    EXPECT_EQ(std::string(Text->getText()), "Ok");
}

TEST_F(Button, ACaptionShiftsByOnePixelWhileDownAndGreysWhileInactive) {
    CGUITextButton* Text = add(new CGUITextButton(0, 0, "Ok", &Receiver, 1, nullptr));
    const auto FirstGlyph = [&] {
        takeCalls();
        Text->draw(SCREEN_SURFACE, 10, 10);
        // Glyphs come from a picture other than the interface sheet, so the first such call is the
        // first letter. If there is none, an empty call is returned.
        for (const TDrawCall& Call : takeCalls())
            if (Call.Picture != INTERFACE_PICTURE) return Call;
        return TDrawCall();
    };
    const TDrawCall Up = FirstGlyph();
    press(1, 1);
    const TDrawCall Down = FirstGlyph();
    // Released outside, which lets the button up without an event.
    release(300, 200);
    EXPECT_EQ(Down.Target.x, Up.Target.x + 1);
    EXPECT_EQ(Down.Target.y, Up.Target.y + 1);
    // The two widths are halved apart, each cut down: a button of 100 and a text of 15 would give
    // 50 - 7 = 43, where halving the difference of 85 would give 42.
    EXPECT_EQ(Up.Target.x, 10 + Text->getWidth() / 2 - GetTextWidth(3, "Ok", WHOLE_TEXT, false) / 2);
    Text->Active = false;
    const TDrawCall Inactive = FirstGlyph();
    EXPECT_EQ(Inactive.Target, Up.Target);
}

// The chosen member of a radio group that may not be changed (the engine in use, where the others cannot start)
// shows as chosen: down, its caption shifted and in its own colours, never greyed.
TEST_F(Button, AnInactiveChosenRadioButtonLooksChosen) {
    TRadioButtonGroup Group;
    CGUITextButton* Chosen = add(new CGUITextButton("OpenGL", UP, DOWN, nullptr, 10, 20, &Receiver, 802));
    Chosen->setRadioButtonGroup(&Group);
    Group.Selected = Chosen;
    // Puts each call into a tuple of target corner, picture, source corner and colour, so that two
    // drawings can be compared whole and in order. Sizes are left out.
    const auto Drawn = [&] {
        takeCalls();
        Chosen->draw(SCREEN_SURFACE, 10, 10);
        std::vector<std::tuple<int, int, int, int, int, int>> Calls;
        for (const TDrawCall& Call : takeCalls())
            Calls.emplace_back(Call.Target.x, Call.Target.y, Call.Picture, Call.SourceX, Call.SourceY,
                               Call.Color.R << 16 | Call.Color.G << 8 | Call.Color.B);
        return Calls;
    };
    const auto ActiveLook = Drawn();
    // 0 stands for no inactive skin and must come first, as a skin once set stays for the next
    // round.
    for (const int InactiveSkin : {0, INACTIVE}) {
        SCOPED_TRACE(InactiveSkin);
        if (InactiveSkin != 0) Chosen->setInactiveSkin(InactiveSkin);
        Chosen->Active = false;
        // Being chosen outranks being inactive, with or without an inactive skin.
        EXPECT_EQ(drawnSkin(*Chosen), DOWN);
        EXPECT_EQ(Drawn(), ActiveLook);
        Chosen->Active = true;
    }
}

TEST_F(Button, ATextureSitsOnTheButtonAndStaysWhenItIsDown) {
    CGUITextureButton* Texture = add(new CGUITextureButton(0, 0, 100, &Receiver, 1));
    EXPECT_EQ(Texture->getRect(), (TRectangle{0, 0, Skins[29].width, Skins[29].height}));
    press(1, 1);
    takeCalls();
    Texture->draw(SCREEN_SURFACE, 10, 10);
    const std::vector<TDrawCall> Calls = takeCalls();
    // The texture is expected two pixels in from where the button is drawn, at 12 for 10, while
    // the button is held down.
    const auto TextureCorner = [](const TDrawCall& Call) {
        return Call.Picture == INTERFACE_PICTURE && Call.Target.x == 12 && Call.Target.y == 12 &&
               Call.SourceX == Skins[100].x && Call.SourceY == Skins[100].y;
    };
    EXPECT_EQ(std::count_if(Calls.begin(), Calls.end(), TextureCorner), 1);
    release(1, 1);
}

TEST_F(Button, BlinksWithAnOrangeFrameInTheOnPhaseUntilItsTimeHasPassed) {
    TDrivenClock Clock;
    CGUIButton* Plain = add(new CGUIButton(UP, DOWN, nullptr, false, 0, 0, &Receiver, 1));
    // The driven clock must exist before this line, so that the end of the blinking is counted in
    // its time.
    Plain->BlinkUntil = GetMilliseconds() + 10000;
    const auto Frames = [&] {
        takeCalls();
        Plain->draw(SCREEN_SURFACE, 10, 10);
        std::vector<TDrawCall> Frames;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::FRAME) Frames.push_back(Call);
        return Frames;
    };
    Requests->BlinkPhase = 1;
    const std::vector<TDrawCall> On = Frames();
    ASSERT_EQ(On.size(), 1u);
    EXPECT_EQ(On[0].Target, (TRectangle{10, 10, Plain->getWidth(), Plain->getHeight()}));
    EXPECT_EQ(On[0].Color, (TColor{255, 160, 0}));
    Requests->BlinkPhase = 0;
    EXPECT_TRUE(Frames().empty());
    Requests->BlinkPhase = 1;
    // One millisecond past the end, with the phase still on, so the missing frame is due to the
    // time alone.
    Clock.advanceMilliseconds(10001);
    EXPECT_TRUE(Frames().empty());
    // Drawing after the end clears the field itself.
    EXPECT_EQ(Plain->BlinkUntil, 0);
}

TEST_F(Button, BadSkinsAndPositionsAreRefused) {
    EXPECT_FAILS_WITH(CGUIButton(NumberOfSkins, DOWN, nullptr, false, 0, 0, nullptr, 0), "_ButtonUp<NumberOfSkins");
    // A negative number fails on the same condition as one too large.
    EXPECT_FAILS_WITH(CGUIButton(-1, DOWN, nullptr, false, 0, 0, nullptr, 0), "_ButtonUp<NumberOfSkins");
    EXPECT_FAILS_WITH(CGUIButton(UP, 9999, nullptr, false, 0, 0, nullptr, 0), "(_ButtonDown = 9999)");
    CGUIButton Plain(UP, DOWN, nullptr, false, 0, 0, nullptr, 0);
    EXPECT_FAILS_WITH(Plain.setInactiveSkin(LASTSKIN), "InactiveSkin<NumberOfSkins");
    EXPECT_FAILS_WITH(Plain.draw(SCREEN_SURFACE, -1, 0), "(x = -1), reason:\nx>=0");
    // x is valid here, so the message must come from the check of y.
    EXPECT_FAILS_WITH(Plain.draw(SCREEN_SURFACE, 0, -2), "y>=0");
}
