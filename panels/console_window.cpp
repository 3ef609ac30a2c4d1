/*
 * Joins the channel tabs, the text of the current channel, the input line and the buttons around
 * them into one panel. Buttons, tabs and key shortcuts send events to handleEvent. Whatever
 * changes the current tab selects it in the tab window first and then calls tabChanged, which
 * hands the tab's buffer to the text window and renews buttons and layout. Changes made elsewhere
 * arrive as flags, which draw reads and clears before it paints. Some buttons are children only
 * while they apply to the current channel; in between, this window owns them detached.
 */
#include "panels/console_window.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "appstate/action_state.h"
#include "appstate/console_hold_off.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/ignore_list.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "gui/button.h"
#include "gui/check_button.h"
#include "gui/edit.h"
#include "gui/gui_hooks.h"
#include "gui/key_shortcut.h"
#include "gui/layout.h"
#include "gui/rotate_button.h"
#include "gui/skin.h"
#include "net/client_messages.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_text_window.h"
#include "panels/cooldown_bar.h"
#include "panels/text_window.h"
#include "platform/files.h"
#include "platform/key_codes.h"

namespace {
enum : int {
    EVENT_NEXT_HOTKEY_PRESET = 52,
    EVENT_TAB_CHANGED = 201,
    EVENT_CLOSE_CHANNEL = 202,
    EVENT_SERVER_MESSAGES = 203,
    EVENT_IGNORE_LIST = 204,
    EVENT_NEW_CHANNEL = 205,
    EVENT_SAY = 206,
    EVENT_WHISPER = 207,
    EVENT_YELL = 208,
    EVENT_TOGGLE_SERVER_MESSAGES = 210,
    EVENT_LOCAL_CHAT = 211,
    CONSOLE_EVENT_NEXT_TAB = 212,
    CONSOLE_EVENT_PREVIOUS_TAB = 213,
    EVENT_HOTKEY_OPTIONS = 403,
};

// The constructor registers the table's keys and the destructor removes the same ones, so a
// shortcut added to the table needs no other bookkeeping.
struct TConsoleShortcut {
    int Key;
    int Event;
};
// In the order they are registered.
constexpr TConsoleShortcut CONSOLE_SHORTCUTS[] = {
    {KEY_CTRL | 'I', EVENT_IGNORE_LIST},    {KEY_CTRL | 'O', EVENT_NEW_CHANNEL},
    {KEY_CTRL | 'E', EVENT_CLOSE_CHANNEL},  {KEY_CTRL | 'M', EVENT_TOGGLE_SERVER_MESSAGES},
    {KEY_CTRL | 'K', EVENT_HOTKEY_OPTIONS}, {KEY_CTRL | 'J', EVENT_NEXT_HOTKEY_PRESET},
    {KEY_CTRL | 'D', EVENT_LOCAL_CHAT},
};

constexpr int INPUT_LENGTH = 255;
constexpr int MINIMUM_HEIGHT = 136;
// The eight border pieces and the background, entries 0 to 8 in buildFrame; a piece added there
// needs a higher count here.
constexpr int FRAME_PIECES = 9;
constexpr int CONSOLE_HELP_CONTEXT = 20;
constexpr int SAVED_NOTICE_LENGTH = 512;
constexpr int PARTICIPANT_ROOM = 32;        // per name, with its separator
constexpr int PARTICIPANTS_LINE_ROOM = 23;  // the words around the names and the terminator

enum : int {
    TOP_LEFT = 219,
    TOP_RIGHT = 220,
    BOTTOM_LEFT = 221,
    BOTTOM_RIGHT = 222,
    CONSOLE_LEFT_EDGE = 223,
    CONSOLE_RIGHT_EDGE = 224,
    CONSOLE_TOP_EDGE = 225,
    CONSOLE_BOTTOM_EDGE = 226,
    BACKGROUND = 227,
};
enum : int { IGNORE_UP = 234, IGNORE_LIT = 235, IGNORE_DOWN = 236 };

struct TArrowSkins {
    int Up, Down;
};
// By the state of the hidden tabs: none unread, one still flashing, unread.
constexpr TArrowSkins RIGHT_ARROW_SKINS[] = {{245, 246}, {248, 248}, {247, 247}};
constexpr TArrowSkins LEFT_ARROW_SKINS[] = {{249, 250}, {252, 252}, {251, 251}};

constexpr TTextStyle PERMANENT_INPUT_STYLE{4, {224, 224, 224}, LEFT_ALIGN};

// Picks the row for an overflow button. Flashing counts only together with Unread, so a side with
// nothing unread gets the first row whatever Flashing says.
const TArrowSkins& ArrowSkins(const TArrowSkins (&Table)[3], bool Unread, bool Flashing) {
    if (!Unread) return Table[0];
    return Flashing ? Table[1] : Table[2];
}

void SetInputStyle(CGUIEdit* Input, const TTextStyle& Style) {
    Input->setTextStyle(Style.FontNumber, Style.Color.R, Style.Color.G, Style.Color.B, Style.Alignment);
}
}  // namespace

CConsoleWindow::CConsoleWindow() {
    allocateDrawingList(FRAME_PIECES);
    LocalTalkMode = TALK_SAY;
    std::unique_ptr<CCooldownBarWindow> Bar;
    if (Preferences.CooldownBar) Bar = std::make_unique<CCooldownBarWindow>();
    HistoryIndex = -1;
    InputHistory = std::make_unique<CTextBuffer>(TALK_NONE);
    auto NewInput = std::make_unique<CGUIEdit>(INPUT_LENGTH, false);
    auto Tabs = std::make_unique<CConsoleTabWindow>();
    auto Text = std::make_unique<CConsoleTextWindow>();
    const TRotateButtonState TalkModes[CGUIRotateButton::NUMBER_OF_STATES] = {
        {239, 240, this, EVENT_YELL}, {243, 244, this, EVENT_WHISPER}, {241, 242, this, EVENT_SAY}};
    TalkModeButton = new CGUIRotateButton(0, 0, TalkModes);
    // This button and the server messages button are built but not added: updateTabButtons makes
    // them children once a channel that can be closed is current.
    CloseButton = new CGUIButton(230, 231, "Close this Channel (Ctrl+E)", false, 0, 0, this, EVENT_CLOSE_CHANNEL);
    ServerMessagesButton = new CGUICheckButton(0, 0, 232, 233, this, EVENT_SERVER_MESSAGES,
                                               "Show server messages in this channel (Ctrl+M)",
                                               "Hide server messages in this channel (Ctrl+M)");
    IgnoreButton = new CGUIButton(IGNORE_UP, IGNORE_DOWN, "Ignore and unignore other players (Ctrl+I)", false, 0, 0,
                                  this, EVENT_IGNORE_LIST);
    NewChannelButton = new CGUIButton(237, 238, "Open new channel (Ctrl+O)", false, 0, 0, this, EVENT_NEW_CHANNEL);
    // The two scroll buttons send their events straight to the tab window, so it has to exist by
    // now. The directions cross over: moving the row to the right reveals the tabs hidden on the
    // left.
    ScrollRightButton =
        new CGUIButton(245, 246, "Move channels to the right", false, 0, 0, Tabs.get(), CConsoleTabWindow::REVEAL_LEFT);
    ScrollLeftButton =
        new CGUIButton(249, 250, "Move channels to the left", false, 0, 0, Tabs.get(), CConsoleTabWindow::REVEAL_RIGHT);
    for (const TConsoleShortcut& Shortcut : CONSOLE_SHORTCUTS) AddKeyShortcut(Shortcut.Key, this, Shortcut.Event);
    HoldConsoleTabsBack();

    // Taken while the unique_ptrs still hold the objects, since after release() get() would give
    // null. Without the cooldown bar preference Bar is empty and the member becomes null, which
    // barHeight and placeChildren test for.
    CooldownBarWindow = Bar.get();
    Input = NewInput.get();
    TabWindow = Tabs.get();
    CurrentConsole = Text.get();
    if (Bar) addChild(Bar.release());
    addChild(NewInput.release());
    addChild(Tabs.release());
    addChild(Text.release());
    addChild(TalkModeButton);
    addChild(IgnoreButton);
    addChild(NewChannelButton);
    addChild(ScrollRightButton);
    addChild(ScrollLeftButton);
}

CConsoleWindow::~CConsoleWindow() {
    try {
        // Goes first, while the tabs and their buffers still exist.
        TabWindow->storeOpenChannels();
    } catch (...) {
        // Nothing may leave a destructor; the list keeps what the configuration file gave.
    }
    InputHistory.reset();
    // Buttons that are children at this moment go with the composite, so only detached ones are
    // deleted here; deleting the others too would free them twice. The ignore and new channel
    // buttons are missing from the list because they stay children from the constructor on.
    for (CGUIComponent* Button :
         {static_cast<CGUIComponent*>(TalkModeButton), static_cast<CGUIComponent*>(CloseButton),
          static_cast<CGUIComponent*>(ServerMessagesButton), static_cast<CGUIComponent*>(ScrollRightButton),
          static_cast<CGUIComponent*>(ScrollLeftButton)})
        if (!CGUIComposite::hasChild(Button)) delete Button;
    // The shortcuts were registered with this window as their target and must not outlast it.
    for (const TConsoleShortcut& Shortcut : CONSOLE_SHORTCUTS) RemoveKeyShortcut(Shortcut.Key);
}

// Everything at the top of the console is shifted down by this height, which is 0 without the bar.
int CConsoleWindow::barHeight() const {
    return CooldownBarWindow != nullptr ? SkinProperties.CooldownBar.BarHeight : 0;
}

int CConsoleWindow::getMinimumHeight() { return MINIMUM_HEIGHT; }

void CConsoleWindow::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    // A console without an area keeps the size but places nothing, and the stored height is not
    // overwritten with 0.
    if (Width <= 0 || Height <= 0) return;
    // Kept at once, not only when the console goes: an end that cannot take the screen down (its display lost or not
    // answering) writes the preferences as they are. Only the window's layout is kept, for the next start, which
    // opens a window: the full screen's gives the console what the map leaves over, and an end in full screen goes
    // back to the window before the console goes, still at the full screen's size.
    if (Preferences.ViewMode == WINDOWED_MODE) Preferences.ConsoleHeight = Height;
    placeChildren();
    update();
}
PASS_ON(_Width, _Height)

void CConsoleWindow::placeChildren() {
    const int T = barHeight();
    if (CooldownBarWindow != nullptr) placeChildSized(CooldownBarWindow, 0, 0, 0, SkinProperties.CooldownBar.BarHeight);
    // Negative numbers count from the right or bottom edge. The 82 pixels kept free on the right
    // hold one scroll button of 18 and four buttons of 16: at Width 600 the tabs run from 18 to
    // 518 and the buttons start at 518, 536, 552, 568 and 584.
    placeChildSized(TabWindow, 18, T, -82, SkinProperties.ConsoleTab.TabSize.Height);
    // The 23 pixels on the left leave room for the talk mode button at 5; the line begins 20 above
    // the bottom edge and ends 4 above it.
    placeChildSized(Input, 23, -20, -4, 16);
    placeChildSized(CurrentConsole, 4, 21 + T, -4, -22);
    const struct {
        CGUIComponent* Button;
        int x, y;
    } Places[] = {{TalkModeButton, 5, -20},  {IgnoreButton, -16, T},         {NewChannelButton, -32, T},
                  {CloseButton, -64, T},     {ServerMessagesButton, -48, T}, {ScrollRightButton, 0, T},
                  {ScrollLeftButton, -82, T}};
    // Detached buttons are skipped. updateTabButtons places them when it adds them and repeats
    // these positions, so a position has to be changed in both methods.
    for (const auto& Place : Places)
        if (CGUIComposite::hasChild(Place.Button)) placeChild(Place.Button, Place.x, Place.y);
}

void CConsoleWindow::update() try {
    CGUIComposite::update();
    buildFrame();
}
PASS_ON()

void CConsoleWindow::buildFrame() {
    const int T = barHeight();
    DrawingList[0] = {TOP_LEFT, 0, T};
    DrawingList[1] = {CONSOLE_TOP_EDGE, SkinWidth(TOP_LEFT), T, Width - SkinWidth(TOP_LEFT) - SkinWidth(TOP_RIGHT),
                      SkinHeight(CONSOLE_TOP_EDGE)};
    DrawingList[2] = {TOP_RIGHT, Width - SkinWidth(TOP_RIGHT), T};
    DrawingList[3] = {CONSOLE_LEFT_EDGE, 0, T + SkinHeight(TOP_LEFT), SkinWidth(CONSOLE_LEFT_EDGE),
                      Height - SkinHeight(TOP_LEFT) - SkinHeight(BOTTOM_LEFT) - T};
    DrawingList[4] = {CONSOLE_RIGHT_EDGE, Width - SkinWidth(CONSOLE_RIGHT_EDGE), T + SkinHeight(TOP_RIGHT),
                      SkinWidth(CONSOLE_RIGHT_EDGE), Height - SkinHeight(TOP_RIGHT) - SkinHeight(BOTTOM_RIGHT) - T};
    DrawingList[5] = {BOTTOM_LEFT, 0, Height - SkinHeight(BOTTOM_LEFT)};
    DrawingList[6] = {CONSOLE_BOTTOM_EDGE, SkinWidth(BOTTOM_LEFT), Height - SkinHeight(CONSOLE_BOTTOM_EDGE),
                      Width - SkinWidth(BOTTOM_LEFT) - SkinWidth(BOTTOM_RIGHT), SkinHeight(CONSOLE_BOTTOM_EDGE)};
    DrawingList[7] = {BOTTOM_RIGHT, Width - SkinWidth(BOTTOM_RIGHT), Height - SkinHeight(BOTTOM_RIGHT)};
    TDrawingListEntry Background(BACKGROUND, SkinWidth(CONSOLE_LEFT_EDGE), SkinHeight(CONSOLE_TOP_EDGE) + T,
                                 Width - SkinWidth(CONSOLE_LEFT_EDGE) - SkinWidth(CONSOLE_RIGHT_EDGE),
                                 Height - SkinHeight(CONSOLE_TOP_EDGE) - SkinHeight(CONSOLE_BOTTOM_EDGE) - T);
    // The pattern stays put on the screen when the console moves.
    if (SkinHeight(BACKGROUND) > 0) Background.srcy = OffsetY % SkinHeight(BACKGROUND);
    DrawingList[8] = Background;
}

void CConsoleWindow::draw(int Surface, int x, int y) try {
    // Compares the wish with the facts, so switching the preference takes effect at the next draw
    // without an event.
    if (Preferences.CooldownBar != (CooldownBarWindow != nullptr)) {
        if (CooldownBarWindow != nullptr) {
            deleteChild(CooldownBarWindow);
            CooldownBarWindow = nullptr;
        } else {
            CooldownBarWindow = new CCooldownBarWindow();
            addChild(CooldownBarWindow);
        }
        // The size stays the same; the call is made for its new placement, since barHeight has
        // just changed.
        setSize(Width, Height);
    }
    if (ConsoleNeedsRelayout) {
        // Cleared before the work, so that a request raised during it is kept for the next draw.
        ConsoleNeedsRelayout = false;
        InvalidateTextBufferLayouts();
        if (CurrentConsole != nullptr) CurrentConsole->update();
    }
    if (TextBuffersChanged) {
        TextBuffersChanged = false;
        // The tabs come first, then the text of the current channel; at the end the input line
        // gets the focus back.
        TabWindow->update();
        CHECK_AS(CurrentConsole != nullptr, "CurrentConsole!=NULL");
        CHECK_AS(CurrentConsole->getTextBuffer() != nullptr, "TextBuffer!=NULL");
        CurrentConsole->update();
        activateInput(true);
    }
    // The ignore button is lit strictly before the deadline: with a deadline of 5000 it is lit at
    // 4999 and normal at 5000. The deadline is announced as a picture change because the light has
    // to go out even if nothing else happens then.
    const bool IgnoredTalk = IgnoreIndicatorDeadline > GetPictureMilliseconds();
    if (IgnoredTalk) NotePictureChangeAt(IgnoreIndicatorDeadline);
    if (!IgnoredTalk) IgnoreIndicatorDeadline = 0;
    IgnoreButton->setSkins(IgnoredTalk ? IGNORE_LIT : IGNORE_UP, IGNORE_DOWN);
    const bool TabsChanged = TabWindow->TabsChanged;
    TabWindow->TabsChanged = false;
    CTextBuffer* Current = CurrentConsole->getTextBuffer();
    // There is no buffer while no tab is current, hence the test before the call.
    const bool OpenChanged = Current != nullptr && Current->fetchOpenChanged();
    if (TabsChanged || OpenChanged) updateTabButtons();
    // The channels to join again, kept as the tabs change for the same reason as the height.
    if (TabsChanged) TabWindow->storeOpenChannels();
    // Comes after updateTabButtons, which decides whether the scroll buttons are children at all,
    // and before the painting, so that the skins are those of this picture.
    updateOverflowButtons();
    CGUIComposite::draw(Surface, x, y);
}
PASS_ON(Surface)

void CConsoleWindow::updateOverflowButtons() {
    bool Unread = false, Flashing = false;
    if (CGUIComposite::hasChild(ScrollRightButton)) {
        // The button that moves the row to the right stands for the tabs hidden on the left, and
        // the other way round below.
        TabWindow->getLeftOverflowState(Unread, Flashing);
        const TArrowSkins& Skins = ArrowSkins(RIGHT_ARROW_SKINS, Unread, Flashing);
        ScrollRightButton->setSkins(Skins.Up, Skins.Down);
    }
    if (CGUIComposite::hasChild(ScrollLeftButton)) {
        TabWindow->getRightOverflowState(Unread, Flashing);
        const TArrowSkins& Skins = ArrowSkins(LEFT_ARROW_SKINS, Unread, Flashing);
        ScrollLeftButton->setSkins(Skins.Up, Skins.Down);
    }
}

void CConsoleWindow::addButtonAt(CGUIButton* Button, int x, int y) {
    if (!CGUIComposite::hasChild(Button)) addChild(Button);
    // Before the console has a size there is nothing to place against; the first setSize with an
    // area then places the button through placeChildren.
    if (Width > 0 && Height > 0) placeChild(Button, x, y);
}

// Fits the buttons to the current buffer and to the two hidden lists. The three channel buttons
// are all taken out first and then added back as the buffer calls for them, so nothing is left
// over from the previous tab. A removed button is not deleted and can come back later. Throws if
// there is no current buffer.
void CConsoleWindow::updateTabButtons() try {
    CTextBuffer* Buffer = CurrentConsole->getTextBuffer();
    CHECK_AS(Buffer != nullptr, "TextBuffer!=NULL");
    for (CGUIComponent* Button : {static_cast<CGUIComponent*>(TalkModeButton), static_cast<CGUIComponent*>(CloseButton),
                                  static_cast<CGUIComponent*>(ServerMessagesButton)})
        if (CGUIComposite::hasChild(Button)) removeChild(Button);
    const int T = barHeight();
    // A scroll button is a child only while tabs are hidden on its side. It is touched only when
    // that changes.
    if (TabWindow->getLeftOverflow()->getFirstChild() == nullptr) {
        if (CGUIComposite::hasChild(ScrollRightButton)) removeChild(ScrollRightButton);
    } else if (!CGUIComposite::hasChild(ScrollRightButton)) {
        addButtonAt(ScrollRightButton, 0, T);
    }
    if (TabWindow->getRightOverflow()->getFirstChild() == nullptr) {
        if (CGUIComposite::hasChild(ScrollLeftButton)) removeChild(ScrollLeftButton);
    } else if (!CGUIComposite::hasChild(ScrollLeftButton)) {
        addButtonAt(ScrollLeftButton, -82, T);
    }
    // The default and the server messages channel can neither be closed nor switch server messages
    // on or off, so they get neither button.
    if (!Buffer->isDefault() && !Buffer->isServerMessages()) {
        addButtonAt(CloseButton, -64, T);
        addButtonAt(ServerMessagesButton, -48, T);
        // One button serves all channels, so it takes over the state of the buffer now shown.
        ServerMessagesButton->Checked = Buffer->ShowServerMessages;
    }
    if (Buffer->isPermanentOrClosed()) {
        addButtonAt(TalkModeButton, 5, -20);
        SetInputStyle(Input, PERMANENT_INPUT_STYLE);
    } else {
        SetInputStyle(Input, SkinProperties.ConsoleWindow.InputText);
    }
}
PASS_ON()

bool CConsoleWindow::handleLeftButtonDown(int x, int y, int Flags) try {
    // Both selections are dropped before the children get the click; done afterwards, this would
    // wipe out a selection the click has just begun.
    CurrentConsole->getTextWindow()->clearSelection();
    Input->setSelectionStart(Input->getCursor());
    return CGUIComposite::handleLeftButtonDown(x, y, Flags);
}
PASS_ON(x, y)

bool CConsoleWindow::handleHelp(int x, int y) try {
    // If no child has help at that point, the help of the whole console is used, so the answer is
    // true in either case.
    if (!CGUIComposite::handleHelp(x, y)) {
        GuiHooks().SetHelpContext(CONSOLE_HELP_CONTEXT);
        GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    }
    return true;
}
PASS_ON(x, y)

void CConsoleWindow::tabChanged() {
    CConsoleTab* Current = TabWindow->getCurrentTab();
    CurrentConsole->getTextWindow()->setTextBuffer(Current != nullptr ? Current->getTextBuffer() : nullptr);
    CurrentConsole->ScrollToEnd = true;
    // This update uses up ScrollToEnd and moves the bar to the newest line.
    CurrentConsole->update();
    if (Current != nullptr) updateTabButtons();
    // Again the same size, used to place the children once the buttons have changed.
    setSize(Width, Height);
    CurrentConsole->update();
}

// Goes one tab to the right and wraps round. With A, B and C in the row, D hidden on the right and
// C current, nothing follows at first; REVEAL_RIGHT brings D in and D is selected. From D nothing
// more can be revealed, so the row scrolls to its start and A is selected.
void CConsoleWindow::nextTab() {
    // A lambda, because the answer changes once the row has scrolled. The base class's hasChild is
    // named explicitly: the tab window's own also says true for hidden tabs, whose getNext leads
    // through a hidden list and not through the row.
    auto Following = [this] {
        CConsoleTab* Current = TabWindow->getCurrentTab();
        return Current != nullptr && TabWindow->CGUIComposite::hasChild(Current) ? Current->getNext() : nullptr;
    };
    if (Following() == nullptr) TabWindow->handleEvent(CConsoleTabWindow::REVEAL_RIGHT);
    if (CGUIComponent* Next = Following(); Next != nullptr) {
        TabWindow->selectTab(static_cast<CConsoleTab*>(Next));
    } else {
        TabWindow->handleEvent(CConsoleTabWindow::SCROLL_TO_START);
        if (CGUIComponent* First = TabWindow->getFirstChild(); First != nullptr)
            TabWindow->selectTab(static_cast<CConsoleTab*>(First));
    }
    tabChanged();
}

// The mirror image of nextTab: from the first tab it wraps to the last one, after the row has
// scrolled to its end.
void CConsoleWindow::previousTab() {
    auto Preceding = [this] {
        CConsoleTab* Current = TabWindow->getCurrentTab();
        return Current != nullptr && TabWindow->CGUIComposite::hasChild(Current) ? Current->getPrevious() : nullptr;
    };
    if (Preceding() == nullptr) TabWindow->handleEvent(CConsoleTabWindow::REVEAL_LEFT);
    if (CGUIComponent* Previous = Preceding(); Previous != nullptr) {
        TabWindow->selectTab(static_cast<CConsoleTab*>(Previous));
    } else {
        TabWindow->handleEvent(CConsoleTabWindow::SCROLL_TO_END);
        if (CGUIComponent* Last = TabWindow->getLastChild(); Last != nullptr)
            TabWindow->selectTab(static_cast<CConsoleTab*>(Last));
    }
    tabChanged();
}

void CConsoleWindow::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_NEXT_HOTKEY_PRESET:
            SwitchToNextHotkeyPreset();
            return;
        case EVENT_TAB_CHANGED:
            tabChanged();
            return;
        case EVENT_CLOSE_CHANNEL:
            closeCurrentTab();
            tabChanged();
            return;
        case EVENT_SERVER_MESSAGES:
            // The button's state is the source and the buffer follows it; whoever changes the
            // setting sets the button first and then sends this event.
            if (CTextBuffer* Buffer = CurrentConsole->getTextBuffer(); Buffer != nullptr)
                Buffer->ShowServerMessages = ServerMessagesButton->Checked;
            return;
        case EVENT_IGNORE_LIST:
            PostControlMessage(IGNORE_LIST, 0, 0);
            return;
        case EVENT_NEW_CHANNEL:
            SendRequestChannels();
            return;
        case EVENT_SAY:
        case EVENT_WHISPER:
        case EVENT_YELL:
            // The three events are consecutive and must stay in step with the talk modes:
            // EVENT_YELL is 208, so it gives 208 - 206 + TALK_SAY, the second mode after TALK_SAY.
            LocalTalkMode = Event - EVENT_SAY + TALK_SAY;
            return;
        case EVENT_TOGGLE_SERVER_MESSAGES:
            // Flips the button itself and then takes the same way as a click on it.
            ServerMessagesButton->Checked = !ServerMessagesButton->Checked;
            handleEvent(EVENT_SERVER_MESSAGES);
            return;
        case EVENT_LOCAL_CHAT:
            if (DefaultTab != nullptr) TabWindow->selectTab(DefaultTab);
            tabChanged();
            return;
        case CONSOLE_EVENT_NEXT_TAB:
            nextTab();
            return;
        case CONSOLE_EVENT_PREVIOUS_TAB:
            previousTab();
            return;
        case EVENT_HOTKEY_OPTIONS:
            PostControlMessage(HOTKEY_OPTIONS, 0, 0);
            return;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)

void CConsoleWindow::openDefaultTab(CTextBuffer* Buffer) try {
    CHECK_AS(Buffer != nullptr, "TextBuffer!=NULL");
    DefaultTab = new CConsoleTab("Local Chat", Buffer, this, EVENT_TAB_CHANGED);
    TabWindow->addChild(DefaultTab);
    TabWindow->selectTab(DefaultTab);
    tabChanged();
}
PASS_ON()

void CConsoleWindow::openServerLogTab(CTextBuffer* Buffer) try {
    CHECK_AS(Buffer != nullptr, "TextBuffer!=NULL");
    ServerLogTab = new CConsoleTab("Server Log", Buffer, this, EVENT_TAB_CHANGED);
    TabWindow->addChild(ServerLogTab);
    TabWindow->selectTab(ServerLogTab);
    tabChanged();
}
PASS_ON()

CTextBuffer* CConsoleWindow::openChannel(int RecvMode, int SendMode, const char* Name, int ChannelID,
                                         const char* Caption) try {
    CTextBuffer* Buffer = CreateTextBuffer(RecvMode, SendMode, Name, ChannelID);
    // Null from CreateTextBuffer is no error yet: a buffer that already exists for the channel is
    // used instead. The check fails only if there is none either.
    if (Buffer == nullptr) Buffer = FindTextBuffer(RecvMode, Name, ChannelID);
    CHECK_AS(Buffer != nullptr, "TextBuffer!=NULL");
    openTab(Buffer, Caption);
    return Buffer;
}
PASS_ON(SendMode, RecvMode)

CTextBuffer* CConsoleWindow::openPrivateChannel(const TChannelInfo* pChannelData) try {
    CHECK_AS(pChannelData != nullptr, "pChannelData != NULL");
    // The buffer is looked up by the channel: while the record waited in the queue (behind an open menu), the
    // channel's tab may have been closed, and its buffer with it.
    CTextBuffer* Buffer = FindTextBuffer(TALK_CHANNEL_CALL, nullptr, pChannelData->ChannelID);
    if (Buffer == nullptr) return nullptr;
    openTab(Buffer, pChannelData->ChannelName.c_str());
    const int Count = static_cast<int>(pChannelData->m_Participants.size());
    if (Count > 0) {
        // Names come from the server: the line is cut at its room rather than written past it.
        const int Room = PARTICIPANT_ROOM * Count + PARTICIPANTS_LINE_ROOM;
        // Two names of 30 characters give a room of 2 * 32 + 23 = 87. The line needs 22 for the
        // opening words, 30 + 2 + 30 for the names and 1 for the full stop, 85 in all, and one
        // more for the terminator.
        auto Line = std::make_unique<char[]>(Room);
        int Used = FormatBounded(Line.get(), Room, "Channel participants: ");
        // Stops as soon as only the terminator would still fit, so each call has room for at least
        // one character. A line that was cut also goes without its full stop.
        for (int Index = 0; Index < Count && Used < Room - 1; ++Index) {
            Used += FormatBounded(Line.get() + Used, Room - Used, "%s%s", Index > 0 ? ", " : "",
                                  pChannelData->m_Participants[Index].c_str());
        }
        if (Used < Room - 1) FormatBounded(Line.get() + Used, Room - Used, ".");
        AddTalkToTextBuffer(Buffer, 0, Line.get(), TALK_CHANNEL_MESSAGE, nullptr, 0);
    }
    return Buffer;
}
PASS_ON()

void CConsoleWindow::openTab(CTextBuffer* TextBuffer, const char* Caption) try {
    CHECK_AS(TextBuffer != nullptr, "TextBuffer!=NULL");
    CHECK_AS(TabWindow != nullptr, "TabWindow!=NULL");
    CConsoleTab* Tab = TabWindow->findTab(TextBuffer);
    if (Tab != nullptr) {
        Tab->setCaption(Caption);
    } else {
        Tab = new CConsoleTab(Caption, TextBuffer, this, EVENT_TAB_CHANGED);
        CHECK_AS(Tab != nullptr, "NewTab!=NULL");
        TabWindow->appendChild(Tab);
    }
    TextBuffer->setOpen(true);
    // Until ConsoleQuietUntil tabs open in the background and the current tab stays. The new tab
    // is set inactive only if another one is current.
    if (GetTimerTicks() < ConsoleQuietUntil) {
        if (TabWindow->getCurrentTab() != nullptr && TabWindow->getCurrentTab() != Tab) Tab->setActive(false);
        return;
    }
    TabWindow->selectTab(Tab);
    tabChanged();
}
PASS_ON()

void CConsoleWindow::selectBufferTab(CTextBuffer* Buffer) {
    if (Buffer == nullptr) return;
    CConsoleTab* Tab = TabWindow->findTab(Buffer);
    if (Tab == nullptr) return;
    TabWindow->selectTab(Tab);
    tabChanged();
}

void CConsoleWindow::selectNPCChannelTab() { selectBufferTab(FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID)); }
void CConsoleWindow::selectDefaultTab() { selectBufferTab(GetDefaultTextBuffer()); }
void CConsoleWindow::selectServerLogTab() { selectBufferTab(GetServerMessagesTextBuffer()); }

// Closes the current tab unless it is one of the two fixed ones. The tab after it takes over, then
// the one before it, then the first in the row: of A, B and C, closing B selects C, and closing C
// selects B.
void CConsoleWindow::closeCurrentTab() try {
    CHECK_AS(TabWindow != nullptr, "TabWindow!=NULL");
    CConsoleTab* Tab = TabWindow->getCurrentTab();
    if (Tab == nullptr || Tab == DefaultTab || Tab == ServerLogTab) return;
    CHECK_AS(DefaultTab != nullptr, "DefaultTab!=NULL");
    CGUIComposite* Container = TabWindow->getContainer(Tab);
    // Asked before the removal, while the tab is still linked to its neighbours. For a tab in a
    // hidden list the neighbours would be hidden too, so none is taken from there.
    CGUIComponent* Neighbour = Container == TabWindow ? Tab->getNext() : nullptr;
    if (Neighbour == nullptr && Container == TabWindow) Neighbour = Tab->getPrevious();
    // Marked as shown, deleting the tab leaves even the player's own private channel.
    Tab->getTextBuffer()->setTabShown(true);
    TabWindow->removeChild(Tab);
    // The tab has left the row by now, so this cannot find the tab being closed.
    if (Neighbour == nullptr) Neighbour = TabWindow->getFirstChild();
    CHECK_AS(Neighbour != nullptr, "NewTab!=NULL");
    TabWindow->selectTab(static_cast<CConsoleTab*>(Neighbour));
    // removeChild gave the ownership back, so the tab is deleted here, once another tab is
    // current. tabChanged must follow at once, because the text window still has the closed tab's
    // buffer.
    delete Tab;
    tabChanged();
}
PASS_ON()

void CConsoleWindow::activateInput(bool Active) try {
    CHECK_AS(CurrentConsole->getTextBuffer() != nullptr, "TextBuffer!=NULL");
    CHECK_AS(Input != nullptr, "Input!=NULL");
    // While a context menu is open the input line keeps its focus; a request to activate it still
    // goes through.
    if (!Active && GetActionState() == ACTIONSTATE_CONTEXT_MENU) return;
    Input->setFocused(Active);
}
PASS_ON(Active)

CTextBuffer* CConsoleWindow::getCurrentTextBuffer() try {
    CHECK_AS(CurrentConsole->getTextBuffer() != nullptr, "CurrentConsole->getTextBuffer()!=NULL");
    return CurrentConsole->getTextBuffer();
}
PASS_ON()

bool CConsoleWindow::isShowingServerMessages() try {
    CTextBuffer* Buffer = CurrentConsole->getTextBuffer();
    CHECK_AS(Buffer != nullptr, "CurrentConsole->getTextBuffer()!=NULL");
    CHECK_AS(!Buffer->isDefault(), "CurrentConsole->getTextBuffer()->isDefault()==false");
    CHECK_AS(!Buffer->isServerMessages(), "CurrentConsole->getTextBuffer()->isServerMessages()==false");
    return ServerMessagesButton->Checked;
}
PASS_ON()

void CConsoleWindow::setShowServerMessages(bool Show) try {
    CTextBuffer* Buffer = CurrentConsole->getTextBuffer();
    CHECK_AS(Buffer != nullptr, "CurrentConsole->getTextBuffer()!=NULL");
    CHECK_AS(!Buffer->isDefault(), "CurrentConsole->getTextBuffer()->isDefault()==false");
    CHECK_AS(!Buffer->isServerMessages(), "CurrentConsole->getTextBuffer()->isServerMessages()==false");
    ServerMessagesButton->Checked = Show;
    handleEvent(EVENT_SERVER_MESSAGES);
}
PASS_ON(Show)

bool CConsoleWindow::saveCurrentChannel() try {
    CConsoleTab* Tab = TabWindow->getCurrentTab();
    CHECK_AS(Tab != nullptr, "CurrentTab!=NULL");
    const char* Caption = Tab->getCaption();
    CHECK_AS(Caption != nullptr, "CurrentTab->getCaption()!=NULL");
    // The caption may come from the server: the file name keeps it inside the user folder.
    const std::string Path = GetChatLogFileName(Caption);
    // Lets the unique_ptr close the file on every way out, also when writing the buffer throws.
    struct TFileCloser {
        void operator()(std::FILE* File) const { std::fclose(File); }
    };
    // A link planted under the name is refused, not followed out of the user folder.
    std::unique_ptr<std::FILE, TFileCloser> File(OpenForAppend(Path));
    if (!File) return false;
    CTextBuffer* Buffer = getCurrentTextBuffer();
    const std::time_t Now = std::time(nullptr);
    // The text from ctime ends with a line break of its own, so the format has none at its end.
    std::fprintf(File.get(), "\nChannel %s saved at %s", Caption, std::ctime(&Now));
    Buffer->writeToFile(File.get());
    // Closed before the notice, so the text has been handed to the system when the player reads
    // that it was saved.
    File.reset();
    char Notice[SAVED_NOTICE_LENGTH];
    FormatBounded(Notice, sizeof(Notice), "Channel %s appended to '%s'.", Caption, Path.c_str());
    // Added after the writing, so the notice is not part of the text just saved.
    AddTalk(0, Notice, TALK_HINT_MESSAGE, nullptr, 0, -1, false);
    return true;
}
PASS_ON()
