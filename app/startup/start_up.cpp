/*
 * Fills the hook tables through which lower layers call into higher ones without including them.
 * InstallLayerHooks assigns the entries and registers the configuration sections of the ignore
 * list and the hotkeys; the installed functions run later, when a layer calls its hook. The small
 * adapters defined here therefore look up the main frame, the main window or the server-messages
 * buffer at the time of the call.
 */
#include "app/startup/start_up.h"

#include "app/clipboard_copy.h"
#include "app/game_screen.h"
#include "app/game_step.h"
#include "app/help.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "app/status.h"
#include "app/timer_tick.h"
#include "app/tooltip.h"
#include "app/window_title.h"
#include "appstate/action_state.h"
#include "chat/hotkeys.h"
#include "chat/ignore_list.h"
#include "chat/status_line.h"
#include "chat/store_hooks.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "dialogs/dialog_factory.h"
#include "foundation/system_information.h"
#include "foundation/web_host.h"
#include "graphics/surface.h"
#include "gui/gui_hooks.h"
#include "mapview/map_frame.h"
#include "net/session_hooks.h"
#include "net/store_messages.h"
#include "panels/console_factory.h"
#include "world/world_hooks.h"

namespace {
// The notices go to the server-messages tab; before the game screen exists nobody could read them.
void ShowServerNotice(const char* Message) {
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    if (Buffer == nullptr) return;
    AddTalkToTextBuffer(Buffer, 0, Message, TALK_HINT_MESSAGE, nullptr, 0);
}

// Only the effect of the call matters here; nothing is handed back to the hook's caller.
void CreateGraphicsEngine() { GetCurrentSurface(); }

void OpenAddress(const char* Address) {
    // Without a main frame the request is dropped silently.
    if (MainFrame != nullptr) MainFrame->OpenURL(Address);
}
}  // namespace

void InstallLayerHooks() {
    // The tables are shared objects reached by reference, so each assignment below takes effect at
    // once for every user of the table.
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
    // The caller of this hook must pass a writable, zero-terminated text, because
    // CheckTextForLinks masks in place.
    Session.SanitizeLinks = CheckTextForLinks;
    PrepareGraphicsEngine = CreateGraphicsEngine;
    TStoreHooks& Store = StoreHooks();
    Store.SendOpenShop = SendOpenShop;
    Store.SendBuyShopOffer = SendBuyShopOffer;
    Store.SendTransferCoins = SendTransferCoins;
    TGuiHooks& Gui = GuiHooks();
    Gui.GetBlinkPhase = GetBlinkPhase;
    Gui.SetTooltipText = SetTooltipText;
    Gui.SetHelpContext = SetHelpContext;
    Gui.HelpRectangle = HelpRectangle;
    Gui.SetDefaultCursorKind = SetDefaultCursorKind;
    Gui.CopyTextToClipboard = [](const char* Text, int Length) { SetCheckedClipboardText(Text, Length); };
    TScreenPartHooks& ScreenParts = ScreenPartHooks();
    // The similarly named CreateMapFrame of the screen parts is the function that consults this
    // hook; installing that one here would make it call itself.
    ScreenParts.CreateMapFrame = CreateMapFrameWindow;
    ScreenParts.CreateConsole = CreateConsole;
    ScreenParts.ConsoleMessage = HandleConsoleMessage;
    ScreenParts.ActivateConsoleInput = ActivateConsoleInput;
    ScreenParts.CreateSidePanel = CreateEmptySidePanel;
    ScreenParts.CreateContainerWindow = CreateEmptyContainerWindow;
    TInputRoutingHooks& Input = InputRoutingHooks();
    Input.CreateHelpLensWindow = CreateEmptyHelpLensWindow;
    Input.PlaceHelpLensWindow = PlaceEmptyHelpLensWindow;
    DialogHooks().CreateDialog = DialogFactory::createDialogForGameStep;
    TDialogServices& Dialogs = DialogServices();
    // Reads the global on each call instead of storing the pointer now, so dialogs get the current
    // main window, or null while there is none. The cast to the base class needs the full
    // definition from main_window.h.
    Dialogs.MainWindow = [] { return static_cast<CGUIComponent*>(MainWindow); };
    Dialogs.OpenURL = OpenAddress;
    Dialogs.WebHost = GetOperatorWebHost;
    Dialogs.CloseContentWindow = [](int Identifier) {
        // With no main window there is no content window to close, so the call does nothing.
        if (MainWindow != nullptr) MainWindow->closeContentWindow(Identifier);
    };
    RegisterIgnoreConfigSections();
    RegisterHotkeyConfigSections();
}
