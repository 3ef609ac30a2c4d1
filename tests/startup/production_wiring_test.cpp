// The program's own start-up wiring leaves no member of any hooks struct empty: tests install their own hooks, so
// only this test sees a hook that the program forgets.
#include <cstddef>
#include <fstream>
#include <string>
#include <vector>

#include "app/fixed_column_hooks.h"
#include "app/game_step.h"
#include "app/input_routing.h"
#include "app/npc_trade.h"
#include "app/player_app.h"
#include "app/screen_parts.h"
#include "app/tutorial_hints.h"
#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "chat/hotkeys.h"
#include "chat/ignore_list.h"
#include "chat/premium.h"
#include "chat/store_hooks.h"
#include "chat/talk.h"
#include "dialogs/dialog_factory.h"
#include "foundation/paths.h"
#include "foundation/system_information.h"
#include "graphics/image_provider.h"
#include "gui/gui_hooks.h"
#include "net/session_hooks.h"
#include "platform/large_memory.h"
#include "startup/start_up.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"
#include "world/world_hooks.h"

namespace {
// Installed reads the hook each time it is called, so the table can be built before the hooks are
// cleared or installed and still report their present state.
struct THookMember {
    const char* Name;
    bool (*Installed)();
};

// One row per hooks struct, naming every member; a member added to a struct but not here fails the size check.
struct THookStruct {
    const char* Name;
    // Compared with the number of rows in Members times the size of a function pointer. With
    // 8-byte pointers, three named members make 24 bytes; a fourth in the struct would make it 32
    // and fail the check.
    std::size_t Size;
    // Puts the hooks back to their state before any wiring.
    void (*Clear)();
    std::vector<THookMember> Members;
};

#define HOOK(Accessor, Member)                               \
    {                                                        \
#Member, [] { return Accessor().Member != nullptr; } \
    }

// The accessor is a template argument, not a parameter, so each instance is a function without
// parameters and fits THookStruct::Clear.
template <typename THooks, THooks& (*Accessor)()>
void Clear() {
    // Assigns through the reference that the accessor returns, so the shared hooks themselves are
    // reset and not a copy.
    Accessor() = THooks();
}

// Pairs each struct with its size, its reset function and its named members. The last row stands
// for a lone function pointer instead of a struct: its size is that of one pointer and it names
// one member, so it passes through the same checks as the others.
const std::vector<THookStruct>& HookStructs() {
    // Built on the first call and kept, so the test's two loops walk the same rows.
    static const std::vector<THookStruct> Structs = {
        {"TWorldHooks",
         sizeof(TWorldHooks),
         Clear<TWorldHooks, WorldHooks>,
         {HOOK(WorldHooks, ShowNotice), HOOK(WorldHooks, ShowStatusMessage), HOOK(WorldHooks, PremiumChanged)}},
        {"TSessionHooks",
         sizeof(TSessionHooks),
         Clear<TSessionHooks, SessionHooks>,
         {HOOK(SessionHooks, GameScreenEntered), HOOK(SessionHooks, EnterGameScreen),
          HOOK(SessionHooks, LeaveGameScreen), HOOK(SessionHooks, RunGameStep),
          HOOK(SessionHooks, CharacterNameChanged), HOOK(SessionHooks, SanitizeLinks),
          HOOK(SessionHooks, UnjustPointsChanged),
          HOOK(SessionHooks, ContainerOpened), HOOK(SessionHooks, ContainerClosed), HOOK(SessionHooks, TradeOpened),
          HOOK(SessionHooks, CounterOfferArrived), HOOK(SessionHooks, TradeClosed),
          HOOK(SessionHooks, FightSettingsChanged)}},
        {"TStoreHooks",
         sizeof(TStoreHooks),
         Clear<TStoreHooks, StoreHooks>,
         {HOOK(StoreHooks, SendOpenShop), HOOK(StoreHooks, SendBuyShopOffer), HOOK(StoreHooks, SendTransferCoins)}},
        {"TPremiumHooks",
         sizeof(TPremiumHooks),
         Clear<TPremiumHooks, PremiumHooks>,
         {HOOK(PremiumHooks, MainWindowExists), HOOK(PremiumHooks, BenefitsChanged),
          HOOK(PremiumHooks, StartHighlight), HOOK(PremiumHooks, StopHighlight)}},
        {"TStoreImageHooks",
         sizeof(TStoreImageHooks),
         Clear<TStoreImageHooks, StoreImageHooks>,
         {HOOK(StoreImageHooks, SkinRectangle)}},
        {"TGuiHooks",
         sizeof(TGuiHooks),
         Clear<TGuiHooks, GuiHooks>,
         {HOOK(GuiHooks, GetBlinkPhase), HOOK(GuiHooks, SetTooltipText), HOOK(GuiHooks, SetHelpContext),
          HOOK(GuiHooks, HelpRectangle), HOOK(GuiHooks, SetDefaultCursorKind), HOOK(GuiHooks, CopyTextToClipboard)}},
        {"TScreenPartHooks",
         sizeof(TScreenPartHooks),
         Clear<TScreenPartHooks, ScreenPartHooks>,
         {HOOK(ScreenPartHooks, CreateMapFrame), HOOK(ScreenPartHooks, CreateConsole),
          HOOK(ScreenPartHooks, CreateSidePanel), HOOK(ScreenPartHooks, CreateContainerWindow),
          HOOK(ScreenPartHooks, ConsoleMessage), HOOK(ScreenPartHooks, ActivateConsoleInput)}},
        {"TNPCTradeHooks",
         sizeof(TNPCTradeHooks),
         Clear<TNPCTradeHooks, NPCTradeHooks>,
         {HOOK(NPCTradeHooks, SetWares), HOOK(NPCTradeHooks, SetPlayerGoods), HOOK(NPCTradeHooks, Refresh)}},
        {"TFixedColumnHooks",
         sizeof(TFixedColumnHooks),
         Clear<TFixedColumnHooks, FixedColumnHooks>,
         {HOOK(FixedColumnHooks, StartPremiumHighlight), HOOK(FixedColumnHooks, StopPremiumHighlight),
          HOOK(FixedColumnHooks, StopStoreHighlight), HOOK(FixedColumnHooks, PremiumFeaturesChanged)}},
        {"TDialogHooks", sizeof(TDialogHooks), Clear<TDialogHooks, DialogHooks>, {HOOK(DialogHooks, CreateDialog), HOOK(DialogHooks, ModalWindowRemoved)}},
        {"TInputRoutingHooks",
         sizeof(TInputRoutingHooks),
         Clear<TInputRoutingHooks, InputRoutingHooks>,
         {HOOK(InputRoutingHooks, CreateHelpLensWindow), HOOK(InputRoutingHooks, PlaceHelpLensWindow)}},
        {"TDialogServices",
         sizeof(TDialogServices),
         Clear<TDialogServices, DialogServices>,
         {HOOK(DialogServices, MainWindow), HOOK(DialogServices, OpenURL), HOOK(DialogServices, WebHost),
          HOOK(DialogServices, CloseContentWindow)}},
        {"TTutorialHintHooks",
         sizeof(TTutorialHintHooks),
         Clear<TTutorialHintHooks, TutorialHintHooks>,
         {HOOK(TutorialHintHooks, HighlightQuestLogButton), HOOK(TutorialHintHooks, HighlightChaseButton)}},
        {"system information",
         sizeof(PrepareGraphicsEngine),
         [] { PrepareGraphicsEngine = nullptr; },
         {{"PrepareGraphicsEngine", [] { return PrepareGraphicsEngine != nullptr; }}}},
    };
    return Structs;
}
}  // namespace

TEST(ProductionWiring, InstallsEveryMemberOfEveryHooksStruct) {
    // Hooks that an earlier test installed in the same process would hide one that the program
    // forgets. Everything is therefore emptied first, and whatever is set afterwards comes from
    // InstallLayerHooks.
    for (const THookStruct& Hooks : HookStructs()) Hooks.Clear();
    InstallLayerHooks();
    for (const THookStruct& Hooks : HookStructs()) {
        // Every member is a function pointer.
        EXPECT_EQ(Hooks.Members.size() * sizeof(void (*)()), Hooks.Size)
            << Hooks.Name << " has members that this test does not name";
        // The size check catches a member missing from the table, this loop one missing from the
        // wiring. EXPECT lets the loop go on, so a single run names all unset hooks.
        for (const THookMember& Member : Hooks.Members)
            EXPECT_TRUE(Member.Installed()) << Hooks.Name << "::" << Member.Name << " is left unset";
    }
}

// The lines whose data the chat state owns reach it only when the wiring has registered its sections.
TEST(ProductionWiring, RegistersTheConfigurationSectionsOfTheLayersAbove) {
    TTemporaryFolder Folder;
    // Must come before ReadConfiguration, which is given no path and is to find the file written
    // into this folder.
    InitPaths(Folder.path());
    // Removes sections registered earlier, so that the values read below can only arrive through
    // the registration done by InstallLayerHooks.
    ClearConfigSections();
    InstallLayerHooks();
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // file is read. Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream(Folder.file("Olvek.cfg"), std::ios::binary)
        << "BuddySortmethods = (2,1,0)\r\nBuddyHideOffline = yes\r\nWhite = {\"Anna\"}\r\nIgnore = {\"Carl\"}\r\n"
           "HotkeyPreset = (\"A\",1,\"x\")\r\nHotkey = (2,\"y\")\r\nHotkeyActivePreset = \"A\"\r\n";
    int Version = 0;
    // The checks that follow depend on a successful read, so a failure ends the test here.
    ASSERT_TRUE(ReadConfiguration(Version));
    EXPECT_TRUE(GetWhiteListFlag("Anna"));
    EXPECT_TRUE(GetIgnoreListFlag("Carl"));
    // Index 2 is the last place in the written list (2,1,0).
    EXPECT_EQ(GetBuddyList().getSortMethod(2), BUDDY_SORT_BY_NAME);
    EXPECT_TRUE(GetBuddyList().hidesOffline());
    EXPECT_EQ(GetHotkey("A", 1).Text, "x");
    // The Hotkey line names no preset and its entry is expected under "Default", whereas the
    // HotkeyPreset line carries the name "A" itself.
    EXPECT_EQ(GetHotkey("Default", 2).Text, "y");
    EXPECT_EQ(GetActiveHotkeyPreset(), "A");
    // From here on the test clears what it loaded into the global chat state, so that the names
    // and hotkeys do not reach later tests.
    ExitTalk();
    ClearHotkeys();
    SetDefaultPreferences();  // the registered sections take their defaults too
    // Comes last, because the sections must still be registered when the call above hands out the
    // defaults.
    ClearConfigSections();
}

// Large pages are asked for while the program starts only: a block filled over the session (the sprite cache) must
// then take small pages as it is written, since a fault asking for a large one could stall in the kernel's compaction.
TEST(ProductionWiring, StopsAskingForLargePagesOnceTheFirstFrameIsShown) {
    TShellDriver Driver;
    ASSERT_TRUE(Driver.running());
    // Checked before Run, to show that the request is in force after start-up and is withdrawn
    // only later.
    EXPECT_TRUE(LargePagesAsked());
    // Asked for ahead of Run, so that the main loop finds the request and returns by itself;
    // otherwise the test would wait in Run.
    Driver.closeWindow();
    // Run has to come back with exit code 0 before the flag is looked at again, as the change is
    // expected to happen while it runs.
    EXPECT_EQ(Driver.app().Run(), 0);
    EXPECT_FALSE(LargePagesAsked());
}
