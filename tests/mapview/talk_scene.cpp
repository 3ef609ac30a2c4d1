/*
 * Builds the client's global state for the talkbox tests and turns recorded drawing calls back
 * into rows of text. Set-up runs from pictures, caches and fonts to object types, map, player and
 * window; tear-down drops the window before that state goes. Preferences, creatures and talkboxes
 * are globals, so both ends reset them.
 */
#include "tests/mapview/talk_scene.h"

#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "tests/gui/fixed_font.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"

void TalkScene::SetUp() {
    LoadPictureFile(OLVEK_DATA_DIR "/Olvek.pic");
    InitSystemCaches();
    Engine = &InstallRecordingSurface();
    InitVideoCaches();
    InitFonts();
    ApplyFixedFontMetrics();
    LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");

    Preferences = TPreferences();
    Preferences.NoStretching = NO_STRETCHING_ON;
    InitMap();
    MapCenterX = CENTER_X;
    MapCenterY = CENTER_Y;
    MapCenterZ = CENTER_Z;
    // The slots are emptied first: done after the lines below, this would wipe the player's id and
    // position.
    for (TCreature& Creature : Creatures) Creature = TCreature();
    PlayerID = PLAYER;
    Player = &Creatures[0];
    Player->CreatureID = PLAYER;
    Player->setPosition(CENTER_X, CENTER_Y, CENTER_Z);

    ClearTalkboxes();
    SetStatusMessage(nullptr);
    TalkboxLayoutDirty = false;
    Window = std::make_unique<CMapWindow>();
    Window->setSize(MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT);
}

void TalkScene::TearDown() {
    Window.reset();
    ClearTalkboxes();
    SetStatusMessage(nullptr);
    ClearMap();
    for (TCreature& Creature : Creatures) Creature = TCreature();
    PlayerID = 0;
    Preferences = TPreferences();
    FreeObjectTypes();
    ExitGraphics();
    SurfaceExitInstance();
}

std::vector<TPrintedLine> TalkScene::takePrintedLines() {
    std::vector<TPrintedLine> Lines;
    for (const TDrawCall& Call : Engine->Calls) {
        if (Call.Kind != EDrawCall::COPY) continue;
        // Only the last row can grow, so copies at (10,5), (17,5), (10,16), (10,5) give rows of 2,
        // 1 and 1 glyphs. A row keeps the x and clip of its first glyph.
        if (!Lines.empty() && Lines.back().Y == Call.Target.y && Call.Target.x > Lines.back().X) {
            Lines.back().Glyphs += 1;
            continue;
        }
        Lines.push_back({Call.Target.x, Call.Target.y, 1, Call.Clip});
    }
    Engine->Calls.clear();
    return Lines;
}
