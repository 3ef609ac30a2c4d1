// Context menus drawn as the client draws them: through the skin table's checks, the forge's interface picture and
// fonts, on engine 0. A menu of one entry is lower than its frame's two corners on top of each other.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "appstate/action_state.h"
#include "appstate/display_mode.h"
#include "graphics/drawing.h"
#include "graphics/surface.h"
#include "gui/edit.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/skin_table.h"
#include "mapview/automap_context_menu.h"
#include "mapview/edit_context_menu.h"
#include "platform/clipboard.h"
#include "tests/graphics/demo_scene.h"
#include "tests/mapview/menu_entries.h"

namespace {
constexpr int MENU_SCENE_WIDTH = 800, MENU_SCENE_HEIGHT = 600;
constexpr int TOP_LEFT_SKIN = 254, BOTTOM_LEFT_SKIN = 256;

// A menu that keeps the entries it is given.
class CPlainMenu : public CGUIContextMenu {
public:
    CPlainMenu(int Entries, bool Separators, const char* Shortcut) {
        for (int Entry = 0; Entry < Entries; ++Entry) {
            SeparatorPending = Separators;
            AddEntry(Entry + 1, ("Entry " + std::to_string(Entry + 1)).c_str(), Shortcut);
        }
        arrange(20, 20, MENU_SCENE_WIDTH, MENU_SCENE_HEIGHT);
    }
};

class TContextMenuDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        Engine = StartEngineOnDemoData(ENGINE_DIRECTX5, MENU_SCENE_WIDTH, MENU_SCENE_HEIGHT, OLVEK_DATA_DIR, Window);
        InitGUILayout();
        InitSkins();
        SetActionState(ACTIONSTATE_CONTEXT_MENU);
    }
    void TearDown() override {
        SetActionState(ACTIONSTATE_NONE);
        StopEngineOnDemoData(Engine);
    }

    // The skin's pixels as drawn alone, read back from the right-hand margin of the screen.
    std::vector<TColor> skinPixels(int Skin, TRect Part) {
        const TSkin& Piece = Skins[Skin];
        DrawPicture(SCREEN_SURFACE, MENU_SCENE_WIDTH - Piece.width, 0, INTERFACE_PICTURE, Piece.x, Piece.y, Piece.width,
                    Piece.height);
        return Engine->readPixels(SCREEN_SURFACE, {MENU_SCENE_WIDTH - Piece.width + Part.x, Part.y, Part.width, Part.height});
    }

    // Draws the menu where it placed itself; its frame stands closed around the entries, corners in place.
    void drawAndCheck(CGUIContextMenu& Menu) {
        const TRectangle Area = Menu.getRect();
        ASSERT_NO_THROW(Menu.draw(SCREEN_SURFACE, Area.x, Area.y));
        const int Border = SkinProperties.ContextMenu.Border.x;
        EXPECT_GE(Area.height, Skins[TOP_LEFT_SKIN].height + Skins[BOTTOM_LEFT_SKIN].height);
        // The border strips hold nothing but the frame: the top-left and the bottom-left corner show there.
        EXPECT_EQ(Engine->readPixels(SCREEN_SURFACE, {Area.x, Area.y, Border, Border}),
                  skinPixels(TOP_LEFT_SKIN, {0, 0, Border, Border}));
        const int Low = Skins[BOTTOM_LEFT_SKIN].height - Border;
        EXPECT_EQ(Engine->readPixels(SCREEN_SURFACE, {Area.x, Area.bottom() - Border, Border, Border}),
                  skinPixels(BOTTOM_LEFT_SKIN, {0, Low, Border, Border}));
    }

    TWindowHandle Window = nullptr;
    CSurface* Engine = nullptr;
};

TEST_F(TContextMenuDrawing, MenusOfEverySizeDrawTheirFrame) {
    for (const char* Shortcut : {static_cast<const char*>(nullptr), "Ctrl+X"})
        for (bool Separators : {false, true})
            for (int Entries = 0; Entries <= 16; ++Entries) {
                SCOPED_TRACE(testing::Message() << Entries << " entries, separators " << Separators << ", shortcut "
                                                << (Shortcut != nullptr));
                CPlainMenu Menu(Entries, Separators, Shortcut);
                drawAndCheck(Menu);
            }
}

// The automap where no mark is, and an empty edit with an empty clipboard (the console's input line): one entry each.
TEST_F(TContextMenuDrawing, TheOneEntryMenusOfTheAutomapAndOfAnEmptyEditDraw) {
    auto Blank = std::make_unique<TAutomapMenuData>();
    Blank->X = 1000, Blank->Y = 1001, Blank->Z = 7;
    CAutomapContextMenu Automap(Blank.release(), 300, 200, MENU_SCENE_WIDTH, MENU_SCENE_HEIGHT);
    ASSERT_EQ(MenuEntries(Automap), std::vector<std::string>{"Set Mark"});
    drawAndCheck(Automap);

    ASSERT_TRUE(WriteClipboardLatin1(""));
    CGUIEdit Input(100, false);
    CEditContextMenu Edit(&Input, 300, 580, MENU_SCENE_WIDTH, MENU_SCENE_HEIGHT);
    ASSERT_EQ(MenuEntries(Edit), std::vector<std::string>{"Select All"});
    drawAndCheck(Edit);
}
}  // namespace
