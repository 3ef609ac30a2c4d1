/*
 * Builds the compact inventory panel out of child components and turns a drag released over its
 * drop area into a move into the inventory. The constructor makes the parts, places them and hands
 * them over, keeping plain pointers to those needed later. Each drawing first brings the toggle
 * and the blessing icon up to date, then draws the children and last the drop frame. Drawing and
 * release share one test of the area, so the frame shows exactly where a release counts.
 */
#include "panels/small_inventory_window.h"

#include <memory>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "gui/text_button.h"
#include "net/client_messages.h"
#include "net/game_login.h"
#include "panels/blessing_icon.h"
#include "panels/combat_button_window.h"
#include "panels/inventory_window.h"
#include "panels/player_state_displays.h"
#include "panels/store_button_window.h"
#include "platform/key_codes.h"
#include "world/object_types.h"

namespace {
constexpr int SMALL_INVENTORY_WINDOW_HEIGHT = 78;
constexpr int MAXIMISE_UP = 178, MAXIMISE_DOWN = 179, MAXIMISE_EVENT = 24;
constexpr int EXPERT_UP = 27, EXPERT_DOWN = 28, EXPERT_PVP_EVENT = 117;
constexpr int SMALL_INVENTORY_COMBAT_X = 56, SMALL_INVENTORY_COMBAT_Y = 4;
constexpr int SMALL_INVENTORY_STORE_X = 0, SMALL_INVENTORY_STORE_Y = 61;
constexpr int SMALL_INVENTORY_BLESSING_X = 8, SMALL_INVENTORY_BLESSING_Y = 48;
constexpr TRectangle SMALL_INVENTORY_CAPACITY_BOX{22, 4, 32, 21}, SMALL_INVENTORY_SOUL_BOX{22, 25, 32, 21},
    SMALL_INVENTORY_STATES_ROW{22, 48, 94, 13};
constexpr TRectangle DROP_AREA{22, 4, 32, 42};
constexpr int DROP_AREA_SKIN = 111;
constexpr int SMALL_INVENTORY_HELP_CONTEXT = 3, EXPERT_HELP_CONTEXT = 24;
constexpr TColor SMALL_INVENTORY_DROP_COLOR{255, 255, 255};

// Both edges of the area count: x 22 to 53, y 4 to 45.
bool InDropArea(int x, int y) {
    // In() counts both ends while right() and bottom() lie one past the area, hence the - 1: 22 +
    // 32 = 54 is already outside.
    return In(x, DROP_AREA.x, DROP_AREA.right() - 1) && In(y, DROP_AREA.y, DROP_AREA.bottom() - 1);
}
}  // namespace

CSmallInventoryWindow::CSmallInventoryWindow(CGUIComponent* Receiver) : CBaseInventoryWidget(SMALL_INVENTORY_WINDOW) {
    allocateDrawingList(1);
    DrawingList[0] = TDrawingListEntry(DROP_AREA_SKIN, DROP_AREA.x, DROP_AREA.y, DROP_AREA.width, DROP_AREA.height);
    // The parts wait in unique_ptrs until they are handed over, so an exception from a later
    // constructor frees those already built.
    auto Combat = std::make_unique<CCombatButtonWindow>(Receiver, false);
    auto Maximise = std::make_unique<CGUIButton>(MAXIMISE_UP, MAXIMISE_DOWN, "Maximise inventory", false, 8, 4,
                                                 Receiver, MAXIMISE_EVENT);
    // The toggle sends its event to the combat block, not to Receiver, so the block has to exist
    // first.
    auto Toggle = std::make_unique<CGUITextButton>("E", EXPERT_UP, EXPERT_DOWN, "Toggle expert pvp settings", 8, 35,
                                                   Combat.get(), EXPERT_PVP_EVENT);
    auto Icon = std::make_unique<CBlessingIcon>(SMALL_INVENTORY_BLESSING_X, SMALL_INVENTORY_BLESSING_Y, false);
    auto Store = std::make_unique<CStoreButtonWindow>();
    Combat->setOffset(SMALL_INVENTORY_COMBAT_X, SMALL_INVENTORY_COMBAT_Y);
    Store->setOffset(SMALL_INVENTORY_STORE_X, SMALL_INVENTORY_STORE_Y);
    Toggle->Active = ExpertPvPAllowed;
    CombatButtonWindow = Combat.get();
    StoreButtonWindow = Store.get();
    ExpertPvPToggle = Toggle.get();
    // Not handed to appendChild() here: ShowBlessingIcon() puts the icon in or out, and the
    // destructor takes care of one that is out.
    BlessingIcon = Icon.release();
    appendChild(Maximise.release());
    appendChild(Toggle.release());
    // The combat block's rectangle reaches over the right part of the condition row, beside its "Stop" button: the
    // displays come first, so the pointer over an icon there is theirs.
    AppendPlayerStateDisplays(this, false, SMALL_INVENTORY_CAPACITY_BOX, SMALL_INVENTORY_SOUL_BOX,
                              SMALL_INVENTORY_STATES_ROW);
    appendChild(Combat.release());
    appendChild(Store.release());
    setSize(SkinProperties.ContentWindowWidth, SMALL_INVENTORY_WINDOW_HEIGHT);
    ShowBlessingIcon(this, BlessingIcon);
    update();
}

CSmallInventoryWindow::~CSmallInventoryWindow() { DeleteDetachedBlessingIcon(this, BlessingIcon); }

void CSmallInventoryWindow::draw(int Surface, int x, int y) try {
    // Copied at every drawing, so the toggle follows a change of ExpertPvPAllowed without being
    // told.
    ExpertPvPToggle->Active = ExpertPvPAllowed;
    // The icon follows the blessing before the children are drawn, so a change shows in this frame.
    ShowBlessingIcon(this, BlessingIcon);
    CBaseInventoryWidget::draw(Surface, x, y);
    if (GetActionState() != ACTIONSTATE_DRAG) return;
    int PointerX = 0, PointerY = 0;
    GetControlPointerPosition(PointerX, PointerY);
    // The pointer is made relative to the panel: with the panel at 1000, 200 and the pointer at
    // 1030, 210 the test sees 30, 10, which is inside.
    if (!InDropArea(PointerX - x, PointerY - y)) return;
    GetCurrentSurface()->drawFrame(Surface, x + DROP_AREA.x, y + DROP_AREA.y, DROP_AREA.width, DROP_AREA.height, 1,
                                   SMALL_INVENTORY_DROP_COLOR.R, SMALL_INVENTORY_DROP_COLOR.G,
                                   SMALL_INVENTORY_DROP_COLOR.B);
}
PASS_ON(x, y)

bool CSmallInventoryWindow::handleLeftButtonUp(int x, int y, int Flags) try {
    // The children get the release even when it ends a drag here; their answer is returned only
    // when the panel has nothing to do itself.
    const bool Handled = CBaseInventoryWidget::handleLeftButtonUp(x, y, Flags);
    if (!InDropArea(x, y) || GetActionState() != ACTIONSTATE_DRAG) return Handled;
    int sx = 0, sy = 0, sz = 0, Stack = 0;
    const TObject Source = GetDragSource(sx, sy, sz, Stack);
    int Count = 1;
    // A pile of 50 released plainly only posts MOVE_OBJECTS, with Ctrl it moves whole at once, and
    // with Shift, which wins over Ctrl, a single object goes. Anything that is not a pile of two
    // or more moves with a count of 1.
    if (Source.Type != 0 && GetObjectFlag(Source.Type, CUMULATIVE) && Source.Data >= 2 && !(Flags & KEY_SHIFT)) {
        if (!(Flags & KEY_CTRL)) {
            // The target is stored before the message is posted, so it is in place when the
            // message is handled; it is the same target the direct move below uses.
            MoveTargetX = NOT_ON_MAP, MoveTargetY = 0, MoveTargetZ = 0;
            PostControlMessage(MOVE_OBJECTS, 0, 0);
            return true;
        }
        Count = Source.Data;
    }
    SendMoveObject(sx, sy, sz, Source.Type, Stack, NOT_ON_MAP, 0, 0, Count);
    return true;
}
PASS_ON(x, y)

bool CSmallInventoryWindow::handleHelp(int x, int y) try {
    if (CBaseInventoryWidget::handleHelp(x, y)) return true;
    const TRectangle Toggle = ExpertPvPToggle->getRect();
    const bool OnToggle = x >= Toggle.x && x < Toggle.right() && y >= Toggle.y && y < Toggle.bottom();
    // Only the context tells the toggle from the rest; the help rectangle is the whole panel in
    // both cases.
    GuiHooks().SetHelpContext(OnToggle ? EXPERT_HELP_CONTEXT : SMALL_INVENTORY_HELP_CONTEXT);
    GuiHooks().HelpRectangle() = {0, 0, Width, Height};
    return true;
}
PASS_ON(x, y)
