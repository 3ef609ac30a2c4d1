/*
 * Fills the hook tables through which lower layers such as the world, session, store and GUI code
 * call upwards into the application, dialog and panel code. An accessor such as WorldHooks() gives
 * a table by reference, and InstallLayerHooks stores function pointers and capture-free lambdas in
 * its fields. Where a hook needs a small adapter, it is a function of the unnamed namespace or a
 * lambda in place. The adapters read globals such as MainWindow, MainFrame and Skins when they are
 * called, not when they are installed, so the wiring can run before those objects exist.
 */
#include "startup/start_up.h"

#include "app/clipboard_copy.h"
#include "app/fixed_column_hooks.h"
#include "app/game_screen.h"
#include "app/game_step.h"
#include "app/help.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "app/npc_trade.h"
#include "app/screen_parts.h"
#include "app/status.h"
#include "app/timer_tick.h"
#include "app/tooltip.h"
#include "app/tutorial_hints.h"
#include "app/window_title.h"
#include "appstate/action_state.h"
#include "chat/buddy_list.h"
#include "chat/hotkeys.h"
#include "chat/ignore_list.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "chat/store_hooks.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/store_sub_dialogs.h"
#include "foundation/error.h"
#include "foundation/system_information.h"
#include "foundation/web_host.h"
#include "graphics/engine_detection.h"
#include "graphics/image_provider.h"
#include "graphics/surface.h"
#include "gui/gui_hooks.h"
#include "gui/skin.h"
#include "mapview/lenshelp_window.h"
#include "mapview/map_frame.h"
#include "net/session_hooks.h"
#include "net/store_messages.h"
#include "panels/console_factory.h"
#include "panels/npc_trade_window.h"
#include "panels/fixed_column_panels.h"
#include "panels/side_panel_factory.h"
#include "world/world_hooks.h"

namespace {
// The notices go to the server-messages tab; before the game screen exists nobody could read them.
void ShowServerNotice(const char* Message) {
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    // A notice that arrives while there is no buffer is dropped, not kept for later.
    if (Buffer == nullptr) return;
    AddTalkToTextBuffer(Buffer, 0, Message, TALK_HINT_MESSAGE, nullptr, 0);
}

// Number indexes Skins, from 0 to NumberOfSkins - 1. The null test stands before the range test,
// and the text given to CHECK_AS names the range alone, though the condition also covers skins
// that are not loaded. The result holds a position with width and height, not a right and bottom
// edge.
TRect SkinRectangle(int Number) {
    CHECK_AS(Skins != nullptr && In(Number, 0, NumberOfSkins - 1), "In(Number,0,NumberOfSkins-1)", Number);
    const TSkin& Skin = Skins[Number];
    return TRect{Skin.x, Skin.y, Skin.width, Skin.height};
}

// Without a main frame the request has no effect.
void OpenAddress(const char* Address) {
    if (MainFrame != nullptr) MainFrame->OpenURL(Address);
}

// The side panels stand only on the game screen; before it is built the world model alone keeps the change.
CMainWindow* GameScreenWindow() { return MainWindow != nullptr && MainWindow->isGameMode() ? MainWindow : nullptr; }

// This and the four adapters below share one rule: GameScreenWindow() gives null outside the game
// mode, and the call then does nothing.
void ShowContainer(int ContainerID) {
    if (CMainWindow* Window = GameScreenWindow()) Window->openContainerWindow(ContainerID);
}

void RemoveContainer(int ContainerID) {
    if (CMainWindow* Window = GameScreenWindow()) Window->closeContainerWindow(ContainerID);
}

// The hook carries no offer with it; it tells the window only that a trade has begun.
void OpenTrade() {
    if (CMainWindow* Window = GameScreenWindow()) Window->openTradeWindow();
}

void UpdateTrade() {
    if (CMainWindow* Window = GameScreenWindow()) Window->updateTradeWindow();
}

void CloseTrade() {
    if (CMainWindow* Window = GameScreenWindow()) Window->closeTradeWindow();
}
}  // namespace

void InstallLayerHooks() {
    TWorldHooks& World = WorldHooks();
    World.ShowNotice = ShowServerNotice;
    World.ShowStatusMessage = SetStatusMessage;
    World.PremiumChanged = HandlePremiumChanged;
    TSessionHooks& Session = SessionHooks();
    Session.GameScreenEntered = IsGameScreenShown;
    Session.EnterGameScreen = EnterGameScreen;
    Session.LeaveGameScreen = LeaveGameScreen;
    Session.RunGameStep = ProcessControlMessages;
    Session.CharacterNameChanged = SetFrameTitle;
    Session.SanitizeLinks = CheckTextForLinks;
    // The main window can exist without a free column, so both are tested before the update.
    Session.UnjustPointsChanged = [] {
        if (MainWindow != nullptr && MainWindow->getFreeColumn() != nullptr) MainWindow->updateUnjustPointsWindow();
    };
    TPremiumHooks& Premium = PremiumHooks();
    Premium.MainWindowExists = [] { return MainWindow != nullptr; };
    // Precondition: MainWindow is not null, since the call goes straight through it.
    // MainWindowExists above lets the premium code ask first.
    Premium.BenefitsChanged = [] { MainWindow->updatePremiumWindow(); };
    Premium.StartHighlight = [](std::uint32_t Duration) {
        if (MainWindow != nullptr) MainWindow->startPremiumHighlight(Duration);
    };
    Premium.StopHighlight = [] {
        if (MainWindow != nullptr) MainWindow->stopPremiumHighlight();
    };
    Session.ContainerOpened = ShowContainer;
    Session.ContainerClosed = RemoveContainer;
    Session.TradeOpened = OpenTrade;
    Session.CounterOfferArrived = UpdateTrade;
    Session.TradeClosed = CloseTrade;
    // This hook is a variable of its own, not a field of a table.
    PrepareGraphicsEngine = PrepareEngineFindings;
    TStoreHooks& Store = StoreHooks();
    Store.SendOpenShop = SendOpenShop;
    Store.SendBuyShopOffer = SendBuyShopOffer;
    Store.SendTransferCoins = SendTransferCoins;
    StoreImageHooks().SkinRectangle = SkinRectangle;
    TGuiHooks& Gui = GuiHooks();
    Gui.GetBlinkPhase = GetBlinkPhase;
    Gui.SetTooltipText = SetTooltipText;
    Gui.SetHelpContext = [](int Context) { SetHelpContext(Context); };
    Gui.HelpRectangle = HelpRectangle;
    Gui.SetDefaultCursorKind = SetDefaultCursorKind;
    // The lambda returns nothing, so the GUI code is not told how the copying went.
    Gui.CopyTextToClipboard = [](const char* Text, int Length) { SetCheckedClipboardText(Text, Length); };
    TScreenPartHooks& ScreenParts = ScreenPartHooks();
    ScreenParts.CreateMapFrame = CreateMapFrameWindow;
    ScreenParts.CreateConsole = CreateConsole;
    ScreenParts.ConsoleMessage = HandleConsoleMessage;
    ScreenParts.ActivateConsoleInput = ActivateConsoleInput;
    ScreenParts.CreateSidePanel = CreateSidePanel;
    ScreenParts.CreateContainerWindow = CreateContainerContentWindow;
    TNPCTradeHooks& NPCTrade = NPCTradeHooks();
    NPCTrade.SetWares = SetNPCTradeWares;
    NPCTrade.SetPlayerGoods = SetNPCTradePlayerGoods;
    NPCTrade.Refresh = RefreshNPCTrade;
    Session.FightSettingsChanged = RefreshCombatButtons;
    TFixedColumnHooks& FixedColumn = FixedColumnHooks();
    // Not the same hook as Premium.StartHighlight above: that one goes to the main window, this
    // one to the function for the premium panel.
    FixedColumn.StartPremiumHighlight = StartPremiumPanelHighlight;
    FixedColumn.StopPremiumHighlight = StopPremiumPanelHighlight;
    FixedColumn.StopStoreHighlight = StopStoreButtonHighlight;
    FixedColumn.PremiumFeaturesChanged = UpdatePremiumPanelFeatures;
    TInputRoutingHooks& Input = InputRoutingHooks();
    Input.CreateHelpLensWindow = CreateHelpLensWindow;
    Input.PlaceHelpLensWindow = PlaceHelpLensWindow;
    DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
    DialogHooks().ModalWindowRemoved = ForgetStoreSubDialog;
    TDialogServices& Dialogs = DialogServices();
    // Read at each call, so the dialogs get the current window as its base class, or null while
    // there is none.
    Dialogs.MainWindow = [] { return static_cast<CGUIComponent*>(MainWindow); };
    Dialogs.OpenURL = OpenAddress;
    Dialogs.WebHost = GetOperatorWebHost;
    Dialogs.CloseContentWindow = [](int Identifier) {
        if (MainWindow != nullptr) MainWindow->closeContentWindow(Identifier);
    };
    TTutorialHintHooks& Hints = TutorialHintHooks();
    Hints.HighlightQuestLogButton = HighlightQuestLogButton;
    Hints.HighlightChaseButton = HighlightChaseButton;
    // These three are no hooks. They stand here so that the sections are registered before the
    // application object starts.
    RegisterIgnoreConfigSections();
    RegisterHotkeyConfigSections();
    RegisterBuddyConfigSections();
}
