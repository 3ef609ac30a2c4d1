/*
 * Shows the waiting text with a bar and a countdown until the next attempt to connect. The timer's
 * ticks arrive in handleEvent, which passes the remaining time to showCountdown and, at the end,
 * posts the messages for the next attempt according to Kind. The dialog does not close itself at
 * that point: draw closes it as soon as it finds a message in the control queue. Abort resets the
 * connection attempts and closes at once, leading back to the character list when the game server
 * was being waited for.
 */
#include "dialogs/login_queue_wait_dialog.h"

#include <algorithm>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "dialogs/dialog_styles.h"
#include "dialogs/modal_dialog.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "gui/progressbar.h"
#include "gui/text_rectangle.h"
#include "net/connect_retry.h"

namespace {
constexpr int LOGIN_QUEUE_WAIT_EVENT_ABORT = 29;
constexpr int LOGIN_QUEUE_WAIT_EVENT_TICK = 31;
constexpr int WAIT_FOR_GAME_SERVER = 1;
constexpr int TICKS_PER_SECOND = 10;
constexpr int MINIMUM_WAIT_SECONDS = 1;
constexpr int TICKS_PER_MINUTE = 600;
constexpr int MILLISECONDS_PER_TICK = 100;
constexpr int LOGIN_QUEUE_WAIT_GAP = 13;
// The shown countdown runs one second ahead, so that it never reads 0.
constexpr int SHOWN_AHEAD = 10;
constexpr int CHARACTER_LIST_WAIT_TICKS = 20;
constexpr int LOGIN_QUEUE_WAIT_CHARACTER_LIST_TICKS = 300;
// The countdown's line may grow by this many digits without being cut.
constexpr const char* GROWTH = "8888";
}  // namespace

CLoginQueueWaitDialog::CLoginQueueWaitDialog(const TWaitingListRecord& Record) try {
    Kind = Record.Kind;
    // A server that answers every attempt with no seconds would be asked again ten times a second: the wait is one
    // second at least.
    Ticks = std::max(Record.Seconds, MINIMUM_WAIT_SECONDS) * TICKS_PER_SECOND;
    Timer = std::make_unique<CObjectTimer>(Ticks, this, LOGIN_QUEUE_WAIT_EVENT_TICK);
    formatCountdown(CountdownText, sizeof(CountdownText), Ticks + SHOWN_AHEAD);

    auto Text = std::make_unique<CGUITextRectangle>(LABEL_STYLE, Record.Text.c_str());
    auto Bar = std::make_unique<CGUIProgressbar>();
    auto Label = std::make_unique<CGUITextRectangle>(LABEL_STYLE, CountdownText);
    // The label is sized once, but its text can grow later: 601 shown ticks read "2 minutes" and
    // 600 read "60 seconds", a digit more.
    const int Width = std::max({Bar->getMinimumWidth(), Text->getWidth(),
                                Label->getWidth() + GetTextWidth(LABEL_STYLE.FontNumber, GROWTH, 4, false)});
    int y = 0;
    for (CGUIComponent* Child : {static_cast<CGUIComponent*>(Text.get()), static_cast<CGUIComponent*>(Bar.get()),
                                 static_cast<CGUIComponent*>(Label.get())}) {
        const int Height = Child == Bar.get() ? Bar->getMinimumHeight() : Child->getHeight();
        Child->setOffset(0, y);
        Child->setSize(Width, Height);
        y += Height + LOGIN_QUEUE_WAIT_GAP;
    }
    // The loop adds a gap after the last child too, which is taken off here. CountdownLabel is
    // still null, so the overriding setSize stops after resizing the composite.
    setSize(Width, y - LOGIN_QUEUE_WAIT_GAP);
    // The plain pointers are taken before release() empties the owners; from then on the composite
    // owns the children and these members merely refer to them.
    WaitText = Text.get();
    WaitTextHeight = Text->getHeight();
    Progressbar = Bar.get();
    CountdownLabel = Label.get();
    appendChild(Text.release());   // takes ownership
    appendChild(Bar.release());    // takes ownership
    appendChild(Label.release());  // takes ownership
    Progressbar->setMaximum(Ticks);
    Progressbar->setCurrent(0);
    update();
}
PASS_ON(Record.Kind, Record.Seconds)

void CLoginQueueWaitDialog::draw(int Surface, int x, int y) {
    CGUIComposite::draw(Surface, x, y);
    // A message posted by other code closes the dialog just like its own.
    if (GetControlMessageQueue().size() > 0) SetActionState(ACTIONSTATE_NONE);
}

void CLoginQueueWaitDialog::setSize(int _Width, int _Height) try {
    CGUIComposite::setSize(_Width, _Height);
    if (CountdownLabel == nullptr) return;  // still being built
    // The text gets what the bar, the label and two gaps leave. With a bar of 12, a label of 14
    // and a text of 40, Below is 52: a height of 80 leaves the text 28, 92 or more its full 40,
    // and 52 or less nothing.
    const int Below = LOGIN_QUEUE_WAIT_GAP + Progressbar->getHeight() + LOGIN_QUEUE_WAIT_GAP + CountdownLabel->getHeight();
    WaitText->setSize(_Width, std::clamp(_Height - Below, 0, WaitTextHeight));
    int y = 0;
    for (CGUIComponent* Child : {static_cast<CGUIComponent*>(WaitText), static_cast<CGUIComponent*>(Progressbar),
                                 static_cast<CGUIComponent*>(CountdownLabel)}) {
        Child->setOffset(0, y);
        Child->setSize(_Width, Child->getHeight());
        y += Child->getHeight() + LOGIN_QUEUE_WAIT_GAP;
    }
}
PASS_ON(_Width, _Height)

void CLoginQueueWaitDialog::handleEvent(int Event) {
    if (Event == LOGIN_QUEUE_WAIT_EVENT_TICK && !Timer->isExpired()) {
        // The timer's remaining milliseconds become ticks, the unit in which Ticks and the bar
        // count.
        showCountdown(Timer->Remaining / MILLISECONDS_PER_TICK);
        return;
    }
    if (Event == LOGIN_QUEUE_WAIT_EVENT_TICK) {
        // The dialog stays until its drawing finds the posted messages.
        if (Kind == WAIT_FOR_GAME_SERVER) {
            // Connecting is queued ahead of the waiting step that depends on it; the other branch
            // keeps the same order.
            PostControlMessage(CONNECT_GAME_SERVER, 0, 0);
            PostControlMessage(WAIT_GAME_WORLD, 0, 0);
        } else {
            PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
            PostControlMessage(WAIT_CHARACTER_LIST, 0, 0);
        }
        return;
    }
    if (Event == LOGIN_QUEUE_WAIT_EVENT_ABORT) {
        // Done for both kinds, so that a later connection starts with a fresh count of attempts.
        ResetGameConnectionAttempts();
        if (Kind == WAIT_FOR_GAME_SERVER) {
            PostControlMessage(CHARACTER_LIST_WAIT, CHARACTER_LIST_WAIT_TICKS, 0);
            PostControlMessage(SELECT_CHARACTER, LOGIN_QUEUE_WAIT_CHARACTER_LIST_TICKS, 0);
        }
    }
    SetActionState(ACTIONSTATE_NONE);
}

void CLoginQueueWaitDialog::showCountdown(int RemainingTicks) {
    // The bar counts the time passed and the text the time left: of 50 ticks with 20 to go, the
    // bar stands at 30 and the text says 3 seconds.
    Progressbar->setCurrent(Ticks - RemainingTicks);
    formatCountdown(CountdownText, sizeof(CountdownText), RemainingTicks + SHOWN_AHEAD);
    CountdownLabel->setText(CountdownText, false);
}

void CLoginQueueWaitDialog::formatCountdown(char* Buffer, int Size, int Ticks) {
    const bool Minutes = Ticks > TICKS_PER_MINUTE;
    // Minutes round up and seconds round down: 605 ticks give 605 / 600 + 1 = 2 minutes, 600 give
    // 60 seconds and 59 give 5.
    const int Number = Minutes ? Ticks / TICKS_PER_MINUTE + 1 : Ticks / TICKS_PER_SECOND;
    const char* Unit = Minutes ? (Number <= 1 ? "minute" : "minutes") : (Number <= 1 ? "second" : "seconds");
    FormatBounded(Buffer, static_cast<std::uint32_t>(Size), "Trying to reconnect in %d %s.", Number, Unit);
}

CGUIModalDialog* DialogFactory::createWaitDialog(const TWaitingListRecord& Record) try {
    auto Body = std::make_unique<CLoginQueueWaitDialog>(Record);
    CLoginQueueWaitDialog* Wait = Body.get();
    auto Dialog = FrameAround("Please wait", std::move(Body));
    Dialog->setOkButton("Abort", DIALOG_BUTTON_UP, DIALOG_BUTTON_DOWN, Wait, LOGIN_QUEUE_WAIT_EVENT_ABORT);
    Dialog->setCancelButton(nullptr, nullptr, 0);
    // Escape has to act like Abort, since the frame has no cancel button.
    Dialog->EscapeTarget = {Wait, LOGIN_QUEUE_WAIT_EVENT_ABORT};
    return Dialog.release();
}
PASS_ON()
