#include "app/control.h"

#include <memory>

#include "app/main_frame.h"
#include "app/shared/action_state.h"
#include "app/shared/message_queue.h"
#include "app/shared/preferences.h"
#include "chat/talk.h"
#include "foundation/error.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "net/connection_events.h"
#include "net/packet_dispatch.h"
#include "net/player_socket.h"
#include "net/walk_messages.h"
#include "platform/sleep.h"
#include "world/object_types.h"

namespace {
constexpr int LOST_SLEEP_MILLISECONDS = 10;
constexpr int GRAPHICS_CACHES = 1;  // the consumer number of the sprite caches in testAndClearLost
constexpr TColor BACKGROUND{24, 28, 36};
constexpr TColor TITLE_COLOR{208, 192, 144};
constexpr int TITLE_FONT = 4;

bool ControlStarted = false;
bool NetworkStarted = false;
bool GraphicsDataLoaded = false;
int PointerX = 0;
int PointerY = 0;

// Acts on one message; answers whether it was handled, so that the words it took are not freed again.
bool ActOn(CMessageQueue::TMessageData& Message) {
    if (MainFrame == nullptr) return false;
    switch (Message.Type) {
        case QUIT:
            MainFrame->Quit();
            return true;
        case START_PATCHER:
            MainFrame->StartPatcher();
            return true;
        case OPEN_URL: {
            // The handler frees the address itself, before anything could fail.
            const std::unique_ptr<char[]> Address(Message.Data1.pointer<char>());
            Message.Data1 = 0;
            if (Address) MainFrame->OpenURL(Address.get());
            return true;
        }
        default:
            return false;
    }
}
}  // namespace

void InitControl(bool GameMaster) try {
    ControlStarted = true;
    Preferences.GameMaster = GameMaster;
    InitTalk();
    LoadObjectTypeFile();
    LoadSprites();
    InitGraphics();
    GraphicsDataLoaded = true;
    InitNetwork({HandleConnected, EventPacketReceived, HandleConnectionClosed, HandleHostLookupDone});
    NetworkStarted = true;
    InstallWalkMessageSender();
}
PASS_ON(GameMaster)

void ReleaseGraphics() {
    if (!HasCurrentSurface()) return;
    try {
        GetCurrentSurface()->ExitSurfaces();
    } catch (...) {
        // The engine goes in any case.
    }
    SurfaceExitInstance();
}

void ExitControl() {
    if (!ControlStarted) return;
    ControlStarted = false;
    if (NetworkStarted) ExitNetwork();
    NetworkStarted = false;
    ReleaseGraphics();
    if (GraphicsDataLoaded) {
        ExitGraphics();
        FreeSpriteFile();
    }
    GraphicsDataLoaded = false;
    FreeObjectTypes();
    ExitTalk();
    GetControlMessageQueue().clear();
}

void ProcessControlMessages() try {
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Message = Queue.pop();
        try {
            if (ActOn(Message)) Message.releaseData();
        } catch (...) {
            Message.freeData();
            throw;
        }
        Message.freeData();
    }
    if (MainFrame != nullptr && MainFrame->exists()) DrawFrame(false);
}
PASS_ON()

void DrawFrame(bool Force) try {
    CSurface* Engine = GetCurrentSurface();
    TWindowHandle Window = GetMainWindow();
    if (!Engine->setViewMode(&Window, Preferences.ViewMode, &Preferences.FullscreenMode, Force))
        throw FATAL_GRAPHICS_ENGINE;
    if (Engine->testAndClearLost(GRAPHICS_CACHES)) ReloadVideoCaches();
    if (Engine->isLost()) {
        SleepMilliseconds(LOST_SLEEP_MILLISECONDS);
        return;
    }
    ComposeFrame();
    Engine->presentFrame();
}
PASS_ON(Force)

void ComposeFrame() try {
    CSurface* Engine = GetCurrentSurface();
    int Width = 0, Height = 0;
    GetClientSize(Width, Height);
    Engine->fillRectangle(SCREEN_SURFACE, {0, 0, Width, Height}, BACKGROUND, 255);
    PrintText(SCREEN_SURFACE, Width / 2, Height / 2 - 8, TITLE_FONT, TITLE_COLOR, "Olvek", CENTER_ALIGN);
}
PASS_ON()

void ResizeMainWindow(int, int) {}

void HandleKey(int) {}

void ForgetLastKey() {}

void HandleMouseMove(int x, int y) {
    PointerX = x;
    PointerY = y;
}

void HandleLeftButtonDown(int, int, int) {}

void HandleLeftButtonDoubleClick(int, int, int) {}

void HandleLeftButtonUp(int, int, int) {}

void HandleRightButtonDown(int, int, int) {}

void HandleRightButtonUp(int, int, int) {}

void HandleMouseWheel(int, int, int) {}

bool HandleCloseRequest() { return true; }

void GetControlPointerPosition(int& x, int& y) {
    x = PointerX;
    y = PointerY;
}

int GetCursorKind() { return GetDefaultCursorKind(); }
