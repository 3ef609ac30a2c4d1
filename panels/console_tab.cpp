/*
 * Ties one tab to one chat buffer and mirrors the buffer's news in the look of the caption. The
 * update step turns the buffer's flags into the unread and flash state; drawing picks the style
 * from it and ends the flash when its time is over. Mouse input selects or drags the tab through
 * the row that is its parent, and with another parent those steps are skipped. The buffer has to
 * outlive the tab, whose destructor still asks it which channel to leave.
 */
#include "panels/console_tab.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/client_messages.h"
#include "panels/console_tab_window.h"

namespace {
constexpr int CURRENT_SKIN = 228;
constexpr int OTHER_SKIN = 229;
constexpr int FLASH_TICKS = 10;  // one second of 100 ms ticks

CConsoleTabWindow* Row(CGUIComponent* Parent) { return dynamic_cast<CConsoleTabWindow*>(Parent); }
}  // namespace

CConsoleTab::CConsoleTab(const char* _Caption, CTextBuffer* _TextBuffer, CGUIComponent* Receiver, int Event) try
    : TextBuffer(_TextBuffer), EventTarget(Receiver, Event) {
    CHECK_AS(_Caption != nullptr, "_Caption!=NULL");
    CHECK_AS(_TextBuffer != nullptr, "_TextBuffer!=NULL");
    setCaption(_Caption);
    const auto& Size = SkinProperties.ConsoleTab.TabSize;
    setSize(Size.Width, Size.Height);
}
PASS_ON(Event)

CConsoleTab::~CConsoleTab() {
    try {
        leaveChannel();
    } catch (...) {
        // Nothing may leave a destructor; a message that could not be sent is lost with the connection.
    }
    // Closed only after leaveChannel, which reads the channel number and state from the buffer.
    CloseTextBuffer(TextBuffer);
    TextBuffer = nullptr;
}

void CConsoleTab::leaveChannel() {
    const int ChannelID = TextBuffer->getChannelID();
    if (TextBuffer->hasPrivateChannelID()) {
        // The player's own channel, never shown in a tab, was not joined by this tab.
        const bool NeverShownOwn = TextBuffer->isOwnChannel() && !TextBuffer->isTabShown();
        // A private channel is left only while it is open; the public ones below are left without
        // that test. The number -1 means no channel, and nothing is sent.
        if (!NeverShownOwn && TextBuffer->isOpen()) SendLeaveChannel(ChannelID);
    } else if (ChannelID == NPC_CHANNEL_ID) {
        SendCloseNPCChannel();
    } else if (ChannelID != -1) {
        SendLeaveChannel(ChannelID);
    }
}

int CConsoleTab::getMinimumHeight() { return SkinProperties.ConsoleTab.TabSize.Height; }

void CConsoleTab::setCaption(const char* _Caption) {
    if (_Caption == nullptr) return;
    auto Text = std::make_unique<char[]>(std::strlen(_Caption) + 1);
    TrimCopy(Text.get(), _Caption);
    // The whole caption is kept before AbbreviateText shortens the same characters in place.
    FullCaption = Text.get();
    // The margin counts on both sides: a tab 96 wide with margins of 8 would leave 80 for the
    // text.
    const int Room = SkinProperties.ConsoleTab.TabSize.Width - 2 * SkinProperties.ConsoleTab.TextMargin;
    const int Fitting =
        GetNumberOfFittingCharacters(SkinProperties.ConsoleTab.CurrentText.FontNumber, Text.get(), Room, false);
    Abbreviated = AbbreviateText(Text.get(), Fitting);
    Caption = Text.get();
}

const char* CConsoleTab::getCaption() const { return Abbreviated ? FullCaption.c_str() : Caption.c_str(); }

void CConsoleTab::setActive(bool _Active) {
    Active = _Active;
    // Lines that arrive while the tab is current may set the mark again without showing; leaving
    // the tab clears it here.
    Unseen = false;
    // Takes up a change already waiting in the buffer while the tab is current, so that it is not
    // reported as new later.
    if (Active) update();
}

void CConsoleTab::update() try {
    if (TextBuffer->fetchChangedFlag()) {
        // LastLineCount starts at -1, so the first change always starts a flash.
        Unseen = true;
        // A full buffer keeps its count as a new line replaces the oldest: red at once, without the flash.
        if (TextBuffer->getLineCount() != LastLineCount) FlashUntil = GetTimerTicks() + FLASH_TICKS;
        LastLineCount = TextBuffer->getLineCount();
    }
    // A new channel's welcome text does not count as unread.
    if (TextBuffer->fetchHighlightFlag()) {
        Unseen = false;
        FlashUntil = 0;
    }
}
PASS_ON()

const TTextStyle& CConsoleTab::getCaptionStyle() const {
    const auto& Styles = SkinProperties.ConsoleTab;
    // Being current hides both the unread and the flash state.
    if (Active) return Styles.CurrentText;
    if (Unseen) return FlashUntil != 0 ? Styles.FlashingText : Styles.UnreadText;
    return Styles.OtherText;
}

void CConsoleTab::draw(int Surface, int x, int y) try {
    CHECK(x >= 0, x);
    CHECK(y >= 0, y);
    DrawSkin(Surface, x, y, Width, Height, Active ? CURRENT_SKIN : OTHER_SKIN, 0, 0);
    const auto& Position = SkinProperties.ConsoleTab.Caption;
    PrintText(Surface, x + Position.x, y + Position.y, getCaptionStyle(), Caption.c_str());
    // The flash lasts until the tick count has passed its end; the frame that ends it is followed by one without.
    if (FlashUntil == 0) return;
    // With an end at 110, the frame at tick 110 asks for another at 111. That one still prints the
    // old style, sets the end to 0 and asks for one more frame.
    if (FlashUntil < GetPictureTicks()) FlashUntil = 0;
    NotePictureChangeAtTick(FlashUntil == 0 ? GetPictureTicks() : FlashUntil + 1);
}
PASS_ON(x, y)

bool CConsoleTab::handleLeftButtonDown(int x, int y, int) try {
    Dragging = true;
    setCapture(this);
    PressX = x;
    PressY = y;
    if (CConsoleTabWindow* Tabs = Row(Parent); Tabs != nullptr) Tabs->selectTab(this);
    EventTarget.send();
    return true;
}
PASS_ON(x, y)

bool CConsoleTab::handleMouseMove(int x, int) try {
    if (!Dragging) return true;
    CConsoleTabWindow* Tabs = Row(Parent);
    if (Tabs == nullptr) return true;
    // The tab follows the mouse by the distance from the press: at offset 100, pressed at 20 and
    // now at 35, it moves to 115. The inner maximum keeps the upper limit from falling below 0 in
    // a row narrower than the tab.
    const int NewX = std::clamp(OffsetX + x - PressX, 0, std::max(0, Tabs->getWidth() - Width));
    setOffset(NewX, OffsetY);
    Tabs->arrange(this);
    return true;
}
PASS_ON(x)

bool CConsoleTab::handleLeftButtonUp(int x, int y, int) try {
    if (!Dragging) return true;
    CConsoleTabWindow* Tabs = Row(Parent);
    releaseCapture(this);
    // Arranging with no dragged tab puts this one into its proper place in the row.
    if (Tabs != nullptr) Tabs->arrange(nullptr);
    return true;
}
PASS_ON(x, y)

bool CConsoleTab::handleRightButtonUp(int x, int y, int) try {
    // Selected before the message is posted, so the tab is already current when the menu is
    // handled.
    if (CConsoleTabWindow* Tabs = Row(Parent); Tabs != nullptr) Tabs->selectTab(this);
    EventTarget.send();
    PostControlMessage(CONSOLE_TAB_CONTEXT_MENU, 0, 0);
    return true;
}
PASS_ON(x, y)

void CConsoleTab::handleMouseIdle(int, int) {
    if (Abbreviated) GuiHooks().SetTooltipText(FullCaption.c_str());
}

void CConsoleTab::releaseCapture(CGUIComponent* Component) {
    // Ends the drag whenever the capture goes, not only when the button is released over the tab.
    Dragging = false;
    CGUIElement::releaseCapture(Component);
}
