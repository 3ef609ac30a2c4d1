/*
 * Brings up the global state the console panels read (fonts, layout, paths, preferences, talk,
 * message queue) on top of the skin scene, and routes outgoing client messages into Sent. TearDown
 * ends what the tests touched before handing back to the base scene, which is first up and last
 * down.
 */
#include "tests/panels/console_scene.h"

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/talk.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "gui/key_shortcut.h"
#include "gui/layout.h"
#include "net/client_messages.h"
#include "tests/gui/fixed_font.h"

void ConsoleScene::SetUp() {
    SkinScene::SetUp();
    InitFonts();
    ApplyFixedFontMetrics();
    InitGUILayout();
    UserFolder = std::make_unique<TTemporaryFolder>();
    InitPaths(UserFolder->path());
    Clock = std::make_unique<TDrivenClock>();
    SetDefaultPreferences();
    Preferences.TimeStamps = false;
    Preferences.Levels = false;
    InitTalk();
    TextBuffersChanged = false;
    GetControlMessageQueue().clear();
    SetClientMessageSender([this](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
}

void ConsoleScene::TearDown() {
    // The sender holds this fixture's address, so it is unset first; nothing sent during the rest
    // of the teardown reaches Sent.
    SetClientMessageSender(nullptr);
    GetControlMessageQueue().clear();
    ExitTalk();
    Clock.reset();
    ExitFonts();
    SkinScene::TearDown();
}

void ConsoleScene::addLine(CTextBuffer* Buffer, const char* Text, int Mode) {
    AddTalkToTextBuffer(Buffer, 0, Text, Mode, nullptr, 0);
}

void ConsoleScene::tick(int Ticks) {
    for (int i = 0; i < Ticks; ++i) CountTimerTick();
}

std::string LastLine(CTextBuffer* Buffer) {
    // Lines are linked oldest first, so the newest is at the end of the Next chain.
    CTextLine* Line = Buffer->getFirstLine();
    while (Line != nullptr && Line->Next != nullptr) Line = Line->Next;
    return Line != nullptr ? Line->getText() : "";
}
