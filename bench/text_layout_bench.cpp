// Long server texts laid out, measured with the forge's fonts on engine 0 at 800 x 600.
// - Paired with a plain wrap of the same text (one pass that cuts it at the last blank before a fixed count of
//   characters into a vector of strings), both timed in every iteration of the same run: "ours_ms",
//   "baseline_ms" and "ratio" = ours / baseline, five repetitions with their median, minimum and maximum:
//   - the store's wrap of 64 KB of short words, and of one 64 KB word;
//   - every server message of the largest size a frame holds, read from its enciphered frame by its handler,
//     laid out by the window that shows it and drawn: the store's categories (251) of one category whose
//     description fills the frame, the store opened on it and ten frames drawn; a store offer (252) whose
//     description fills the frame, with its tooltip shown and its details opened; a store error (224), a store
//     success (254) and a history page (253) of one entry of that size, each over the open store; a server dialog
//     (250) and a message box of that text; a private message (170) of the largest talk text into the console
//     that already holds a full buffer of them. The store's opening is part of each store figure.
// - Each layout path at 4, 16 and 64 KB of short words (argument 0) and of one word (argument 1), and mark-up
//   that lays pieces out beyond its width: the time grows in proportion to the length.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "startup/start_up.h"
#include "app/tooltip.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "bench/paired_run.h"
#include "chat/ingame_shop.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/transaction_history_page.h"
#include "foundation/buffer.h"
#include "foundation/xtea.h"
#include "graphics/font.h"
#include "graphics/formatted_text.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/composite.h"
#include "gui/edit_area.h"
#include "gui/format_text_rectangle.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/skin.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"
#include "net/client_messages.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/market_handlers.h"
#include "net/message_types.h"
#include "net/store_handlers.h"
#include "net/talk_handlers.h"
#include "panels/console_factory.h"
#include "panels/text_window.h"
#include "tests/graphics/demo_scene.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int WINDOW_WIDTH = 800, WINDOW_HEIGHT = 600;
constexpr int WRAP_WIDTH = 300;
constexpr int LONG_TEXT = 64 << 10;
// The longest payload one frame carries: its length word counts at most 65,535 bytes after itself, the checksum
// and the enciphered length word included, in whole cipher blocks.
constexpr int LARGEST_PAYLOAD = (65535 - 4) / XTEA_BLOCK_SIZE * XTEA_BLOCK_SIZE - 2;
constexpr int LARGEST_TALK_TEXT = 4095;
constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

std::string ShortWords(int Length) {
    std::string Text;
    while (int(Text.size()) < Length) Text += "word ";
    Text.resize(std::size_t(Length));
    Text.back() = 'd';  // the store trims its texts: a trailing blank would not arrive
    return Text;
}

std::string TextOf(benchmark::State& State) {
    const int Length = int(State.range(0));
    return State.range(1) == 0 ? ShortWords(Length) : std::string(std::size_t(Length), 'w');
}

// The plain wrap: lines of at most LineLength characters, cut at the last blank, copied out.
std::vector<std::string> PlainWrap(const std::string& Text, std::size_t LineLength) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    while (Start < Text.size()) {
        std::size_t End = std::min(Text.size(), Start + LineLength);
        std::size_t Blank = End;
        while (End < Text.size() && Blank > Start && Text[Blank] != ' ') --Blank;
        if (End < Text.size() && Blank > Start) End = Blank + 1;
        Lines.emplace_back(Text, Start, End - Start);
        Start = End;
    }
    return Lines;
}

void RunAgainstPlainWrap(benchmark::State& State, const std::string& Text, const std::function<void()>& Ours) {
    // About the characters of font 4 that a line of the wrap width holds.
    const std::size_t LineLength = std::size_t(WRAP_WIDTH / 6);
    // Once untimed first: the font tiles and skins come into the caches on the first drawing.
    Ours();
    RunPair(
        State, Ours, [&] { benchmark::DoNotOptimize(PlainWrap(Text, LineLength)); }, TPairUnit::MILLISECONDS);
}

// The end of a benchmark whose passes kept in Shown whether the client took in and showed what it was sent: one that
// did not fails the benchmark with Failure; the text's length is its bytes.
void Report(benchmark::State& State, bool Shown, const char* Failure, const std::string& Text) {
    if (!Shown) State.SkipWithError(Failure);
    State.counters["bytes"] = double(Text.size());
}

// Engine 0 on a hidden window with the demo data, the skins, the layout and the start-up wiring; dialogs are placed
// in a window area of the same size, with no main window behind them.
class TScreen {
public:
    TScreen() {
        Engine = StartEngineOnDemoData(0, WINDOW_WIDTH, WINDOW_HEIGHT, DATA_FOLDER, Window);
        InitSkins();
        InitGUILayout();
        InitTalk();
        InstallLayerHooks();
        DialogServices().MainWindow = [] { return static_cast<CGUIComponent*>(nullptr); };
        DialogAreaSize() = [](int& Width, int& Height) {
            Width = WINDOW_WIDTH;
            Height = WINDOW_HEIGHT;
        };
        SetTooltipArea(WINDOW_WIDTH, WINDOW_HEIGHT);
        SetClientMessageSender([](const std::vector<std::uint8_t>&) {});
        SetSymmetricKey(KEY);
        SetConnectionState(GAME_RUNNING);
    }
    ~TScreen() {
        RemoveModalWindow();
        SetTooltipText(nullptr);
        SetConnectionState(OFFLINE);
        SetClientMessageSender(nullptr);
        ExitTalk();
        Skins.reset();
        NumberOfSkins = 0;
        StopEngineOnDemoData(Engine);
    }
    // The modal window where the control layer puts it, then one pixel read back so that the drawing is done. One
    // taller or wider than the window is drawn from its top left corner: every line of its text is still drawn.
    void drawModalWindow() {
        if (ModalWindow != nullptr) {
            const TRectangle Rect = ModalWindow->getRect();
            ModalWindow->draw(SCREEN_SURFACE, std::max(0, Rect.x), std::max(0, Rect.y));
        }
        DrawTooltip();
        benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
    }

    CSurface* Engine = nullptr;
    TWindowHandle Window = nullptr;
};

// ---- frames ----

void PutNumber(std::vector<std::uint8_t>& Bytes, std::uint32_t Value, int Count) {
    for (int Byte = 0; Byte < Count; ++Byte) Bytes.push_back(std::uint8_t(Value >> (8 * Byte)));
}

void PutString(std::vector<std::uint8_t>& Bytes, const std::string& Text) {
    PutNumber(Bytes, std::uint32_t(Text.size()), 2);
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
}

// One enciphered frame around one message.
std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& Payload) {
    TXTEASymmetricKey Cipher;
    Cipher.setKey(KEY);
    int Enciphered = 2 + int(Payload.size());
    while (Enciphered % XTEA_BLOCK_SIZE != 0) ++Enciphered;
    std::vector<std::uint8_t> Bytes(std::size_t(6 + Enciphered), 0);
    Bytes[0] = std::uint8_t(Enciphered + 4);
    Bytes[1] = std::uint8_t((Enciphered + 4) >> 8);
    Bytes[6] = std::uint8_t(Payload.size());
    Bytes[7] = std::uint8_t(Payload.size() >> 8);
    std::copy(Payload.begin(), Payload.end(), Bytes.begin() + 8);
    for (std::size_t Offset = 6; Offset < Bytes.size(); Offset += XTEA_BLOCK_SIZE)
        XTEAEncryptBlock(Bytes.data() + Offset, Cipher);
    const std::uint32_t Checksum = Adler32(Bytes.data() + 6, std::uint32_t(Enciphered));
    for (int Byte = 0; Byte < 4; ++Byte) Bytes[2 + Byte] = std::uint8_t(Checksum >> (8 * Byte));
    return Bytes;
}

// A message whose one text fills the frame: Before, then the text, then After.
std::vector<std::uint8_t> FullFrame(const std::vector<std::uint8_t>& Before, const std::vector<std::uint8_t>& After,
                                    std::string& Text, int Limit = LARGEST_PAYLOAD) {
    Text = ShortWords(Limit - int(Before.size()) - 2 - int(After.size()));
    std::vector<std::uint8_t> Message = Before;
    PutString(Message, Text);
    Message.insert(Message.end(), After.begin(), After.end());
    return Frame(Message);
}

// The frame as the socket hands it over, each of its messages to Handle; false when the frame is refused.
bool Receive(const std::vector<std::uint8_t>& Bytes, void (*Handle)()) {
    ResetReceiveBuffer();
    std::memcpy(ReceiveBufferEnd(), Bytes.data(), Bytes.size());
    if (!AddReceivedBytes(int(Bytes.size()))) return false;
    bool Handled = false;
    for (int Type = GetCommandType(); Type != -1; Type = GetCommandType()) {
        Handle();
        Handled = true;
    }
    return Handled;
}

// ---- the store ----

constexpr const char* CATEGORY = "Weapons";

// The store open on its one category, its frame the modal window.
CIngameShopDialog* OpenStore() {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    Shop.Categories = {TIngameShopCategory(CATEGORY, "Sharp things", {"sword"}, 0, 0)};
    Shop.CurrentCategory.clear();
    Shop.PurchasePending = false;
    CMessageQueue::TMessageData Message{STORE, 0, 0};
    TDialogRequest Request{&Message};
    CGUIModalDialog* Frame = DialogFactory::createDialog(Request);
    SetModalWindow(Frame);
    return dynamic_cast<CIngameShopDialog*>(Frame->getDialog());
}

std::vector<std::uint8_t> OfferFrame(std::string& Text) {
    std::vector<std::uint8_t> Before{SPREMIUMSHOPOFFERS};
    PutString(Before, CATEGORY);
    PutNumber(Before, 1, 2);
    PutNumber(Before, 7, 4);
    PutString(Before, "Sword");
    std::vector<std::uint8_t> After;
    PutNumber(After, 100, 4);  // price
    PutNumber(After, 0, 1);    // no label
    PutNumber(After, 0, 1);    // available
    PutNumber(After, 1, 1);
    PutString(After, "sword");
    PutNumber(After, 0, 2);  // no products
    return FullFrame(Before, After, Text);
}

void BM_StoreOffer(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    const std::vector<std::uint8_t> Bytes = OfferFrame(Text);
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        CIngameShopDialog* Store = OpenStore();
        Shown = Receive(Bytes, ReceivePremiumShopOffers) && Shown;
        Store->selectCategory(TIngameShopManager::getInstance()->getCategories().at(0));
        CGUIListbox* List = Store->OfferListPage->OfferList;
        Shown = List->getNumberOfLines() == 1 && Shown;
        if (List->getNumberOfLines() == 0) return;
        List->selectLine(0);
        SetTooltipText(List->getLine(0).Tooltip.c_str());  // the pointer rests on the offer
        Screen.drawModalWindow();
        Store->OfferListPage->handleEvent(1);  // its details
        Screen.drawModalWindow();
        SetTooltipText(nullptr);
        RemoveModalWindow();
    });
    Report(State, Shown, "the offer was not shown", Text);
}

// A category whose description fills the frame: the store opens on it and shows it once its offers arrive. Each
// frame wraps the description anew in the details panel, so a few frames are drawn.
void BM_StoreCategory(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    std::vector<std::uint8_t> Before{SPREMIUMSHOP, 0};  // the balance not known
    PutNumber(Before, 1, 2);
    PutString(Before, CATEGORY);
    std::vector<std::uint8_t> After{0, 0};  // no highlight, no icons
    PutString(After, "");                   // a root
    const std::vector<std::uint8_t> Bytes = FullFrame(Before, After, Text);
    std::vector<std::uint8_t> Offers{SPREMIUMSHOPOFFERS};
    PutString(Offers, CATEGORY);
    PutNumber(Offers, 0, 2);
    const std::vector<std::uint8_t> OffersBytes = Frame(Offers);
    constexpr int FRAMES = 10;
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        Shown = Receive(Bytes, ReceivePremiumShop) && Shown;
        ProcessControlMessages();
        Shown = Receive(OffersBytes, ReceivePremiumShopOffers) && Shown;
        Shown = dynamic_cast<CGUIModalDialog*>(ModalWindow.get()) != nullptr && Shown;
        for (int Frame = 0; Frame < FRAMES; ++Frame) Screen.drawModalWindow();
        RemoveModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        GetControlMessageQueue().clear();
    });
    Report(State, Shown, "the category was not shown", Text);
}

// A store message of the largest text over the open store: the sub-dialog is the modal window until removed.
void StoreMessage(benchmark::State& State, std::uint8_t Type, bool Success) {
    TScreen Screen;
    std::string Text;
    std::vector<std::uint8_t> After;
    if (Success) {
        PutNumber(After, 100, 4);
        PutNumber(After, 0, 4);
    }
    const std::vector<std::uint8_t> Bytes =
        FullFrame({Type, std::uint8_t(Success ? 1 : 0)}, After, Text);  // kind 0 a failed purchase, 1 other success
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        CIngameShopDialog* Store = OpenStore();
        Shown = Receive(Bytes, Success ? ReceiveShopSuccess : ReceiveShopError) && Shown;
        Shown = dynamic_cast<CGUIModalDialog*>(ModalWindow.get()) != nullptr && Shown;
        Screen.drawModalWindow();
        benchmark::DoNotOptimize(Store);
        RemoveModalWindow();
    });
    Report(State, Shown, "the message was not shown", Text);
}
void BM_StoreError(benchmark::State& State) { StoreMessage(State, SSHOPERROR, false); }
void BM_StoreSuccess(benchmark::State& State) { StoreMessage(State, SSHOPSUCCESS, true); }

void BM_StoreHistory(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    std::vector<std::uint8_t> Before{STRANSACTIONHISTORY};
    PutNumber(Before, 0, 4);
    PutNumber(Before, 1, 4);
    PutNumber(Before, 1, 1);
    PutNumber(Before, 1800000000u, 4);
    PutNumber(Before, 0, 1);
    PutNumber(Before, 250, 4);
    const std::vector<std::uint8_t> Bytes = FullFrame(Before, {}, Text);
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        CIngameShopDialog* Store = OpenStore();
        Store->showHistory();
        Shown = Receive(Bytes, ReceiveTransactionHistory) && Shown;
        Shown = Store->HistoryPage->HistoryList->getNumberOfLines() == 1 && Shown;
        Screen.drawModalWindow();
        RemoveModalWindow();
    });
    Report(State, Shown, "the history was not shown", Text);
}

// ---- the server's dialog, a message box and a talk line ----

void BM_ServerDialog(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    std::vector<std::uint8_t> Before{SSHOWMODALDIALOG};
    PutNumber(Before, 1, 4);
    PutString(Before, "Ferry");
    std::vector<std::uint8_t> After;
    PutNumber(After, 2, 1);
    PutString(After, "Yes");
    PutNumber(After, 1, 1);
    PutString(After, "No");
    PutNumber(After, 2, 1);
    PutNumber(After, 0, 1);  // no choices
    PutNumber(After, 2, 1);
    PutNumber(After, 1, 1);
    PutNumber(After, 0, 1);
    const std::vector<std::uint8_t> Bytes = FullFrame(Before, After, Text);
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        Shown = Receive(Bytes, ReceiveShowModalDialog) && Shown;
        ProcessControlMessages();
        Shown = ModalWindow != nullptr && Shown;
        Screen.drawModalWindow();
        RemoveModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        GetControlMessageQueue().clear();
    });
    Report(State, Shown, "the dialog was not shown", Text);
}

void BM_MessageBox(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = ShortWords(LARGEST_PAYLOAD - 3);
    RunAgainstPlainWrap(State, Text, [&] {
        SetModalWindow(DialogFactory::createMessageDialog("Sorry", Text.c_str()));
        Screen.drawModalWindow();
        RemoveModalWindow();
    });
    State.counters["bytes"] = double(Text.size());
}

void BM_TalkLine(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    std::vector<std::uint8_t> Before{STALK};
    PutNumber(Before, 0, 4);
    PutString(Before, "Walter");
    PutNumber(Before, 12, 2);
    PutNumber(Before, 4, 1);  // a private message to the player
    const std::vector<std::uint8_t> Bytes = FullFrame(Before, {}, Text, int(Before.size()) + 2 + LARGEST_TALK_TEXT);
    std::unique_ptr<CGUIComposite> Console(CreateConsole());
    Console->setSize(624, 200);
    // The console already full of such lines: each new one wraps the whole buffer anew.
    for (int Line = 0; Line < CTextBuffer::MAX_LINES; ++Line) Receive(Bytes, ReceiveTalk);
    bool Shown = true;
    RunAgainstPlainWrap(State, Text, [&] {
        Shown = Receive(Bytes, ReceiveTalk) && Shown;
        Console->draw(SCREEN_SURFACE, 0, WINDOW_HEIGHT - 200);
        benchmark::DoNotOptimize(Screen.Engine->readPixel(SCREEN_SURFACE, 0, WINDOW_HEIGHT - 1));
    });
    Report(State, Shown, "the talk was not read", Text);
}

// ---- the wraps ----

void BM_WrapShortWords(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = ShortWords(LONG_TEXT);
    RunAgainstPlainWrap(State, Text,
                        [&] { benchmark::DoNotOptimize(WrapFormattedText(MakeFormattedText(Text), WRAP_WIDTH)); });
}

void BM_WrapOneWord(benchmark::State& State) {
    TScreen Screen;
    const std::string Text(LONG_TEXT, 'w');
    RunAgainstPlainWrap(State, Text,
                        [&] { benchmark::DoNotOptimize(WrapFormattedText(MakeFormattedText(Text), WRAP_WIDTH)); });
}

const int Registered = [] {
    RegisterPair("WrapFormatted64KBShortWords_vs_PlainWrap", BM_WrapShortWords, TPairUnit::MILLISECONDS);
    RegisterPair("WrapFormatted64KBOneWord_vs_PlainWrap", BM_WrapOneWord, TPairUnit::MILLISECONDS);
    RegisterPair("StoreOfferInFullFrame_vs_PlainWrap", BM_StoreOffer, TPairUnit::MILLISECONDS);
    RegisterPair("StoreCategoryInFullFrameTenFrames_vs_PlainWrap", BM_StoreCategory, TPairUnit::MILLISECONDS);
    RegisterPair("StoreErrorInFullFrame_vs_PlainWrap", BM_StoreError, TPairUnit::MILLISECONDS);
    RegisterPair("StoreSuccessInFullFrame_vs_PlainWrap", BM_StoreSuccess, TPairUnit::MILLISECONDS);
    RegisterPair("StoreHistoryInFullFrame_vs_PlainWrap", BM_StoreHistory, TPairUnit::MILLISECONDS);
    RegisterPair("ServerDialogInFullFrame_vs_PlainWrap", BM_ServerDialog, TPairUnit::MILLISECONDS);
    RegisterPair("MessageBoxOfFullFrame_vs_PlainWrap", BM_MessageBox, TPairUnit::MILLISECONDS);
    RegisterPair("LongestTalkLine_vs_PlainWrap", BM_TalkLine, TPairUnit::MILLISECONDS);
    return 0;
}();
}  // namespace

// ---- each path at growing lengths ----

static void BM_FormattedWrapGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) benchmark::DoNotOptimize(WrapFormattedText(MakeFormattedText(Text), WRAP_WIDTH));
    State.SetComplexityN(State.range(0));
}
static void BM_WrappingRectangleGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        CGUIWrappingTextRectangle Rectangle(Text.c_str(), TTextStyle(4, {200, 200, 200}, LEFT_ALIGN), WRAP_WIDTH,
                                            WINDOW_HEIGHT);
        Rectangle.draw(SCREEN_SURFACE, 0, 0);
    }
}
static void BM_AbbreviatedTextRectangleGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        CGUITextRectangle Rectangle(TTextStyle(4, {200, 200, 200}, LEFT_ALIGN), Text.c_str(), true, 0, 0, WRAP_WIDTH,
                                    14);
        Rectangle.draw(SCREEN_SURFACE, 0, 0);
    }
}
static void BM_MarkupGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        CGUIFormatTextRectangle Rectangle(Text.c_str());
        Rectangle.setSize(WRAP_WIDTH, WINDOW_HEIGHT);
        Rectangle.draw(SCREEN_SURFACE, 0, 0);
    }
}
// Mark-up whose every other line starts beyond the width: a piece there is laid out and then deleted, behind the
// pieces kept before it.
static void BM_MarkupPiecesOutsideGrowing(benchmark::State& State) {
    TScreen Screen;
    std::string Text;
    while (int(Text.size()) < State.range(0)) Text += "<hspace=200><hspace=200>x\nyy\n";
    for (auto _ : State) {
        CGUIFormatTextRectangle Rectangle(Text.c_str());
        Rectangle.setSize(WRAP_WIDTH, 1 << 30);
    }
    State.SetComplexityN(State.range(0));
}
BENCHMARK(BM_MarkupPiecesOutsideGrowing)
    ->RangeMultiplier(4)
    ->Range(4 << 10, 64 << 10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
static void BM_TooltipGrowing(benchmark::State& State) {
    TScreen Screen;
    TIngameShopOffer Offer;
    Offer.Description = TextOf(State);
    for (auto _ : State) {
        SetTooltipText(OfferTooltip(Offer).c_str());
        DrawTooltip();
    }
}
static void BM_ListboxLinesGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        CGUIListbox List(0, 0, WRAP_WIDTH, WRAP_WIDTH, nullptr, 0, nullptr, 0, true);
        for (const TFormattedText& Line : WrapFormattedText(MakeFormattedText(Text), WRAP_WIDTH - 20))
            List.addTextLine(Line);
        List.draw(SCREEN_SURFACE, 0, 0);
    }
}
static void BM_StoreMessageGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        std::unique_ptr<CGUIModalDialog> Dialog(MakeStoreMessageDialog("Error", Text, "OK", false, false));
        Dialog->draw(SCREEN_SURFACE, 0, 0);
    }
}
static void BM_ConsoleLineGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    CTextBuffer Buffer(TALK_SAY);
    AddTalkToTextBuffer(&Buffer, 0, Text.c_str(), TALK_SAY, "Walter", 12);
    CGUITextWindow Window;
    Window.setSize(600, 200);
    Window.setTextBuffer(&Buffer);
    for (auto _ : State) {
        Window.update();
        Window.draw(SCREEN_SURFACE, 0, 0);
    }
    Window.setTextBuffer(nullptr);
}
// A book's text in a read-only edit area, drawn once laid out: what every frame does while the book is open.
static void BM_EditAreaFrameGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    CGUIEditArea Area(int(Text.size()), true);
    Area.setSize(WRAP_WIDTH, WINDOW_HEIGHT);
    Area.replaceText(Text.c_str(), false);
    for (auto _ : State) Area.draw(SCREEN_SURFACE, 0, 0);
}
static void BM_FontMeasuresGrowing(benchmark::State& State) {
    TScreen Screen;
    const std::string Text = TextOf(State);
    for (auto _ : State) {
        benchmark::DoNotOptimize(GetTextWidth(4, Text.c_str(), WHOLE_TEXT, false));
        benchmark::DoNotOptimize(GetNumberOfFittingCharacters(4, Text.c_str(), 1 << 30, false));
        PrintText(SCREEN_SURFACE, 0, 0, 4, {200, 200, 200}, Text.c_str(), LEFT_ALIGN);
    }
}

#define GROWING(Name) \
    BENCHMARK(Name)->ArgsProduct({{4 << 10, 16 << 10, 64 << 10}, {0, 1}})->Unit(benchmark::kMillisecond)
GROWING(BM_FormattedWrapGrowing);
GROWING(BM_WrappingRectangleGrowing);
GROWING(BM_AbbreviatedTextRectangleGrowing);
GROWING(BM_MarkupGrowing);
GROWING(BM_TooltipGrowing);
GROWING(BM_ListboxLinesGrowing);
GROWING(BM_StoreMessageGrowing);
GROWING(BM_ConsoleLineGrowing);
GROWING(BM_EditAreaFrameGrowing);
GROWING(BM_FontMeasuresGrowing);
