/*
 * Drives the demo-world tests' client through a real login against a test server that each test
 * starts for itself. Starting the pair comes first, since the later steps post messages, press
 * keys and run passes through Driver; then the login, the choice of the character and the wait for
 * the world follow. Steps hand work to the client and wait, up to a limit, until its global state
 * shows the result. An ASSERT inside a step ends only that step, so callers check HasFatalFailure
 * before going on.
 */
#include "tests/support/app/demo_session.h"

#include <SDL.h>

#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "gui/composite.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/dialog_texts.h"
#include "world/creature.h"
#include "world/map.h"

// The client goes before the server it talks to. Both resets do nothing on an empty pointer, so a
// test that was skipped or failed before the start is torn down the same way.
void TDemoSession::TearDown() {
    Driver.reset();
    Server.reset();
    // The endpoints outlive the test object, so they are emptied here; otherwise the next client
    // could be pointed at the port of a server that is gone.
    SetLoginEndpointsForTests({});
    TAccountManager::getInstance().setPassword("");
}

// The order matters: the port is known only once the server exists, and the endpoint is set before
// the client starts.
void TDemoSession::startServerAndClient(const std::vector<std::string>& Options, const std::string& CommandLine) {
    Server = std::make_unique<TTestServer>(Options);
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = Server->loginPort();
    SetLoginEndpointsForTests({Endpoint});
    Driver = std::make_unique<TShellDriver>(CommandLine);
    ASSERT_TRUE(Driver->running());
}

void TDemoSession::logInAsTester() {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    // The message is only posted; the passes that waitUntil runs let the client take it up.
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
}

void TDemoSession::enterWorldAsAldric() {
    logInAsTester();
    ASSERT_FALSE(HasFatalFailure());
    // Return is pressed without choosing a line, so the character wanted has to be the first of
    // the list.
    ASSERT_EQ(TAccountManager::getInstance().getCharacters().front().Name, "Aldric");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            // A running connection alone is not enough: the player's own creature must be there
            // and the map centre set, as walkTo and others read them straight away.
            int x = 0, y = 0, z = 0;
            GetMapCenter(x, y, z);
            return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr && x != 0;
        },
        PASS_LIMIT));
}

void TDemoSession::enterWorldOnEngine(int Engine, const std::vector<std::string>& Options) {
    startServerAndClient(Options, "engine " + std::to_string(Engine));
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
}

void TDemoSession::shoot(const std::string& Name) {
    // Two passes let changes made just before the call reach the picture.
    ASSERT_TRUE(Driver->runPasses(2));
    EXPECT_TRUE(Driver->screenshot(Name));
}

void TDemoSession::closeDialog() {
    Driver->pressKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
}

::testing::AssertionResult TDemoSession::dialogInsideTheWindow() {
    if (ModalWindow == nullptr) return ::testing::AssertionFailure() << "no dialog open";
    if (MainWindow == nullptr) return ::testing::AssertionFailure() << "no main window";
    const int Width = MainWindow->getWidth(), Height = MainWindow->getHeight();
    const TRectangle Frame = ModalWindow->getRect();
    const auto Outside = [](const TRectangle& Part, int W, int H) {
        return Part.x < 0 || Part.y < 0 || Part.right() > W || Part.bottom() > H;
    };
    const auto Show = [](const TRectangle& R) {
        return std::to_string(R.x) + ", " + std::to_string(R.y) + ", " + std::to_string(R.width) + " x " +
               std::to_string(R.height);
    };
    if (Outside(Frame, Width, Height))
        return ::testing::AssertionFailure()
               << "the dialog at " << Show(Frame) << " in a window of " << Width << " x " << Height;
    // Every part of the frame inside it, and every part of the body, at any depth, above the separator line over the
    // buttons: a body cut by the window cuts what it holds too.
    constexpr int BUTTON_ROW = 40;  // the separator line's distance from the frame's bottom
    // In the frame's own coordinates: a frame 300 high leaves the body's contents the rows down to
    // 260.
    const TRectangle AboveTheButtons{0, 0, Frame.width, Frame.height - BUTTON_ROW};
    struct TPart {
        CGUIComponent* Part;
        TRectangle Holder;  // the place in the frame of the part that holds it
        bool InBody;
    };
    // A stack in place of recursion. Each entry carries its holder's place in the frame, so
    // offsets add up on the way down: a part at (10, 20) in a body at (18, 32) is checked at (28,
    // 52).
    std::vector<TPart> Parts;
    for (CGUIComponent* Part = ModalWindow->getFirstChild(); Part != nullptr; Part = Part->getNext())
        Parts.push_back({Part, {0, 0, Frame.width, Frame.height}, false});
    while (!Parts.empty()) {
        const TPart Next = Parts.back();
        Parts.pop_back();
        const TRectangle Place = Next.Part->getRect();
        const TRectangle InFrame{Next.Holder.x + Place.x, Next.Holder.y + Place.y, Place.width, Place.height};
        const TRectangle Limit = Next.InBody ? AboveTheButtons : TRectangle{0, 0, Frame.width, Frame.height};
        // A part without width or height shows nothing and passes, but its children are still
        // visited.
        if (Place.width > 0 && Place.height > 0 && Outside(InFrame, Limit.width, Limit.height))
            return ::testing::AssertionFailure() << "a part at " << Show(InFrame) << " of a dialog of " << Show(Frame);
        // The frame lays its body at (18, 32); the other windows in the modal window's place have no such part.
        const bool Body = Next.InBody || (Next.Holder.x == 0 && Next.Holder.y == 0 && Place.x == 18 && Place.y == 32);
        // The body itself is held to the whole frame; its children get the tighter limit, and
        // everything below them inherits it.
        if (auto* Composite = dynamic_cast<CGUIComposite*>(Next.Part))
            for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
                Parts.push_back({Child, InFrame, Body});
    }
    return ::testing::AssertionSuccess();
}

void TDemoSession::dragAndResizeTheDialog() {
    const auto DragIntoTheCorners = [this] {
        const int Width = MainWindow->getWidth(), Height = MainWindow->getHeight();
        const struct { int x, y; } Corners[] = {{0, 0}, {Width - 1, Height - 1}, {Width - 1, 0}, {0, Height - 1}};
        for (const auto& Corner : Corners) {
            SCOPED_TRACE(std::to_string(Corner.x) + ", " + std::to_string(Corner.y));
            ASSERT_NE(ModalWindow, nullptr);
            // Read anew for each corner, since the drag before has moved the frame. The grip is
            // the middle of its top edge, 5 down: a frame at (100, 50), 300 wide, is taken at
            // (250, 55).
            const TRectangle Frame = ModalWindow->getRect();
            const int TitleX = Frame.x + Frame.width / 2, TitleY = Frame.y + 5;
            Driver->buttonDown(SDL_BUTTON_LEFT, TitleX, TitleY);
            Driver->movePointer(Corner.x, Corner.y);
            Driver->buttonUp(SDL_BUTTON_LEFT, Corner.x, Corner.y);
            ASSERT_TRUE(Driver->runPasses(1));
            ASSERT_TRUE(dialogInsideTheWindow());
        }
    };
    ASSERT_NE(MainWindow, nullptr);
    ASSERT_TRUE(dialogInsideTheWindow());
    DragIntoTheCorners();
    // A failed ASSERT in the lambda returns from the lambda alone, so the failure is looked up
    // here.
    if (::testing::Test::HasFatalFailure()) return;
    constexpr int LEAST_WIDTH = 600, LEAST_HEIGHT = 500, LARGE_WIDTH = 1920, LARGE_HEIGHT = 1080;
    // Picks a size unlike the present one: 600 x 500 grows to 1920 x 1080, while 1024 x 768
    // shrinks to 600 x 500.
    const bool Least = MainWindow->getWidth() <= LEAST_WIDTH && MainWindow->getHeight() <= LEAST_HEIGHT;
    const int Width = Least ? LARGE_WIDTH : LEAST_WIDTH, Height = Least ? LARGE_HEIGHT : LEAST_HEIGHT;
    SCOPED_TRACE(std::to_string(Width) + " x " + std::to_string(Height));
    Driver->resizeWindow(Width, Height);
    ASSERT_TRUE(Driver->waitUntil([&] { return MainWindow->getHeight() == Height; }, PASS_LIMIT));
    // Checked before any drag, as the resize by itself must leave the dialog inside.
    ASSERT_TRUE(dialogInsideTheWindow());
    DragIntoTheCorners();
}

// Goes straight, first along x and then along y, with no way round obstacles: from (10, 10) to
// (12, 9) it presses right, right, up. Arrival is noticed only at the start of a try, so 59
// presses at most can lead to success.
void TDemoSession::walkTo(int x, int y) {
    for (int Try = 0; Try < 60; ++Try) {
        int cx = 0, cy = 0, cz = 0;
        GetMapCenter(cx, cy, cz);
        if (cx == x && cy == y) return;
        const SDL_Scancode Key = cx < x   ? SDL_SCANCODE_RIGHT
                                 : cx > x ? SDL_SCANCODE_LEFT
                                 : cy < y ? SDL_SCANCODE_DOWN
                                          : SDL_SCANCODE_UP;
        Driver->pressKey(Key);
        // The result is ignored on purpose: a step that did not happen costs one try, and the next
        // reads the position again.
        Driver->waitUntil(
            [&] {
                int nx = 0, ny = 0, nz = 0;
                GetMapCenter(nx, ny, nz);
                return nx != cx || ny != cy;
            },
            200);
    }
    FAIL() << "did not reach " << x << "," << y;
}

// True only for a line of the default buffer with exactly this text, said in TALK_SAY mode.
// Without a buffer the answer is false. The speaker is tested for null first, because comparing a
// std::string with a null pointer is undefined.
bool SaidInChatBy(const std::string& Speaker, const std::string& Text) {
    CTextBuffer* Buffer = GetDefaultTextBuffer();
    for (int Number = 0; Buffer != nullptr && Number < Buffer->getLineCount(); ++Number) {
        const CTextLine* Line = Buffer->seekLine(Number);
        if (Line->getText() == Text && Line->getMode() == TALK_SAY && Line->getSpeaker() != nullptr &&
            Speaker == Line->getSpeaker())
            return true;
    }
    return false;
}
