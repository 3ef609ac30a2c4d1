// The main window: the title screen's drawing and buttons, the game screen's layout from the stored side panels,
// the separator drag, the keys and the shell's events.
#include "app/main_window.h"

#include <algorithm>

#include "app/control.h"
#include "app/input_routing.h"
#include "app/npc_trade.h"
#include "appstate/message_records.h"
#include "app/screen_parts.h"
#include "app/separator_bar.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "app/title_window.h"
#include "foundation/web_host.h"
#include "graphics/font.h"
#include "graphics/sprite_file.h"
#include "graphics/window.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "gui/frame_window.h"
#include "gui/key_shortcut.h"
#include "gui/layout.h"
#include "gui/text_button.h"
#include "net/connection_state.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/graphics/read_back.h"
#include "tests/gui/skin_scene.h"
#include "tests/support/startup/shell_driver.h"
#include "world/container_view.h"

namespace {
// Filled by the callbacks that the scene's SetUp installs, so a test can read back what the window
// asked of the frame. Nothing is carried out: no program quits, no mode changes, no address opens.
// Tests assign a fresh value between cases to start counting from zero.
struct TFrameRequests {
    int Quits = 0;
    std::vector<int> ViewModes;
    std::vector<std::string> Addresses;
};
// Global because the callbacks are lambdas without captures and can reach only static storage.
TFrameRequests Frame;

// The result keeps the sibling order, which tests compare as the order from top to bottom. Column
// must not be null, and its children must all be content windows, since the cast is dereferenced
// at once.
std::vector<int> Identifiers(CDialogWindow* Column) {
    std::vector<int> Result;
    for (CGUIComponent* Child = Column->getFirstChild(); Child != nullptr; Child = Child->getNext())
        Result.push_back(dynamic_cast<CGenericContentWindow*>(Child)->getIdentifier());
    return Result;
}

// Empties the queue while reading it, so a second call reports only what was posted in between.
// Nothing handles a message after the pop, so its data is freed here once the type has been noted.
std::vector<int> DrainQueuedTypes() {
    std::vector<int> Types;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Message = Queue.pop();
        Types.push_back(Message.Type);
        Message.freeData();
    }
    return Types;
}

// The title button with this caption, in main-window coordinates.
TRectangle TitleButton(CMainWindow& Window, const char* Caption) {
    // Relies on the button frame being the title window's first child, and on the panel inside it
    // holding text buttons only; neither cast is checked.
    auto* ButtonFrame = static_cast<CGUIFrameWindow*>(Window.getTitleWindow()->getFirstChild());
    const TRectangle Frame = ButtonFrame->getRect(), Panel = ButtonFrame->getWindowRect();
    for (CGUIComponent* Child = ButtonFrame->getWindow()->getFirstChild(); Child; Child = Child->getNext()) {
        auto* Button = static_cast<CGUITextButton*>(Child);
        if (std::string(Button->getText()) != Caption) continue;
        const TRectangle Place = Button->getRect();
        // Each rectangle is relative to its parent, so the offsets of frame, panel and button add
        // up. In an 800 x 600 window the frame stands at (25, 374), and the other two offsets are
        // counted from there.
        return {Frame.x + Panel.x + Place.x, Frame.y + Panel.y + Place.y, Place.width, Place.height};
    }
    // ADD_FAILURE marks the test as failed without leaving the function, which a fatal assertion
    // could not do here because a value is returned. The caller goes on with an empty rectangle.
    ADD_FAILURE() << "no button " << Caption;
    return {};
}
// Presses and releases at the same point, the middle of the target, so the pointer never leaves
// the button between the two. The coordinates are the main window's, as TitleButton returns them.
void Click(CMainWindow& Window, TRectangle Target) {
    const int x = Target.x + Target.width / 2, y = Target.y + Target.height / 2;
    Window.handleLeftButtonDown(x, y, 0);
    Window.handleLeftButtonUp(x, y, 0);
}

// Puts the global state that the main window reads and writes into a known condition before each
// test and takes it back afterwards: preferences, connection and action state, message queue,
// frame callbacks and message sender. The tests build their own windows, because many must set
// preferences first.
class TMainWindowScene : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        InitGUILayout();
        Frame = TFrameRequests();
        FrameCallbacks() = {[] { ++Frame.Quits; }, [](int Mode) { Frame.ViewModes.push_back(Mode); },
                            [](const std::string& Address) { Frame.Addresses.push_back(Address); }, nullptr};
        Preferences.OpenDialogs.clear();
        Preferences.ConsoleHeight = 0;
        Preferences.FullscreenMode = TDisplayMode();
        Preferences.ViewMode = WINDOWED_MODE;
        SetConnectionState(OFFLINE);
        SetActionState(ACTIONSTATE_NONE);
        GetControlMessageQueue().clear();
        // The sender captures the fixture, so TearDown has to remove it before the fixture is
        // destroyed.
        SetClientMessageSender([this](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        // Some tests point MainWindow at a window on their own stack. That window is gone by now,
        // even when a fatal assertion left the test early, so the pointer must not survive into
        // the next test.
        MainWindow = nullptr;
        Preferences.OpenDialogs.clear();
        Preferences.ConsoleHeight = 0;
        SetClientMessageSender(nullptr);
        FrameCallbacks() = TFrameCallbacks();
        SetConnectionState(OFFLINE);
        GetControlMessageQueue().clear();
        ExitFonts();
        SkinScene::TearDown();
    }

    std::vector<std::vector<std::uint8_t>> Sent;
};
}  // namespace

TEST_F(TMainWindowScene, TheTitleKeepsItsPictureAtFiveToFourWithTheLogoAndButtonsInPlace) {
    // The expected picture is the largest 5:4 rectangle that fits, centred. At 1000 x 600 the
    // height decides: 600 * 5 / 4 = 750 wide, with (1000 - 750) / 2 = 125 on the left. At 800 x
    // 800 the width decides: 800 * 4 / 5 = 640 high, with 80 above.
    const struct {
        int Width, Height;
        TRectangle Picture;
    } Cases[] = {
        {1000, 600, {125, 0, 750, 600}},
        {800, 800, {0, 80, 800, 640}},
        {600, 500, {0, 10, 600, 480}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.Width) + "x" + std::to_string(Case.Height));
        CMainWindow Window(Case.Width, Case.Height);
        // Throws away the calls recorded so far, so that the list taken after draw holds that one
        // drawing alone.
        takeCalls();
        Window.draw(SCREEN_SURFACE, 0, 0);
        const std::vector<TDrawCall> Calls = takeCalls();

        const auto Ground = std::find_if(Calls.begin(), Calls.end(), [](const TDrawCall& Call) {
            return Call.Kind == EDrawCall::FILL && Call.Color == TColor{4, 16, 32};
        });
        // Fatal, because the iterator is dereferenced next and also starts the search for the
        // stretched copy.
        ASSERT_NE(Ground, Calls.end());
        EXPECT_EQ(Ground->Target, (TRectangle{0, 0, Case.Width, Case.Height}));
        // The stretched copy of the title's 550 x 440 from the stretch surface comes after the ground.
        const auto Stretch = std::find_if(Ground, Calls.end(), [](const TDrawCall& Call) {
            return Call.Kind == EDrawCall::COPY && Call.Surface == SCREEN_SURFACE && Call.Picture == 0;
        });
        ASSERT_NE(Stretch, Calls.end());
        EXPECT_EQ(Stretch->Target, Case.Picture);
        EXPECT_EQ(std::make_pair(Stretch->SourceX, Stretch->SourceY), std::make_pair(0, 0));

        // The logo is drawn in several tiles, so its corner is the smallest x and y among them.
        // Starting from the window's size makes the comparison fail if no logo tile was drawn at
        // all.
        int LogoLeft = Case.Width, LogoTop = Case.Height;
        for (const TDrawCall& Call : Calls)
            if (Call.Picture == 2 && Call.Surface == SCREEN_SURFACE) {
                LogoLeft = std::min(LogoLeft, Call.Target.x);
                LogoTop = std::min(LogoTop, Call.Target.y);
            }
        EXPECT_EQ(std::make_pair(LogoLeft, LogoTop), std::make_pair(Case.Width - 216, 15));

        const TRectangle ButtonFrame = Window.getTitleWindow()->getFirstChild()->getRect();
        EXPECT_EQ(std::make_pair(ButtonFrame.x, ButtonFrame.y), std::make_pair(25, Case.Height - 226));
    }
    // Each button fills the width of the 86 x 170 panel, the highlighted "Get Premium" too.
    CMainWindow Window(800, 600);
    auto* ButtonFrame = static_cast<CGUIFrameWindow*>(Window.getTitleWindow()->getFirstChild());
    EXPECT_EQ(ButtonFrame->getWindow()->getWidth(), 86);
    for (CGUIComponent* Button = ButtonFrame->getWindow()->getFirstChild(); Button; Button = Button->getNext()) {
        SCOPED_TRACE(static_cast<CGUITextButton*>(Button)->getText());
        EXPECT_EQ(Button->getRect().x, 0);
        EXPECT_EQ(Button->getWidth(), 86);
    }
}

TEST_F(TMainWindowScene, TheForgedTitlePicturesFitTheTitleScreen) {
    // The title copies 550 x 440 from picture 1; the logo, 216 pixels from the right edge, draws within 200.
    const TPicture& Title = GetPicture(1);
    EXPECT_GE(Title.TilesX * TILE_SIZE, 550);
    EXPECT_GE(Title.TilesY * TILE_SIZE, 440);
    const TPicture& Logo = GetPicture(2);
    std::uint8_t Tile[RGBA_TILE_BYTES];
    int InkBeyond = 0, Ink = 0;
    for (int TileY = 0; TileY < Logo.TilesY; ++TileY)
        for (int TileX = 0; TileX < Logo.TilesX; ++TileX) {
            ReadPictureTile(2, TileX, TileY, Tile, true);
            for (int Pixel = 0; Pixel < TILE_PIXELS; ++Pixel) {
                // The fourth byte of a pixel is its alpha; fully transparent pixels do not count
                // as part of the logo.
                if (Tile[4 * Pixel + 3] == 0) continue;
                ++Ink;
                // The pixel's column in the whole picture: the tiles to its left plus its place
                // within the tile's row. Column 199 is the last one allowed.
                if (TileX * TILE_SIZE + Pixel % TILE_SIZE >= 200) ++InkBeyond;
            }
        }
    // Without this an entirely transparent logo would pass the check that no ink lies beyond the
    // limit.
    EXPECT_GT(Ink, 0);
    EXPECT_EQ(InkBeyond, 0);
}

TEST_F(TMainWindowScene, EveryTitleButtonFirstDropsAHalfLoginThenDoesItsOwnThing) {
    const struct {
        const char* Caption;
        std::vector<int> Messages;
        std::vector<std::string> Addresses;
        int Quits;
    } Cases[] = {
        {"Enter Game", {ENTER_GAME}, {}, 0},
        {"Options", {OPTIONS}, {}, 0},
        {"Info", {INFO}, {}, 0},
        {"Get Premium", {OPEN_URL}, {}, 0},
        {"Access Account", {}, {"https://" + std::string(GetOperatorWebHost()) + "/account/?page=manage"}, 0},
        {"Exit Game", {}, {}, 1},
    };
    CMainWindow Window(800, 600);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        Frame = TFrameRequests();
        // Set again before each click, so that OFFLINE afterwards proves that this button dropped
        // the connection, not an earlier one.
        SetConnectionState(CONNECTING_ADMIN);
        Click(Window, TitleButton(Window, Case.Caption));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        // Draining also leaves the queue empty for the next case.
        EXPECT_EQ(DrainQueuedTypes(), Case.Messages);
        EXPECT_EQ(Frame.Addresses, Case.Addresses);
        EXPECT_EQ(Frame.Quits, Case.Quits);
    }
    // The payment page goes through the game step as an address it opens.
    Click(Window, TitleButton(Window, "Get Premium"));
    // Peeking leaves the message in the queue, so the reference and its address stay usable below;
    // TearDown clears the queue.
    const CMessageQueue::TMessageData& Message = PeekControlMessage();
    EXPECT_EQ(std::string(Message.Data1.pointer<char>()).rfind("https://" + std::string(GetOperatorWebHost()) + "/", 0),
              0u);
}

TEST_F(TMainWindowScene, TheStoredSidePanelsBuildTheColumnsAndAreStoredBack) {
    // Kinds 1 and 2 are the full and the small inventory and share one place, so {1, 2, 1, 3, 3}
    // yields only the 1. Missing fixed kinds are added in the default order 3, 4, 1, 5: there 4
    // and 5 are missing, which gives {4, 5, 1, 3}. StoredBack is the fixed column followed by the
    // free one.
    const struct {
        std::vector<int> Stored;
        std::vector<int> Fixed, Free, StoredBack;
    } Cases[] = {
        {{}, {3, 4, 1, 5}, {}, {3, 4, 1, 5}},
        {{5, 2, 3, 4}, {5, 2, 3, 4}, {}, {5, 2, 3, 4}},
        // Free windows come back in stored order but trade, NPC trade, premium and containers; missing fixed
        // kinds go on top.
        {{6, 3, 8, 7, 10, 12, 9, 13, 70}, {4, 1, 5, 3}, {6, 7, 9, 13}, {4, 1, 5, 3, 6, 7, 9, 13}},
        // A kind named twice is built once.
        {{1, 2, 1, 3, 3}, {4, 5, 1, 3}, {}, {4, 5, 1, 3}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(::testing::PrintToString(Case.Stored));
        // Must be set before the switch to game mode, which builds the columns from it. Leaving
        // game mode writes the list anew, so each case sets it again.
        Preferences.OpenDialogs = Case.Stored;
        CMainWindow Window(1000, 1200);  // room for every free window
        Window.setGameMode(true);
        EXPECT_EQ(Identifiers(Window.getFixedColumn()), Case.Fixed);
        EXPECT_EQ(Identifiers(Window.getFreeColumn()), Case.Free);
        Window.setGameMode(false);
        EXPECT_EQ(Preferences.OpenDialogs, Case.StoredBack);
        EXPECT_EQ(Window.getFixedColumn(), nullptr);
        EXPECT_NE(Window.getTitleWindow(), nullptr);
    }
}

TEST_F(TMainWindowScene, TheConsoleKeepsItsHeightAndTheMapItsMinimum) {
    Preferences.ConsoleHeight = 200;
    CMainWindow Window(1000, 700);
    MainWindow = &Window;  // the separator lays out the main window
    Window.setGameMode(true);
    // The side columns are 176 wide and the map, separator and console share the remaining 824.
    // Their heights fill the window: 495 + 5 + 200 = 700.
    const int Map = 1000 - 176;
    EXPECT_EQ(Window.getMapFrame()->getRect(), (TRectangle{0, 0, Map, 700 - 5 - 200}));
    EXPECT_EQ(Window.getSeparatorBar()->getRect(), (TRectangle{0, 495, Map, 5}));
    EXPECT_EQ(Window.getConsole()->getRect(), (TRectangle{0, 500, Map, 200}));
    const TRectangle Fixed = Window.getFixedColumn()->getParent()->getRect();
    EXPECT_EQ(std::make_pair(Fixed.x, Fixed.y), std::make_pair(Map, 0));
    // The free column starts where the fixed panel ends and takes the rest of the height, so its
    // place depends on what the fixed panel contains.
    EXPECT_EQ(Window.getFreeColumn()->getRect(), (TRectangle{Map, Fixed.height, 176, 700 - Fixed.height}));

    // A smaller window keeps the console's height while the map has room.
    Window.setSize(1000, 500);
    EXPECT_EQ(Window.getConsole()->getHeight(), 200);
    EXPECT_EQ(Window.getMapFrame()->getHeight(), 295);

    // Dragging the separator: up makes the console taller until the map is at its minimum, down never below the
    // console's minimum.
    const struct {
        int Move;  // pointer movement from the grab point, negative upwards
        int Console;
    } Drags[] = {{-50, 250}, {-400, 500 - 5 - MAP_FRAME_MINIMUM_HEIGHT}, {600, CONSOLE_MINIMUM_HEIGHT}};
    // The drags build on each other. From a console of 200, moving up 50 gives 250; moving up
    // another 400 would ask for 650 and stops where the map reaches its minimum; moving down 600
    // stops at the console's minimum.
    for (const auto& Drag : Drags) {
        SCOPED_TRACE(Drag.Move);
        // Two pixels into the bar, which is 5 high. It is read again for each drag because the
        // previous one moved the bar.
        const int GrabY = Window.getSeparatorBar()->getRect().y + 2;
        Window.handleLeftButtonDown(100, GrabY, 0);
        Window.handleMouseMove(100, GrabY + Drag.Move);
        // The resize cursor has to stay for the whole drag, even when the pointer has gone far
        // beyond the place where the bar can follow.
        EXPECT_EQ(GetDefaultCursorKind(), CURSOR_RESIZE_NORTH_SOUTH);
        Window.handleLeftButtonUp(100, GrabY + Drag.Move, 0);
        EXPECT_EQ(Window.getConsole()->getHeight(), Drag.Console);
        // Whatever the drag asked for, map, separator and console must still fill the window's 500
        // pixels without gap or overlap.
        EXPECT_EQ(Window.getMapFrame()->getHeight() + 5 + Window.getConsole()->getHeight(), 500);
        EXPECT_EQ(Window.getSeparatorBar()->getRect().y, Window.getMapFrame()->getHeight());
    }
    // A release without a press on the bar does nothing.
    Window.getSeparatorBar()->handleMouseMove(0, -30);
    // Move and release go straight to the bar, with no press before them. The move by -30 must not
    // be remembered as a drag that the release then applies.
    EXPECT_TRUE(Window.getSeparatorBar()->handleLeftButtonUp(0, 0, 0));
    EXPECT_EQ(Window.getConsole()->getHeight(), CONSOLE_MINIMUM_HEIGHT);
    MainWindow = nullptr;
}

// A map frame that keeps the map at 15:11 within a border of 5, as the map view's does, takes less height than it is
// given and leaves the rest to the console. That rest is not the console's own: a smaller window gives it back to
// the map.
TEST_F(TMainWindowScene, AfterALargeWindowASmallOneGivesTheMapWhatTheMapFrameLeftOver) {
    class CProportionalMapFrame : public CGUIComposite {
    public:
        int getMinimumHeight() override { return MAP_FRAME_MINIMUM_HEIGHT; }
        void setSize(int _Width, int _Height) override {
            // The map is limited by the width or by the height, whichever allows less. Given 424 x
            // 359, the width allows 414 and the height 349 * 15 / 11 = 475, so the map is 414 wide
            // and the frame 414 * 11 / 15 + 10 = 313 high.
            const int MapWidth = std::min(_Width - 10, (_Height - 10) * 15 / 11);
            CGUIComposite::setSize(_Width, MapWidth * 11 / 15 + 10);
        }
    };
    // The hooks are global, so the installed ones are kept and put back at the end; otherwise
    // later tests would get this map frame.
    const TScreenPartHooks Installed = ScreenPartHooks();
    ScreenPartHooks().CreateMapFrame = []() -> CGUIComposite* { return new CProportionalMapFrame(); };
    CMainWindow Window(1000, 1000);
    Window.setGameMode(true);
    const int LargeConsole = Window.getConsole()->getHeight();
    // At 1000 wide the frame gets 824, so the map is at most 814 x 596 and the frame 606 high. The
    // console is left with at least 1000 - 5 - 606 = 389, though no height was stored for it.
    EXPECT_GT(LargeConsole, CONSOLE_MINIMUM_HEIGHT);

    // The map asks for 500 - 5 - 136 = 359; 414 pixels wide at 15:11 it takes 303 and its border 10.
    Window.setSize(600, 500);
    EXPECT_EQ(Window.getMapFrame()->getHeight(), 313);
    EXPECT_EQ(Window.getConsole()->getHeight(), 500 - 5 - 313);

    // Growing back has to give the first height again, which shows that the leftover at the small
    // size was not kept as the console's wish.
    Window.setSize(1000, 1000);
    EXPECT_EQ(Window.getConsole()->getHeight(), LargeConsole);
    ScreenPartHooks() = Installed;
}

TEST_F(TMainWindowScene, AWindowTooLowForTheStoredConsoleGivesTheConsoleItsMinimum) {
    // In a window 500 high a console of 400 would leave the map 500 - 5 - 400 = 95. The console
    // then falls to its minimum, not merely to the height at which the map just fits.
    Preferences.ConsoleHeight = 400;
    CMainWindow Window(800, 500);
    Window.setGameMode(true);
    EXPECT_EQ(Window.getConsole()->getHeight(), CONSOLE_MINIMUM_HEIGHT);
    EXPECT_EQ(Window.getMapFrame()->getHeight(), 500 - 5 - CONSOLE_MINIMUM_HEIGHT);
}

TEST_F(TMainWindowScene, KeysWalkAndTurnOnlyInARunningGame) {
    CMainWindow Window(800, 600);
    Window.setGameMode(true);
    // GAME_RECEIVED is included because the game's data being there is not enough; keys must stay
    // without effect until GAME_RUNNING.
    for (EConnectionState State : {OFFLINE, CONNECTED_GAME, GAME_RECEIVED}) {
        SetConnectionState(State);
        for (int Key : {int(KEY_RIGHT), KEY_CTRL | KEY_RIGHT, KEY_CTRL | KEY_UP, int('a')}) Window.handleKey(Key);
    }
    EXPECT_TRUE(Sent.empty());
    SetConnectionState(GAME_RUNNING);
    for (int Key :
         std::initializer_list<int>{KEY_CTRL | KEY_UP, KEY_CTRL | KEY_RIGHT, KEY_CTRL | KEY_DOWN, KEY_CTRL | KEY_LEFT})
        Window.handleKey(Key);
    // Each turn is a message of a single byte, 111 to 114 for up, right, down and left, in the
    // order the keys were pressed.
    EXPECT_EQ(Sent, (std::vector<std::vector<std::uint8_t>>{{111}, {112}, {113}, {114}}));
}

TEST_F(TMainWindowScene, FullScreenTogglesFromTheConfiguredModeInBothScreens) {
    // A configured mode of 0 x 0 means that there is nothing to switch to, so no request is made.
    // The 640 x 480 mode is replaced by 600 x 500 while its last two fields stay as they were.
    const struct {
        TDisplayMode Configured;
        int ViewMode;
        std::vector<int> Requested;
        TDisplayMode After;
    } Cases[] = {
        {{0, 0, 32, 60}, WINDOWED_MODE, {}, {0, 0, 32, 60}},
        {{1024, 768, 32, 60}, WINDOWED_MODE, {FULLSCREEN_MODE}, {1024, 768, 32, 60}},
        {{1024, 768, 32, 60}, FULLSCREEN_MODE, {WINDOWED_MODE}, {1024, 768, 32, 60}},
        {{640, 480, 16, 75}, WINDOWED_MODE, {FULLSCREEN_MODE}, {600, 500, 16, 75}},
    };
    for (bool Game : {false, true}) {
        CMainWindow Window(800, 600);
        Window.setGameMode(Game);
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::to_string(Game) + " " + std::to_string(Case.Configured.Width));
            Frame = TFrameRequests();
            // Every case starts from the same size, so the width of 600 checked after the last one
            // has to come from the shortcut.
            Window.setSize(800, 600);
            Preferences.FullscreenMode = Case.Configured;
            Preferences.ViewMode = Case.ViewMode;
            EXPECT_TRUE(HandleKeyShortcut(0x466));  // Ctrl+f folds to Ctrl+F
            EXPECT_EQ(Frame.ViewModes, Case.Requested);
            EXPECT_EQ(Preferences.FullscreenMode, Case.After);
            if (Case.Configured.Width == 640) {
                EXPECT_EQ(MainWindowWidth, 600);
            }
            // The callback only records the request and the view mode has not changed, so the
            // second shortcut starts from the same mode and must ask for the same one again.
            Frame = TFrameRequests();
            EXPECT_TRUE(HandleKeyShortcut(0x80D));  // Alt+Enter
            EXPECT_EQ(Frame.ViewModes, Case.Requested);
        }
    }
}

TEST_F(TMainWindowScene, GameShortcutsExistOnlyOnTheGameScreen) {
    CMainWindow Window(1000, 700);
    // On the title screen the shortcut is not handled at all, which the return value reports.
    EXPECT_FALSE(HandleKeyShortcut(0x453));
    Window.setGameMode(true);
    // Ctrl+S toggles the skills window; opened again it goes to the bottom of the free column.
    Window.openContentWindow(BATTLE_WINDOW);
    EXPECT_TRUE(HandleKeyShortcut(0x453));
    EXPECT_EQ(Identifiers(Window.getFreeColumn()), (std::vector<int>{7, 6}));
    // Event 14 toggles the same window as the shortcut: the first call closes it, the second opens
    // it again at the bottom.
    Window.handleEvent(14);
    Window.handleEvent(14);
    EXPECT_EQ(Identifiers(Window.getFreeColumn()), (std::vector<int>{7, 6}));
    EXPECT_TRUE(HandleKeyShortcut(0x453));
    EXPECT_EQ(Identifiers(Window.getFreeColumn()), (std::vector<int>{7}));
    Window.setGameMode(false);
    EXPECT_FALSE(HandleKeyShortcut(0x453));
    // Back on the title screen the fixed column no longer exists, so the premium window must not
    // be opened there; the call has to fail its own check.
    EXPECT_FAILS_WITH(Window.openPremiumWindow(), "FixedDialogWindow != NULL");
}

TEST_F(TMainWindowScene, TheInventorySwapsInPlaceAndAnAutomaticSwapIsStoredAsTheFullOne) {
    CMainWindow Window(1000, 700);
    Window.setGameMode(true);
    const int FullHeight = Window.getFixedColumn()->getParent()->getHeight();
    // Event 23 is the user's choice of the small inventory, kind 2, which takes the place of kind
    // 1 in the column; event 24 brings the full one back. The free column follows the fixed
    // panel's new lower edge.
    Window.handleEvent(23);
    EXPECT_EQ(Identifiers(Window.getFixedColumn()), (std::vector<int>{3, 4, 2, 5}));
    EXPECT_LT(Window.getFixedColumn()->getParent()->getHeight(), FullHeight);
    EXPECT_EQ(Window.getFreeColumn()->getRect().y, Window.getFixedColumn()->getParent()->getHeight());
    // Chosen by the user, the small inventory stays when a trade ends.
    Window.restoreInventoryAfterTrade();
    EXPECT_FALSE(Window.isBigInventoryShown());
    Window.handleEvent(24);
    EXPECT_TRUE(Window.isBigInventoryShown());
    EXPECT_EQ(Window.getFixedColumn()->getParent()->getHeight(), FullHeight);

    // The argument true marks the swap as automatic. Leaving the game then stores kind 1 although
    // kind 2 is shown, so a trade cannot change the user's stored choice.
    Window.minimizeInventory(true);
    Window.setGameMode(false);
    EXPECT_EQ(Preferences.OpenDialogs, (std::vector<int>{3, 4, 1, 5}));
    Window.setGameMode(true);
    // The same swap as above, now ended by the trade: an automatic one is undone, while the one
    // chosen through event 23 stayed.
    Window.minimizeInventory(true);
    Window.restoreInventoryAfterTrade();
    EXPECT_TRUE(Window.isBigInventoryShown());
}

TEST_F(TMainWindowScene, ShellEventsPostTheirMessages) {
    const struct {
        int Event;
        EConnectionState State;
        std::vector<int> Messages;
    } Cases[] = {
        {8, GAME_RUNNING, {OPTIONS}},
        {39, GAME_RUNNING, {QUEST_LOG}},
        {44, GAME_RUNNING, {OPEN_PREMIUM_PANEL}},
        {507, GAME_RUNNING, {CONFIRM_EXIT}},
        {509, GAME_RUNNING, {SELECT_CHARACTER}},
        {701, GAME_RUNNING, {HELP}},
        {702, GAME_RUNNING, {START_HELP_LENS}},
        {29, CONNECTED_GAME, {CHARACTER_LIST_WAIT, SELECT_CHARACTER}},
        {29, CONNECTING_ADMIN, {}},
        {999, GAME_RUNNING, {}},
    };
    // Hides the fixture's member of the same name. The sender set below refers to this local, so
    // it is removed again before the test ends.
    std::vector<std::vector<std::uint8_t>> Sent;
    SetClientMessageSender([&Sent](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
    CMainWindow Window(800, 600);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Event);
        SetConnectionState(Case.State);
        // Starting from another action state makes the reset to ACTIONSTATE_NONE by events 29 and
        // 702 visible.
        SetActionState(ACTIONSTATE_DIALOG);
        Window.handleEvent(Case.Event);
        EXPECT_EQ(DrainQueuedTypes(), Case.Messages);
        // Event 29 goes offline from both states listed, but only from CONNECTED_GAME does it also
        // post the two messages that lead back to the character list.
        if (Case.Event == 29) {
            EXPECT_EQ(GetConnectionState(), OFFLINE);
        }
        if (Case.Event == 29 || Case.Event == 702) {
            EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
        }
    }
    Window.handleEvent(7);
    // Frame is not reset between the cases, so a count of one also shows that none of the events
    // before asked to quit.
    EXPECT_EQ(Frame.Quits, 1);
    SetClientMessageSender(nullptr);
    // A global that outlives the test; it is cleared so that no later test finds a quest log
    // request still pending.
    QuestLogRequestPending = false;
    // One message over all cases: only the quest log event sends anything to the server, the
    // single byte 240.
    EXPECT_EQ(Sent, (std::vector<std::vector<std::uint8_t>>{{240}})) << "the quest log is asked for";
}

// Runs the whole program through the shell driver instead of the scene's recorded drawing, so it
// checks real pixels and real input. Each engine and size needs a driver of its own, because every
// run finishes by ending the program.
TEST(TTitleScreen, EachEngineShowsTheTitleAndExitGameEndsTheProgram) {
    constexpr TColor GROUND{4, 16, 32};
    // Allows three steps per colour channel, so that slight differences between the engines'
    // results still count as the same colour.
    auto Near = [](TColor A, TColor B) {
        return std::abs(A.R - B.R) <= 3 && std::abs(A.G - B.G) <= 3 && std::abs(A.B - B.B) <= 3;
    };
    for (int Engine = 0; Engine <= 2; ++Engine)
        for (const auto& Size : {std::pair{800, 600}, std::pair{1000, 600}}) {
            const int Width = Size.first, Height = Size.second;
            TShellDriver Driver("gamemaster engine " + std::to_string(Engine));
            ASSERT_TRUE(Driver.running());
            // The runs under the offscreen driver and under Xvfb keep their screenshots apart.
            const std::string Name = "title_engine_" + std::to_string(Engine) + "_" + std::to_string(Width) + "_" +
                                     SDL_GetCurrentVideoDriver();
            SCOPED_TRACE(Name);
            Driver.resizeWindow(Width, Height);
            ASSERT_TRUE(Driver.runPasses(3));
            ASSERT_NE(MainWindow, nullptr);
            // The engine's surfaces and the main window follow the new client size.
            DrawFrame(true);
            MainWindow->setSize(Width, Height);
            CSurface* Screen = GetCurrentSurface();
            ComposeFrame();
            MainWindow->draw(SCREEN_SURFACE, 0, 0);
            // Read before presentFrame, since the contents of the drawing buffer are not
            // guaranteed once it has been presented.
            const std::vector<TColor> Pixels = Screen->readPixels(SCREEN_SURFACE, {0, 0, Width, Height});
            ASSERT_TRUE(SaveScreenReadBack(*Screen, Width, Height, TShellDriver::screenshotPath(Name).c_str()));
            Screen->presentFrame();
            // The pixels lie row by row from the top left, so x and y must stay inside the
            // window's size.
            auto At = [&](int x, int y) { return Pixels[y * Width + x]; };
            // The offscreen driver's GL drawable keeps the size the window was made with; the run of this test
            // under Xvfb sees OpenGL at every size.
            const bool DrawableFixed =
                Engine == ENGINE_OPENGL && std::string(SDL_GetCurrentVideoDriver()) == "offscreen";

            // The picture is 750 wide at a height of 600. At 1000 x 600 it covers x from 125 to
            // 875, so x = 60 shows the ground; at 800 x 600 it covers 25 to 775, so the same point
            // lies on the picture.
            if (!DrawableFixed) {
                // The bars left and right of a wide window, none on a 4:3 one; the picture between them.
                EXPECT_EQ(Near(At(60, 300), GROUND), Width == 1000);
                EXPECT_FALSE(Near(At(Width / 2, 200), GROUND));
                int Gold = 0;  // the logo's letters
                // Searches the area where the logo stands, from 15 down and 216 in from the right
                // edge, 200 wide. Counting strong red and green with little blue avoids depending
                // on exact pixels.
                for (int y = 15; y < 79; ++y)
                    for (int x = Width - 216; x < Width - 16; ++x)
                        if (At(x, y).R > 200 && At(x, y).G > 150 && At(x, y).B < 120) ++Gold;
                EXPECT_GT(Gold, 100);
                // The button frame's panel at (25, H - 226).
                EXPECT_FALSE(Near(At(30, Height - 220), At(Width / 2, Height - 220)));
            }

            // "Info" opens the about box as the modal window; Escape closes it.
            const TRectangle Info = TitleButton(*MainWindow, "Info");
            Driver.click(SDL_BUTTON_LEFT, Info.x + Info.width / 2, Info.y + Info.height / 2);
            ASSERT_TRUE(Driver.runPasses(3));
            EXPECT_NE(ModalWindow, nullptr);
            EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
            EXPECT_TRUE(Driver.screenshot(Name + "_about"));
            Driver.pressKey(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(Driver.runPasses(3));
            EXPECT_EQ(ModalWindow, nullptr);

            // A player's click, through the frame and the input routing.
            const TRectangle Exit = TitleButton(*MainWindow, "Exit Game");
            Driver.click(SDL_BUTTON_LEFT, Exit.x + Exit.width / 2, Exit.y + Exit.height / 2);
            // The passes return false because the click ended the program within the five allowed.
            EXPECT_FALSE(Driver.runPasses(5));
            EXPECT_FALSE(Driver.running());
        }
}

TEST_F(TMainWindowScene, ContainerWindowsFollowTheirViewsAndAreNeverStored) {
    CMainWindow Window(1000, 900);
    Window.setGameMode(true);
    TContainerViewManager& Views = *TContainerViewManager::getInstance();
    // A container window shows an existing view, so the view has to be opened first. Number 4 has
    // none, and opening its window fails.
    Views.openContainerView(3, TObject(100), "bag", false, true, false, 20, 4, 0);
    EXPECT_FAILS_WITH(Window.openContainerWindow(4), "ContainerView != NULL");
    Window.openContainerWindow(3);
    Window.openContainerWindow(3);  // a refresh, not a second window
    Window.openContentWindow(BATTLE_WINDOW);
    // A container window's identifier is CONTAINER_WINDOW plus the container's number, which lets
    // several be open at once and be told apart.
    EXPECT_EQ(Identifiers(Window.getFreeColumn()), (std::vector<int>{CONTAINER_WINDOW + 3, BATTLE_WINDOW}));
    Window.saveContentWindows();
    EXPECT_EQ(Preferences.OpenDialogs, (std::vector<int>{3, 4, 1, 5, BATTLE_WINDOW}));
    Window.closeContainerWindow(3);
    EXPECT_EQ(Identifiers(Window.getFreeColumn()), (std::vector<int>{BATTLE_WINDOW}));
    // The view manager is a singleton and outlives the test, so the view must not be left in it
    // for later tests.
    Views.m_ContainerViews.clear();
}

// The merchant's window: a column without room for it makes the full inventory give way, and the close gives the
// room back.
TEST_F(TMainWindowScene, TheNPCTradeWindowBorrowsTheInventorysRoomAndGivesItBack) {
    CMainWindow Window(1000, 520);
    // The trade message handler is not given a window, so it has to find this one through
    // MainWindow; TearDown clears the pointer.
    MainWindow = &Window;
    Window.setGameMode(true);
    ASSERT_TRUE(Window.isBigInventoryShown());
    // Static because the hook below captures nothing. It is set to zero separately, since the
    // initializer runs only once even if the test is repeated.
    static int Wares = 0;
    Wares = 0;
    // Stands in for the window's own taking of the wares. Whoever receives the array owns it, so
    // it is deleted here.
    NPCTradeHooks().SetWares = [](CGUIContentBody*, int Count, TNPCTradeWare* Array) {
        delete[] Array;
        Wares = Count;
    };
    CMessageQueue::TMessageData Offer{NPC_OFFER, 2, new TNPCTradeWare[2]};
    // True means that the array now belongs to the window, so the message's data must not be freed
    // by the caller as well.
    EXPECT_TRUE(HandleNPCTradeMessage(Offer));  // the window took the wares
    NPCTradeHooks() = TNPCTradeHooks();
    EXPECT_EQ(Wares, 2);
    EXPECT_TRUE(Window.getFreeColumn()->hasContentWindow(NPC_TRADE_WINDOW));
    EXPECT_FALSE(Window.isBigInventoryShown());

    CMessageQueue::TMessageData Close{CLOSE_NPC_TRADE, 0, 0};
    // False this time: the close message carries nothing that could be taken over.
    EXPECT_FALSE(HandleNPCTradeMessage(Close));
    EXPECT_FALSE(Window.getFreeColumn()->hasContentWindow(NPC_TRADE_WINDOW));
    // The full inventory returns because the opening trade window, not the user, had swapped it.
    EXPECT_TRUE(Window.isBigInventoryShown());
}
