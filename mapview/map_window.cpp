/*
 * Gives the map window its empty starting state and answers its two keyboard shortcuts, which stay
 * registered exactly as long as the object lives.
 */
#include "mapview/map_window.h"

#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "foundation/error.h"
#include "gui/key_shortcut.h"

namespace {
constexpr int KEY_CTRL_N = 0x44E;
constexpr int KEY_CTRL_W = 0x457;
constexpr int CREATURE_INFO_KINDS = 3;
}  // namespace

CMapWindow::CMapWindow() {
    for (TColor& Light : LightMap) Light = TColor(0, 0, 0);
    HighestFloor = 0;
    AddKeyShortcut(KEY_CTRL_N, this, MAP_EVENT_CYCLE_CREATURE_INFO);
    AddKeyShortcut(KEY_CTRL_W, this, MAP_EVENT_DELETE_OLDEST_TALKBOX);
    for (int Column = 0; Column < FIELD_CACHE_COLUMNS; ++Column) {
        for (int Row = 0; Row < FIELD_CACHE_ROWS; ++Row) {
            // Records lie column by column: column 2, row 3 is record 27 and owns the cell at
            // pixel (64, 96) of the cache surface. A count of 0 marks the cell as holding no
            // composed image.
            TFieldCacheRecord& Record = FieldCache[Column * FIELD_CACHE_ROWS + Row];
            Record.CacheX = Column * 32;
            Record.CacheY = Row * 32;
            Record.CachedCount = 0;
        }
    }
}

CMapWindow::~CMapWindow() {
    // The shortcuts were registered with this object as their receiver, so they must not outlive
    // it.
    RemoveKeyShortcut(KEY_CTRL_N);
    RemoveKeyShortcut(KEY_CTRL_W);
}

// The talkboxes are placed by the window's size, so a new size lays them out anew.
void CMapWindow::setSize(int _Width, int _Height) try {
    TalkboxLayoutDirty = true;
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CMapWindow::handleEvent(int Event) try {
    // The remainder wraps the setting round: 0, 1, 2, then 0 again.
    if (Event == MAP_EVENT_CYCLE_CREATURE_INFO)
        Preferences.CreatureInfo = (Preferences.CreatureInfo + 1) % CREATURE_INFO_KINDS;
    else if (Event == MAP_EVENT_DELETE_OLDEST_TALKBOX)
        RemoveOldestTalkbox();
}
PASS_ON(Event)
