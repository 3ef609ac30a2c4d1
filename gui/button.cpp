/*
 * Turns mouse input into a button's event and picks the skin it is drawn with. A press sets
 * Pressed and takes the capture, and moves keep PointerInside current. The release goes through
 * takeClick, which ends the capture and, over the button, selects it in its radio group before
 * Target sends the event. Drawing reads the same two flags through isDown, so the button looks up
 * while a held pointer is outside it.
 */
#include "gui/button.h"

#include "foundation/clock.h"
#include "foundation/error.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"

namespace {
constexpr TColor BLINK_COLOR{255, 160, 0};
}

CGUIButton::CGUIButton(int UpSkin, int DownSkin, const char* HelpText, bool Repeat, int X, int Y,
                       CGUIComponent* Receiver, int Event)
    : Repeat(Repeat), Target(Receiver, Event), HelpText(HelpText) {
    try {
        setOffset(X, Y);
        // Comes before the size is read, since it checks that UpSkin lies within the skin table.
        setSkins(UpSkin, DownSkin);
        setSize(Skins[UpSkin].width, Skins[UpSkin].height);
    }
    PASS_ON(UpSkin, DownSkin)
}

void CGUIButton::setSkins(int _ButtonUp, int _ButtonDown) try {
    // A negative number would index before the skin table.
    CHECK_AS(_ButtonUp >= 0 && _ButtonUp < NumberOfSkins, "_ButtonUp<NumberOfSkins", _ButtonUp);
    CHECK_AS(_ButtonDown >= 0 && _ButtonDown < NumberOfSkins, "_ButtonDown<NumberOfSkins", _ButtonDown);
    ButtonUp = _ButtonUp;
    ButtonDown = _ButtonDown;
}
PASS_ON()

void CGUIButton::setInactiveSkin(int _InactiveSkin) try {
    CHECK_AS(_InactiveSkin >= 0 && _InactiveSkin < NumberOfSkins, "InactiveSkin<NumberOfSkins", _InactiveSkin);
    InactiveSkin = _InactiveSkin;
}
PASS_ON()

void CGUIButton::setRadioButtonGroup(TRadioButtonGroup* Group) try {
    CHECK_AS(Group != nullptr, "Group!=NULL");
    CHECK_AS(RadioButtonGroup == nullptr, "RadioButtonGroup==NULL");
    // NumberOfButtons is the index of the next free slot, so it is raised only after the store.
    Group->Buttons.at(Group->NumberOfButtons) = this;
    ++Group->NumberOfButtons;
    RadioButtonGroup = Group;
}
PASS_ON()

bool CGUIButton::isDown() { return isChosen() || (Pressed && PointerInside); }

void CGUIButton::testInside(int x, int y) { PointerInside = In(x, 0, Width - 1) && In(y, 0, Height - 1); }

bool CGUIButton::handleMouseMove(int x, int y) {
    testInside(x, y);
    return true;
}

bool CGUIButton::handleLeftButtonDown(int x, int y, int) try {
    if (!Active) return true;
    Pressed = true;
    // A press may arrive without a move before it, so PointerInside could be stale here.
    testInside(x, y);
    setCapture(this);
    return true;
}
PASS_ON(x, y)

bool CGUIButton::takeClick(int x, int y, bool NewInsideTest) {
    if (!Pressed) return false;
    // This clears Pressed, so the test for a press has to come first. A release outside still ends
    // the press, but selects nothing.
    releaseCapture(this);
    if (NewInsideTest) testInside(x, y);
    if (!PointerInside) return false;
    if (RadioButtonGroup != nullptr) RadioButtonGroup->Selected = this;
    return true;
}

bool CGUIButton::handleLeftButtonUp(int x, int y, int) try {
    if (takeClick(x, y, true)) Target.send();
    return true;
}
PASS_ON(x, y)

bool CGUIButton::handleMouseWheel(int, int, int Code) try {
    // Other codes are left untaken, which lets CGUIArrowTrack pass a wheel notch over an arrow on
    // to its track.
    if (Code != HELD_BUTTON_REPEAT) return false;
    if (Repeat && Pressed && PointerInside) Target.send();
    // The tick counts as taken even when no event was sent, so the track does not receive it as
    // well.
    return true;
}
PASS_ON(Code)

void CGUIButton::showTooltip(const char* Text) try {
    CHECK_AS(GuiHooks().SetTooltipText != nullptr, "GuiHooks().SetTooltipText!=NULL");
    GuiHooks().SetTooltipText(Text);
}
PASS_ON()

void CGUIButton::handleMouseIdle(int, int) { showTooltip(HelpText); }

void CGUIButton::releaseCapture(CGUIComponent* Component) {
    // After a lost capture, a later release finds no press in takeClick and sends nothing.
    Pressed = false;
    CGUIElement::releaseCapture(Component);
}

void CGUIButton::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    int Skin = ButtonUp;
    if (isDown())
        Skin = ButtonDown;
    else if (!Active && InactiveSkin != 0)
        Skin = InactiveSkin;
    DrawSkin(Surface, x, y, Width, Height, Skin, 0, 0);
    drawBlinking(Surface, x, y);
}
PASS_ON(Surface)

void CGUIButton::drawBlinking(int Surface, int x, int y) {
    if (BlinkUntil == 0) return;
    // The first draw past the deadline ends the blinking: with BlinkUntil at 5000, a draw at 5000
    // can still show the frame, while one at 5001 resets it to 0 and later draws return at once.
    if (GetMilliseconds() > BlinkUntil) {
        BlinkUntil = 0;
        return;
    }
    CHECK_AS(GuiHooks().GetBlinkPhase != nullptr, "GuiHooks().GetBlinkPhase!=NULL");
    if (GuiHooks().GetBlinkPhase() == 0) return;
    GetCurrentSurface()->drawFrame(Surface, x, y, Width, Height, 1, BLINK_COLOR.R, BLINK_COLOR.G, BLINK_COLOR.B);
}
