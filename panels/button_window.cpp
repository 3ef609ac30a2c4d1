/*
 * Builds the strip from one table and, before each drawing, makes the buttons of open side panels
 * look pressed. A click only sends the table's event to the receiver; the strip keeps no state of
 * its own about panels but asks the free column which ones it holds. Constructor and
 * updatePressedLooks() walk the table in the same order, which ties each panel button to its slot.
 */
#include "panels/button_window.h"

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "foundation/clock.h"
#include "gui/button.h"
#include "gui/decorate_line.h"
#include "gui/dialog_window.h"
#include "gui/gui_hooks.h"

namespace {
constexpr int BUTTON_WINDOW_WIDTH = 176, BUTTON_WINDOW_HEIGHT = 26;
constexpr int BUTTON_BUTTON_Y = 3;
constexpr int BUTTON_HELP_CONTEXT = 13;
constexpr int QUEST_LOG_EVENT = 39;
constexpr std::int64_t QUEST_LOG_HIGHLIGHT_MS = 30000;

struct TStripButton {
    int X, Up, Down;
    const char* HelpText;
    int Event;
    int Window;  // the side panel it opens; 0 for none
};

constexpr TStripButton BUTTON_BUTTONS[] = {
    {8, 148, 149, "Open skills window (Ctrl+S)", 14, SKILLS_WINDOW},
    {30, 140, 141, "Open battle window (Ctrl+B)", 15, BATTLE_WINDOW},
    {52, 144, 145, "Open VIP window (Ctrl+P)", 22, VIP_WINDOW},
    {74, 142, 143, "Open quest log", 39, 0},
    {96, 152, 153, "Open unjustified points window", 603, UNJUST_POINTS_WINDOW},
    {124, 150, 151, "Open options", 8, 0},
    {146, 146, 147, "Leave the game (Ctrl+Q or Ctrl+L)", 507, 0},
};
constexpr int BUTTON_SEPARATOR_X = 119, BUTTON_SEPARATOR_HEIGHT = 20;
}  // namespace

CButtonWindow::CButtonWindow(CGUIComponent* Receiver) : CSimpleContentWindow(BUTTON_WINDOW, true) {
    int Next = 0;
    for (const TStripButton& Entry : BUTTON_BUTTONS) {
        auto* Button = new CGUIButton(Entry.Up, Entry.Down, Entry.HelpText, false, Entry.X, BUTTON_BUTTON_Y, Receiver,
                                      Entry.Event);
        appendChild(Button);
        // Slots are given in table order to entries that open a panel: skills 0, battle 1, VIP 2,
        // unjustified points 3. The arrays in the class have four places, so a fifth such entry
        // needs them enlarged.
        if (Entry.Window != 0) WindowButtons[Next++] = Button;
        // highlightQuestLogButton() uses this pointer without a test, so the table must keep an
        // entry with this event.
        if (Entry.Event == QUEST_LOG_EVENT) QuestLogButton = Button;
    }
    auto* Separator = new CGUIDecorateLine(false);
    Separator->setOffset(BUTTON_SEPARATOR_X, BUTTON_BUTTON_Y);
    Separator->setSize(1, BUTTON_SEPARATOR_HEIGHT);
    appendChild(Separator);
    setSize(BUTTON_WINDOW_WIDTH, BUTTON_WINDOW_HEIGHT);
    update();
}

void CButtonWindow::updatePressedLooks() {
    // Without a main window or a free column, each panel counts as closed.
    CDialogWindow* SideBar = MainWindow != nullptr ? MainWindow->getFreeColumn() : nullptr;
    int Next = 0;
    for (const TStripButton& Entry : BUTTON_BUTTONS) {
        if (Entry.Window == 0) continue;
        const bool Open = SideBar != nullptr && SideBar->findContentWindow(Entry.Window) != nullptr;
        // For an open panel the two pictures are exchanged: the skills button then rests on 149
        // and shows 148 while held down.
        WindowButtons[Next]->setSkins(Open ? Entry.Down : Entry.Up, Open ? Entry.Up : Entry.Down);
        ShownOpen[Next++] = Open;
    }
}

void CButtonWindow::highlightQuestLogButton() { QuestLogButton->BlinkUntil = GetMilliseconds() + QUEST_LOG_HIGHLIGHT_MS; }

void CButtonWindow::draw(int Surface, int x, int y) {
    updatePressedLooks();
    CSimpleContentWindow::draw(Surface, x, y);
}

bool CButtonWindow::handleHelp(int, int) {
    GuiHooks().SetHelpContext(BUTTON_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
