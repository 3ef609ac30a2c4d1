/*
 * Shows the account's characters and lets the player connect to one before a countdown runs out.
 * The constructor fills the list in the account's own order, so a line number doubles as a
 * character index, and connectSelected relies on that. Enter, the Ok button and the list box all
 * report the same event, which leads through connectSelected to messages on the control queue; the
 * dialog itself opens no connection. Input handlers replace the timer before or after passing the
 * input on, and a tick closes the list only once the current timer has expired.
 */
#include "dialogs/select_character_dialog.h"

#include <cstring>
#include <memory>
#include <string>

#include "app/tooltip.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/premium.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/text_style.h"
#include "gui/format_text_rectangle.h"
#include "gui/listbox.h"
#include "gui/text_rectangle.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/keep_alive.h"
#include "net/login_handlers.h"
#include "platform/key_codes.h"
#include "platform/wall_clock.h"

namespace {
constexpr TTextStyle DIMMED_LINE_STYLE{4, {128, 128, 128}, LEFT_ALIGN};
constexpr TColor WARNING_COLOR{248, 96, 96};

constexpr int SELECT_CHARACTER_BODY_WIDTH = 300, SELECT_CHARACTER_BODY_HEIGHT = 302;
constexpr int SELECT_CHARACTER_LABEL_HEIGHT = 14;
constexpr int SELECT_CHARACTER_LIST_Y = 15, SELECT_CHARACTER_LIST_HEIGHT = 246;
constexpr int STATUS_Y = 274, STATUS_HEIGHT = 28;
// The longest status, premium with its three colour changes, needs fewer than 150 characters with
// three-digit colour values.
constexpr int STATUS_TEXT_SIZE = 200;

// OK is shared by the list box, the Ok button and Enter; TICK comes from the countdown timer.
// Other values just close the dialog.
enum : int { SELECT_CHARACTER_EVENT_OK = 1, SELECT_CHARACTER_EVENT_TICK = 31 };
// Kinds of world: 0 regular, 1 preview without an active preview phase, 2 preview with one. Only the first two
// can be entered by this client.
constexpr int PREVIEW_ACTIVE_WORLD = 2;
constexpr int SELECT_CHARACTER_CHARACTER_LIST_TICKS = 300;
constexpr int WARNING_DAYS = 14;
constexpr int ACCOUNT_FROZEN = 1;

constexpr const char* PREVIEW_REFUSAL_CAPTION = "Connection not possible";
constexpr const char* PREVIEW_REFUSAL_TEXT =
    "This Olvek client can't connect to a character on a preview game world with active preview phase.";

bool Enterable(int WorldKind) { return WorldKind == 0 || WorldKind == 1; }

std::string LineText(const TAccountCharacterData& Character) {
    // Gives for example "Mage (North)" for a regular world and "Mage (North, Preview)" for either
    // preview kind.
    return Character.Name + " (" + Character.WorldName + (Character.WorldKind != 0 ? ", Preview" : "") + ")";
}

// Whole days to the end of the paid period the list gave; 0 once it has passed.
int PremiumDaysLeft() { return CountPremiumDaysLeft(ListedPremium.End, ReadWallClockSeconds()); }

// A premium account whose paid period ended before the list arrived.
bool IsGratisPremium() { return ListedPremium.Premium && ListedPremium.End < ListedPremium.ReceivedTime; }

// A copy the message owns.
char* NewText(const char* Text) {
    // The size includes the terminator. The copy stays in a unique_ptr until it is complete, and
    // release then leaves the freeing to the receiver.
    const std::size_t Size = std::strlen(Text) + 1;
    auto Copy = std::make_unique<char[]>(Size);
    CopyBounded(Copy.get(), Text, static_cast<std::uint32_t>(Size));
    return Copy.release();
}

void CloseCharacterList() { SetActionState(ACTIONSTATE_NONE); }

// The account's status as mark-up, as the character list gave it: frozen, suspended, gratis premium, free, or
// premium with the days left, in the warning colour when fewer than 14 remain.
std::string AccountStatusText() {
    const TColor Label = LABEL_STYLE.Color;
    char Text[STATUS_TEXT_SIZE];
    // The order of the tests matters: a frozen or suspended account says so even if it is premium,
    // and the gratis case has to come before the ordinary premium one, since both have the premium
    // flag set.
    if (AccountStatus != 0) {
        FormatBounded(Text, sizeof(Text), "<font=4><red=%d><green=%d><blue=%d>Account Status:\n%s\n", Label.R, Label.G,
                      Label.B, AccountStatus == ACCOUNT_FROZEN ? "Account frozen" : "Account suspended");
    } else if (IsGratisPremium()) {
        FormatBounded(Text, sizeof(Text),
                      "<font=4><red=%d><green=%d><blue=%d>Account Status:\nGratis Premium Account\n", Label.R, Label.G,
                      Label.B);
    } else if (!ListedPremium.Premium) {
        FormatBounded(Text, sizeof(Text), "<font=4><red=%d><green=%d><blue=%d>Account Status:\nFree Account", Label.R,
                      Label.G, Label.B);
    } else {
        // Counted against the clock now, whereas the gratis test compares with the time the list
        // arrived. A period that ends while the list is held therefore shows as premium with 0
        // days left. 13 days are shown in the warning colour, 14 are not, and only exactly 1 drops
        // the plural "s".
        const int Days = PremiumDaysLeft();
        const char* Suffix = Days == 1 ? "" : "s";
        if (Days < WARNING_DAYS)
            FormatBounded(Text, sizeof(Text),
                          "<font=4><red=%d><green=%d><blue=%d>Account Status:\nPremium Account "
                          "(<red=%d><green=%d><blue=%d>%d day%s left<red=%d><green=%d><blue=%d>)",
                          Label.R, Label.G, Label.B, WARNING_COLOR.R, WARNING_COLOR.G, WARNING_COLOR.B, Days, Suffix,
                          Label.R, Label.G, Label.B);
        else
            FormatBounded(Text, sizeof(Text),
                          "<font=4><red=%d><green=%d><blue=%d>Account Status:\nPremium Account (%d day%s left)",
                          Label.R, Label.G, Label.B, Days, Suffix);
    }
    return Text;
}
}  // namespace

CSelectCharacterDialog::CSelectCharacterDialog() try {
    setSize(SELECT_CHARACTER_BODY_WIDTH, SELECT_CHARACTER_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Select character:", false, 0, 0, SELECT_CHARACTER_BODY_WIDTH,
                                      SELECT_CHARACTER_LABEL_HEIGHT));  // takes ownership
    auto Listbox =
        std::make_unique<CGUIListbox>(0, SELECT_CHARACTER_LIST_Y, SELECT_CHARACTER_BODY_WIDTH,
                                      SELECT_CHARACTER_LIST_HEIGHT, nullptr, 0, this, SELECT_CHARACTER_EVENT_OK, true);
    List = Listbox.get();
    appendChild(Listbox.release());  // takes ownership

    // The first enterable character is chosen unless a choice stands already.
    TAccountManager& Account = TAccountManager::getInstance();
    const TAccountManager::TCharacterList Characters = Account.getCharacters();
    for (int Index = 0; Index < static_cast<int>(Characters.size()); ++Index) {
        const TAccountCharacterData& Character = Characters[Index];
        // Every character gets a line, even one that can't be entered; skipping any would shift
        // the line numbers away from the account's indices. Dimmed lines can still be chosen and
        // are refused in connectSelected.
        List->addLine(LineText(Character).c_str(), Enterable(Character.WorldKind) ? LINE_STYLE : DIMMED_LINE_STYLE);
        // The account's end position means that nobody is chosen yet. Once a character is selected
        // here, the test fails for those after it.
        if (Account.getActiveCharacter() == Account.charactersEnd() && Enterable(Character.WorldKind))
            Account.selectCharacter(Index);
    }
    // Counted back from the end: the list above is a copy of the account's.
    const int Selected = static_cast<int>(Characters.size() - (Account.charactersEnd() - Account.getActiveCharacter()));
    List->selectLine(Selected < static_cast<int>(Characters.size()) ? Selected : 0);

    auto Status = std::make_unique<CGUIFormatTextRectangle>(AccountStatusText().c_str());
    Status->setOffset(0, STATUS_Y);
    Status->setSize(SELECT_CHARACTER_BODY_WIDTH, STATUS_HEIGHT);
    appendChild(Status.release());  // takes ownership
    update();
}
PASS_ON()

CSelectCharacterDialog::~CSelectCharacterDialog() { SetTooltipText(nullptr); }

bool CSelectCharacterDialog::handleLeftButtonDown(int x, int y, int Flags) {
    // Restarted before the base class handles the press, so the press counts as activity whether
    // or not a child takes it.
    restartCountdown();
    return CGUIComposite::handleLeftButtonDown(x, y, Flags);
}

bool CSelectCharacterDialog::handleRightButtonUp(int x, int y, int Flags) {
    restartCountdown();
    return CGUIComposite::handleRightButtonUp(x, y, Flags);
}

bool CSelectCharacterDialog::handleMouseWheel(int x, int y, int Code) {
    restartCountdown();
    return CGUIComposite::handleMouseWheel(x, y, Code);
}

void CSelectCharacterDialog::parentMoved() {
    restartCountdown();
    CGUIComposite::parentMoved();
}

void CSelectCharacterDialog::handleKey(int Key) {
    if (Key == KEY_ENTER || Key == KEY_ESCAPE) {
        restartCountdown();
        // Escape passes 2, which is neither OK nor a tick and so closes without connecting.
        handleEvent(Key == KEY_ENTER ? SELECT_CHARACTER_EVENT_OK : 2);
        return;
    }
    // The old countdown is dropped before the list handles the key, and a full one starts
    // afterwards.
    Timer.reset();
    List->handleKey(Key);
    restartCountdown();
}

void CSelectCharacterDialog::handleEvent(int Event) try {
    if (Event == SELECT_CHARACTER_EVENT_TICK) {
        // A tick that arrives while the current timer still has time left is ignored, so a
        // restarted countdown is not cut short by it. Running out closes the list without
        // connecting.
        if (Timer == nullptr || Timer->isExpired()) CloseCharacterList();
        return;
    }
    if (Event == SELECT_CHARACTER_EVENT_OK) connectSelected();
    // Reached after OK as well, whatever connectSelected decided; its early returns therefore also
    // end with a closed list.
    CloseCharacterList();
}
PASS_ON(Event)

void CSelectCharacterDialog::connectSelected() {
    const int Line = List->getSelectedLine();
    if (Line < 0) return;
    TAccountManager& Account = TAccountManager::getInstance();
    // Makes the marked line the account's active character, which also lets the next list open on
    // it. This happens even when the world is then refused.
    Account.selectCharacter(Line);
    const auto Character = Account.getActiveCharacter();
    if (Character == Account.charactersEnd()) return;
    const int Kind = Character->WorldKind;
    if (Enterable(Kind)) {
        // The state decides the route: with a game session up, the player has to be logged out
        // before changing character; otherwise the connection can be requested directly.
        const EConnectionState State = GetConnectionState();
        if (State == GAME_RUNNING || State == GAME_RECEIVED) {
            // The game connection closes first; the relogin then goes back to the login service.
            PostControlMessage(RELOGIN, 0, 0);
            SendLogout();
        } else {
            PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
            PostControlMessage(WAIT_GAME_WORLD, 0, 0);
        }
        return;
    }
    // Kinds above 2 are refused as well, but without a message box.
    if (Kind == PREVIEW_ACTIVE_WORLD)
        PostControlMessage(MESSAGE_BOX, PREVIEW_REFUSAL_CAPTION, NewText(PREVIEW_REFUSAL_TEXT));  // the message owns it
    // The list is asked for again because handleEvent closes this one next. The new countdown is
    // 300 ticks of 100 ms, or 30 seconds.
    PostControlMessage(SELECT_CHARACTER, SELECT_CHARACTER_CHARACTER_LIST_TICKS, 0);
}

void CSelectCharacterDialog::setTimeout(int Ticks) {
    // The old timer is destroyed before the new one is created, so the dialog never has two
    // running at once.
    Timer.reset();
    Timer = std::make_unique<CObjectTimer>(Ticks, this, SELECT_CHARACTER_EVENT_TICK);
    Timeout = Ticks;
}

CGUIModalDialog* DialogFactory::createSelectCharacterDialog(int Ticks) try {
    auto Body = std::make_unique<CSelectCharacterDialog>();
    // Kept because the body moves into the frame on the next line, while the countdown and the Ok
    // button still need to reach it.
    CSelectCharacterDialog* List = Body.get();
    auto Dialog = FrameAround("Select Character", std::move(Body));
    if (Ticks > 0) List->setTimeout(Ticks);
    Dialog->setOkButton("Ok", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, List, SELECT_CHARACTER_EVENT_OK);
    return Dialog.release();
}
PASS_ON(Ticks)
