// The client as a whole, driven in this process: its window on each engine, the key codes, the wheel, the
// minimum size, the game step's messages, the fatal error box and the report of an error nothing handled.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "app/control.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/player_app.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "foundation/paths.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/engine_detection.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "net/stored_error_reports.h"
#include "tests/gui/recording_surface.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"

using ::testing::HasSubstr;

namespace {
// What the frame handed to the control layer: key codes, and the other calls as short texts.
std::vector<int> Keys;
std::vector<std::string> Calls;

std::string Call(const char* Name, int a, int b) {
    return std::string(Name) + " " + std::to_string(a) + "," + std::to_string(b);
}

TFrameInput RecordingInput() {
    TFrameInput Input = ControlInput();
    Input.Key = [](int Code) { Keys.push_back(Code); };
    Input.LeftButtonDown = [](int x, int y, int) { Calls.push_back(Call("down", x, y)); };
    Input.LeftButtonDoubleClick = [](int x, int y, int) { Calls.push_back(Call("double", x, y)); };
    Input.LeftButtonUp = [](int x, int y, int) { Calls.push_back(Call("up", x, y)); };
    Input.MouseWheel = [](int, int, int Direction) { Calls.push_back(Call("wheel", Direction, 0)); };
    return Input;
}

class TShell : public ::testing::Test {
protected:
    void SetUp() override {
        Keys.clear();
        Calls.clear();
        FrameInput() = RecordingInput();
    }
    void TearDown() override { FrameInput() = ControlInput(); }
};

// The screenshot's pixel at x, y.
TColor ShotPixel(const std::string& Path, int x, int y) {
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Shot(SDL_LoadBMP(Path.c_str()), SDL_FreeSurface);
    if (!Shot || x >= Shot->w || y >= Shot->h) return TColor();
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Plain(
        SDL_ConvertSurfaceFormat(Shot.get(), SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
    const auto* Pixel = static_cast<const std::uint8_t*>(Plain->pixels) + y * Plain->pitch + x * 3;
    return TColor(Pixel[0], Pixel[1], Pixel[2]);
}

// Whether any pixel of the row band around the window's middle is bright: the title's letters.
bool TitleDrawn(const std::string& Path) {
    for (int y = 240; y < 260; ++y)
        for (int x = 280; x < 320; ++x)
            if (ShotPixel(Path, x, y).R > 150) return true;
    return false;
}
}  // namespace

TEST_F(TShell, EachEngineOpensTheWindowNamedOlvekAndDrawsIt) {
    for (int Engine = 0; Engine <= 2; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("gamemaster engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        EXPECT_STREQ(SDL_GetWindowTitle(Driver.window()), "Olvek");
        EXPECT_EQ(curEngine, Engine);
        ASSERT_TRUE(Driver.runPasses(3));
        const std::string Name = "shell_engine_" + std::to_string(Engine);
        ASSERT_TRUE(Driver.screenshot(Name));
        const TColor Corner = ShotPixel(TShellDriver::screenshotPath(Name), 5, 495);
        // The title screen's dark blue ground below its picture.
        EXPECT_NEAR(Corner.R, 4, 3);
        EXPECT_NEAR(Corner.B, 32, 3);
        EXPECT_TRUE(TitleDrawn(TShellDriver::screenshotPath(Name)));
        int Width = 0, Height = 0;
        GetClientSize(Width, Height);
        EXPECT_EQ(Width, 600);
        EXPECT_EQ(Height, 500);
    }
}

TEST_F(TShell, TheSystemInformationNamesTheEnginesFoundAtStart) {
    TShellDriver Driver("gamemaster");
    ASSERT_TRUE(Driver.running());
    EXPECT_NE(EngineAvailabilityFlags, 0);
    EXPECT_EQ(SystemInformation.Direct3D9Available, (EngineAvailabilityFlags & DIRECTX9_AVAILABLE) != 0);
    EXPECT_EQ(SystemInformation.OpenGLAvailable, (EngineAvailabilityFlags & OPENGL_AVAILABLE) != 0);
    EXPECT_EQ(SystemInformation.AdapterDescription, OpenGLAdapterTexts[0]);
}

TEST_F(TShell, KeyEventsGiveTheProgramsKeyCodes) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    struct {
        const char* Name;
        std::function<void(TShellDriver&)> Input;
        std::vector<int> Codes;
    } Cases[] = {
        {"keypad 7 without Num Lock", [](TShellDriver& D) { D.pressKey(SDL_SCANCODE_KP_7); }, {0x118}},
        {"Home", [](TShellDriver& D) { D.pressKey(SDL_SCANCODE_HOME); }, {0x112}},
        {"keypad 8 without Num Lock", [](TShellDriver& D) { D.pressKey(SDL_SCANCODE_KP_8); }, {0x10C}},
        {"keypad 7 with Num Lock types a 7",
         [](TShellDriver& D) {
             D.setNumLock(true);
             D.pressKey(SDL_SCANCODE_KP_7);
             D.typeText("7");
             D.setNumLock(false);
         },
         {'7'}},
        {"F4", [](TShellDriver& D) { D.pressKey(SDL_SCANCODE_F4); }, {0x103}},
        {"Shift alone, on the press only",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LSHIFT);
             D.keyUp(SDL_SCANCODE_LSHIFT);
         },
         {0x200}},
        {"Shift+Tab",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LSHIFT);
             D.pressKey(SDL_SCANCODE_TAB);
             D.keyUp(SDL_SCANCODE_LSHIFT);
         },
         {0x200, 0x209}},
        {"Ctrl+C",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.pressKey(SDL_SCANCODE_C);
             D.keyUp(SDL_SCANCODE_LCTRL);
         },
         {0x400, 0x463}},
        {"Ctrl with the letter the French layout puts on the key",
         [](TShellDriver& D) {
             D.setKeyMap(TShellDriver::frenchKeyMap());
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.pressKey(SDL_SCANCODE_A);
             D.pressKey(SDL_SCANCODE_Q);
             D.pressKey(SDL_SCANCODE_SEMICOLON);
             D.pressKey(SDL_SCANCODE_M);
             D.keyUp(SDL_SCANCODE_LCTRL);
             D.setKeyMap({});
         },
         {0x400, 0x471, 0x461, 0x46D}},
        {"Ctrl with a letter of another script counts by the key's place",
         [](TShellDriver& D) {
             D.setKeyMap({{SDL_SCANCODE_Q, 0x439}});
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.pressKey(SDL_SCANCODE_Q);
             D.keyUp(SDL_SCANCODE_LCTRL);
             D.setKeyMap({});
         },
         {0x400, 0x471}},
        {"Ctrl+[ gives nothing",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.pressKey(SDL_SCANCODE_LEFTBRACKET);
             D.keyUp(SDL_SCANCODE_LCTRL);
         },
         {0x400}},
        {"Alt+F8",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LALT);
             D.pressKey(SDL_SCANCODE_F8);
             D.keyUp(SDL_SCANCODE_LALT);
         },
         {0x800, 0x907}},
        {"Alt+Enter",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LALT);
             D.pressKey(SDL_SCANCODE_RETURN);
             D.keyUp(SDL_SCANCODE_LALT);
         },
         {0x800, 0x80D}},
        {"Ctrl and Alt with a typed character keep both bits",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.keyDown(SDL_SCANCODE_LALT);
             D.typeText("@");
             D.keyUp(SDL_SCANCODE_LALT);
             D.keyUp(SDL_SCANCODE_LCTRL);
         },
         {0x400, 0xC00, 0xC40}},
        {"a Ctrl released in another window holds nothing past the next key",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.releaseElsewhere(SDL_SCANCODE_LCTRL);
             D.pressKey(SDL_SCANCODE_A);
             D.typeText("a");
             D.pressKey(SDL_SCANCODE_TAB);
         },
         {0x400, 'a', 9}},
        {"an input method's text of the letter before, late after Ctrl+A, leaves Ctrl+A and Ctrl+C as they are",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.keyDown(SDL_SCANCODE_A);
             D.typeText("a");
             D.keyUp(SDL_SCANCODE_A);
             D.pressKey(SDL_SCANCODE_C);
             D.keyUp(SDL_SCANCODE_LCTRL);
         },
         {0x400, 0x461, 0x463}},
        {"Caps Lock made a Ctrl by the layout is Ctrl, whatever came with the other Ctrl before",
         [](TShellDriver& D) {
             D.setKeyMap({{SDL_SCANCODE_CAPSLOCK, SDLK_LCTRL}});
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.keyDown(SDL_SCANCODE_A);
             D.typeText("a");
             D.keyUp(SDL_SCANCODE_A);
             D.keyDown(SDL_SCANCODE_CAPSLOCK);
             D.pressKey(SDL_SCANCODE_C);
             D.keyUp(SDL_SCANCODE_CAPSLOCK);
             D.keyUp(SDL_SCANCODE_LCTRL);
             D.setKeyMap({});
         },
         {0x400, 0x461, 0x400, 0x463}},
        {"of both Ctrl keys, one let go leaves Ctrl held",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_LCTRL);
             D.keyDown(SDL_SCANCODE_RCTRL);
             D.keyUp(SDL_SCANCODE_RCTRL);
             D.pressKey(SDL_SCANCODE_C);
             D.keyUp(SDL_SCANCODE_LCTRL);
         },
         {0x400, 0x400, 0x463}},
        {"Enter, Backspace, Escape and Latin-1 text",
         [](TShellDriver& D) {
             D.pressKey(SDL_SCANCODE_RETURN);
             D.pressKey(SDL_SCANCODE_BACKSPACE);
             D.pressKey(SDL_SCANCODE_ESCAPE);
             D.typeText("a\xE9");
         },
         {13, 8, 27, 'a', 0xE9}},
        {"auto-repeat passes",
         [](TShellDriver& D) {
             D.keyDown(SDL_SCANCODE_UP);
             D.keyDown(SDL_SCANCODE_UP, true);
             D.keyUp(SDL_SCANCODE_UP);
         },
         {0x10C, 0x10C}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Keys.clear();
        Case.Input(Driver);
        ASSERT_TRUE(Driver.runPasses(1));
        EXPECT_EQ(Keys, Case.Codes);
    }
}

// A modifier goes down over the window and up after the pointer left it, in the window then under the pointer:
// unheard here, it stays in SDL's count. Where the display server tells the keys down at the pointer's return (an
// X display does), what it let go of leaves then: the next click, letters and Tab come without it, whether the layout
// made the key a modifier or not, while a modifier still down stays.
TEST_F(TShell, AModifierReleasedInAnotherWindowLeavesWhenThePointerIsBack) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(1));
    if (!Driver.pointerBack({})) GTEST_SKIP() << "no X display here, which tells the keys down";
    static int ClickModifiers = -1;
    FrameInput().LeftButtonDown = [](int, int, int Modifiers) { ClickModifiers = Modifiers; };
    struct {
        const char* Name;
        std::vector<SDL_Scancode> Pressed, StillDown;
        int ClickModifiers;
        std::vector<int> Codes;  // of the presses, then of "a" and Tab typed, or of C with Ctrl still down
    } Cases[] = {
        {"Shift", {SDL_SCANCODE_LSHIFT}, {}, 0, {0x200, 'a', 9}},
        {"Ctrl", {SDL_SCANCODE_RCTRL}, {}, 0, {0x400, 'a', 9}},
        {"Alt", {SDL_SCANCODE_LALT}, {}, 0, {0x800, 'a', 9}},
        {"AltGr", {SDL_SCANCODE_RALT}, {}, 0, {0x800, 'a', 9}},
        {"Caps Lock made a Ctrl", {SDL_SCANCODE_CAPSLOCK}, {}, 0, {0x400, 'a', 9}},
        {"Shift, with Ctrl still down",
         {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL},
         {SDL_SCANCODE_LCTRL},
         0x400,
         {0x200, 0x600, 0x463}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Keys.clear();
        Driver.setKeyMap({{SDL_SCANCODE_CAPSLOCK, SDLK_LCTRL}});
        for (const SDL_Scancode Key : Case.Pressed) Driver.keyDown(Key);
        ASSERT_TRUE(Driver.runPasses(1));
        ASSERT_TRUE(Driver.pointerBack(Case.StillDown));
        Driver.click(SDL_BUTTON_LEFT, 10, 20);
        if (Case.StillDown.empty()) {
            Driver.typeOnKeys("a");
            Driver.pressKey(SDL_SCANCODE_TAB);
        } else {
            Driver.pressKey(SDL_SCANCODE_C);
        }
        for (const SDL_Scancode Key : Case.StillDown) Driver.keyUp(Key);
        Driver.setKeyMap({});
        ASSERT_TRUE(Driver.runPasses(1));
        EXPECT_EQ(ClickModifiers, Case.ClickModifiers);
        EXPECT_EQ(Keys, Case.Codes);
    }
}

// Something else in the process turned on SDL's raw window-system events before the client's first pass: the
// display is watched all the same, and a modifier let go of in another window leaves at the pointer's return.
TEST_F(TShell, TheDisplayIsWatchedThoughSomethingElseTurnedItsRawEventsOnFirst) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    ASSERT_TRUE(Driver.runPasses(1));
    static int ClickModifiers = -1;
    FrameInput().LeftButtonDown = [](int, int, int Modifiers) { ClickModifiers = Modifiers; };
    Driver.keyDown(SDL_SCANCODE_LSHIFT);
    ASSERT_TRUE(Driver.runPasses(1));
    if (!Driver.pointerBack({})) GTEST_SKIP() << "no X display here, which tells the keys down";
    Driver.click(SDL_BUTTON_LEFT, 10, 20);
    ASSERT_TRUE(Driver.runPasses(1));
    EXPECT_EQ(ClickModifiers, 0);
}

// The title, idle with the pointer beside the window, is drawn only where something changes; a window unmapped and
// mapped again, or uncovered, lost its picture on the display and must show the title again without any input. The
// keyboard focus follows the pointer, so neither brings a change of focus.
TEST_F(TShell, AnUnmappedOrUncoveredWindowShowsTheTitleAgainOnEachEngine) {
    constexpr int PASS_LIMIT = 1000;
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("gamemaster engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        if (!PutThePointerBeside(Driver.window())) GTEST_SKIP() << "no X display here";
        ASSERT_TRUE(LetTheKeyboardFocusFollowThePointer(Driver.window()));
        ASSERT_TRUE(Driver.runPasses(20));
        const std::vector<std::uint32_t> Title = PictureOnTheDisplay(Driver.window());
        ASSERT_TRUE(Driver.runPasses(5));
        ASSERT_EQ(PictureOnTheDisplay(Driver.window()), Title) << "the title is not still";
        auto TitleShown = [&] { return PictureOnTheDisplay(Driver.window()) == Title; };

        ASSERT_TRUE(MapOnTheDisplay(Driver.window(), false));
        ASSERT_TRUE(Driver.runPasses(5));
        ASSERT_TRUE(MapOnTheDisplay(Driver.window(), true));
        EXPECT_TRUE(Driver.waitUntil(TitleShown, PASS_LIMIT)) << "after an unmap";

        TCoveringWindow Cover(Driver.window());
        ASSERT_TRUE(Cover.shown());
        ASSERT_TRUE(Driver.runPasses(5));
        ASSERT_NE(PictureOnTheDisplay(Driver.window()), Title) << "the cover is not over the window";
        Cover.take();
        EXPECT_TRUE(Driver.waitUntil(TitleShown, PASS_LIMIT)) << "after a cover";
    }
}

TEST_F(TShell, TheWheelCountsUnitsOf120AndButtonsHoldTheirState) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    Driver.turnWheel(0.5f);
    ASSERT_TRUE(Driver.runPasses(1));
    EXPECT_TRUE(Calls.empty());
    Driver.turnWheel(0.5f);
    Driver.turnWheel(-2.0f);
    ASSERT_TRUE(Driver.runPasses(1));
    EXPECT_EQ(Calls, (std::vector<std::string>{"wheel 1,0", "wheel 2,0", "wheel 2,0"}));

    Calls.clear();
    Driver.buttonDown(SDL_BUTTON_LEFT, 10, 20);
    Driver.buttonDown(SDL_BUTTON_LEFT, 11, 21);  // a lost release: ignored
    Driver.buttonUp(SDL_BUTTON_LEFT, 12, 22);
    Driver.buttonDown(SDL_BUTTON_LEFT, 30, 40, 2);
    Driver.buttonUp(SDL_BUTTON_LEFT, 30, 40);
    ASSERT_TRUE(Driver.runPasses(1));
    EXPECT_EQ(Calls, (std::vector<std::string>{"down 10,20", "up 12,22", "double 30,40", "up 30,40"}));
}

TEST_F(TShell, TheWindowKeepsItsMinimumSizeAndAltF4ClosesIt) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    Driver.resizeWindow(800, 600);
    ASSERT_TRUE(Driver.runPasses(2));
    Driver.resizeWindow(500, 400);
    ASSERT_TRUE(Driver.runPasses(2));
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    EXPECT_EQ(Width, 600);
    EXPECT_EQ(Height, 500);
    // Below the minimum the frame raises what the desktop reports, too.
    MainFrame->OnSize(550, 450, false);
    ASSERT_TRUE(Driver.runPasses(2));
    GetClientSize(Width, Height);
    EXPECT_EQ(Width, 600);
    EXPECT_EQ(Height, 500);

    Driver.keyDown(SDL_SCANCODE_LALT);
    Driver.pressKey(SDL_SCANCODE_F4);
    EXPECT_TRUE(Driver.waitUntil([&] { return !Driver.running(); }, 5));
    EXPECT_EQ(Keys, (std::vector<int>{0x800}));
}

TEST_F(TShell, TheGameStepFreesWhatMessagesOwnAndOpensOnlyWebAddresses) {
    TShellDriver Driver("gamemaster engine 1");
    ASSERT_TRUE(Driver.running());
    const auto Text = [](const char* Content) {
        auto Copy = std::make_unique<char[]>(std::strlen(Content) + 1);
        std::strcpy(Copy.get(), Content);
        return Copy.release();  // the message owns it
    };
    // Handled or not, every message frees what it owns once; the sanitizer build sees a leak or a double free.
    PostControlMessage(OPEN_URL, Text("file:///etc/passwd"), 0);
    PostControlMessage(MESSAGE_BOX, "Caption", Text("not shown yet"));
    PostControlMessage(BUDDY_NAME_ADDED, Text("Aldric"), 0);
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Driver.runPasses(1));
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("not opened"));
    // The message box stands until the player closes it; the message behind it waits until then.
    ASSERT_NE(ModalWindow, nullptr);
    EXPECT_EQ(GetControlMessageQueue().size(), 1);
    SetActionState(ACTIONSTATE_NONE);  // as its Ok does
    ASSERT_TRUE(Driver.runPasses(1));
    ASSERT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);

    PostControlMessage(OPEN_URL, Text("javascript:alert(1)"), 0);
    PostControlMessage(SHOW_TEXT, 0, 0);
    GetControlMessageQueue().clear();

    // A patch request ends the program with a note and starts nothing.
    PostControlMessage(START_PATCHER, 0, 0);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Driver.app().Run(), 0);
    EXPECT_THAT(testing::internal::GetCapturedStderr(), HasSubstr("package manager"));
    EXPECT_TRUE(Driver.app().m_PatchPending);
    EXPECT_FALSE(Driver.running());
}

TEST(CMessageQueue, FrontPostsComeOutInReverseOrder) {
    CMessageQueue Queue;
    Queue.post(WAIT_CHARACTER_LIST, 0, 0);
    Queue.postFront(ENTER_GAME, 0, 0);
    Queue.postFront(QUIT, 0, 0);
    Queue.insert([](const CMessageQueue::TMessageData&) { return false; }, RELOGIN, 0, 0);
    std::vector<int> Types;
    while (Queue.size() > 0) Types.push_back(Queue.pop().Type);
    EXPECT_EQ(Types, (std::vector<int>{QUIT, ENTER_GAME, WAIT_CHARACTER_LIST, RELOGIN}));

    // The handler of a message that takes its data zeroes only the words it took.
    CMessageQueue::TMessageData Taken{EDIT_MARK, 1, 2};
    Taken.releaseData();
    EXPECT_EQ(Taken.Data1, TDataWord(0));
    EXPECT_EQ(Taken.Data2, TDataWord(0));
    CMessageQueue::TMessageData Kept{HOTKEY_OPTIONS, 3, 4};
    Kept.releaseData();
    Kept.freeData();
    EXPECT_EQ(Kept.Data1, TDataWord(3));
    EXPECT_EQ(Kept.Data2, TDataWord(4));
}

// The fatal ends run in a child process of their own.
using TShellDeathTest = TShell;

TEST_F(TShellDeathTest, AnErrorNothingHandledIsReportedAndShownAndReadBackAtTheNextStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process runs this test again from its start: both must meet in one user folder.
    const std::string UserFolder = std::string(OLVEK_BUILD_DIR) + "/test-scratch/shell_report";
    std::filesystem::remove_all(UserFolder);
    std::filesystem::create_directories(UserFolder);
    TShellDriver Driver("gamemaster engine 1 path " + UserFolder);
    ASSERT_TRUE(Driver.running());
    const std::string ErrorFile = GetFilePath(FILE_ERROR_REPORT, false);
    FrameInput().Key = [](int) { THROW_ERROR("a handler failed", "the reason"); };
    Driver.pressKey(SDL_SCANCODE_F1);
    EXPECT_EXIT(Driver.app().Run(), ::testing::ExitedWithCode(1),
                "Olvek Error - Debug Assertion\nThe Olvek client encountered a critical error and had to be stopped.");
    FrameInput() = RecordingInput();
    // The child made the user folder anew from its own start: this process takes it as it now is, as a start would.
    InitPaths(UserFolder);

    std::stringstream Content;
    Content << std::ifstream(ErrorFile).rdbuf();
    const std::string Report = Content.str();
    const std::regex Form(
        "\n\\+-{63}\nDebug Assertion 10\\.98 shell_test\\.cpp \\d+\n"
        "[A-Z][a-z]{2} [A-Z][a-z]{2} [ \\d]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"
        "Graphic Engine: OpenGL \\(1\\)\nOperating System: .*\nProcessor: .*\nVideo Card: .*\n"
        "(.|\n)*a handler failed, reason:\nthe reason\n-{64}");
    EXPECT_TRUE(std::regex_match(Report, Form)) << Report;

    for (const bool CarriageReturns : {false, true}) {
        SCOPED_TRACE(CarriageReturns ? "CR LF" : "LF");
        if (CarriageReturns) {
            std::string Converted;
            for (const char Character : Report)
                Converted += Character == '\n' ? std::string("\r\n") : std::string(1, Character);
            std::ofstream(ErrorFile, std::ios::binary) << Converted;
        }
        ClearErrorReports();
        ReadErrorReports();
        ASSERT_EQ(GetNumberOfErrorReports(), 1);
        EXPECT_THAT(GetErrorReportTitle(0), HasSubstr("Debug Assertion 10.98 shell_test.cpp "));
        EXPECT_THAT(GetErrorReportText(0), HasSubstr("Graphic Engine: OpenGL (1)"));
        EXPECT_THAT(GetErrorReportText(0), HasSubstr("the reason"));
    }
    ClearErrorReports();
}

// The exit after the box destroys the globals, the timer pool among them: an open dialog's countdown must have
// left the pool before.
TEST_F(TShellDeathTest, AFatalErrorWhileADialogCountsDownLeavesNoDialogForTheExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            TShellDriver Driver("gamemaster engine 1");
            PostControlMessage(CHARACTER_LIST_WAIT, 20, 0);
            if (!Driver.waitUntil([] { return ModalWindow != nullptr; }, 20)) std::_Exit(2);
            // Registered after the globals were built, so it runs before any of them is destroyed.
            std::atexit(
                [] { std::fputs(ModalWindow == nullptr ? "no dialog at exit\n" : "a dialog at exit\n", stderr); });
            FrameInput().Key = [](int) { THROW_ERROR("a handler failed", "the reason"); };
            Driver.pressKey(SDL_SCANCODE_F1);
            Driver.app().Run();
        },
        ::testing::ExitedWithCode(1), "Debug Assertion(.|\n)*no dialog at exit");
}

TEST_F(TShellDeathTest, AnEngineThatCannotStartGivesCode13) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    class CFailingStart : public CRecordingSurface {
        void InitSurfaces() override { THROW_ERROR("no device", ""); }
    };
    EXPECT_EXIT(
        {
            SetSurfaceForTests(std::make_unique<CFailingStart>());
            TShellDriver Driver("gamemaster engine 1");
        },
        ::testing::ExitedWithCode(1),
        "Olvek Error\nVideo surface allocation failed. \\(Error Code 13\\)\n\nPlease choose another video graphics "
        "mode.");
}

// Engines 0 and 2 draw on 16 bits per pixel at least; OpenGL also on 15, and takes over there.
TEST_F(TShell, EnginesZeroAndTwoAtFifteenBitsGiveWayToOpenGL) {
    for (const int Engine : {ENGINE_DIRECTX5, ENGINE_DIRECTX9}) {
        SCOPED_TRACE(Engine);
        DDMachine.DisplayBitsPerPixel = 15;
        TShellDriver Driver("gamemaster engine " + std::to_string(Engine));
        const bool Ran = Driver.running() && Driver.runPasses(2);
        DDMachine.DisplayBitsPerPixel = 0;
        ASSERT_TRUE(Ran);
        EXPECT_EQ(curEngine, ENGINE_OPENGL);
        EXPECT_THAT(SDL_GetWindowTitle(Driver.window()), ::testing::HasSubstr("is used instead"));
    }
}
