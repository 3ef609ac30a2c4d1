/*
 * Checks where the map window places animated texts and the status message, and when it prints
 * them. Placing and printing are separate steps: drawFieldEffects turns the texts in a field's
 * effect list into entries of TextLabels, and drawTalkAndTexts prints those entries along with the
 * status message. The tests run either step on its own, filling TextLabels by hand for the second.
 * Printed lines pile up in the recorder until takePrintedLines empties it, so tests call it before
 * the step they measure.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "tests/gui/fixed_font.h"
#include "tests/mapview/talk_scene.h"
#include "tools/forge/demo_types.h"
#include "world/effects.h"
#include "world/map.h"

namespace {
struct MapEffects : TalkScene {
    int floor() const { return GetMapFloorOffset(); }
    // An animated text on window field (rx, ry) of the player's floor, Age ticks old, put at the head of the
    // field's list; its effect number.
    int addText(int rx, int ry, int Color, const char* Text, int Age = 0) {
        AddAnimatedText(rx, ry, floor(), Color, Text);
        // The new text is at the head of the list, so the first effect of the field is the one
        // just added.
        const int EffectNumber = GetFirstMapEffect(rx, ry, floor());
        Effects[EffectNumber].Age = Age;
        return EffectNumber;
    }
    // Leaves out the effect number, so that positions and fields can be compared as plain lists.
    std::vector<std::vector<int>> labels() const {
        std::vector<std::vector<int>> Labels;
        for (int i = 0; i < Window->NumberOfTextLabels; ++i) {
            const TTextLabel& Label = Window->TextLabels[i];
            Labels.push_back({Label.X, Label.Y, Label.FieldX, Label.FieldY, Label.FieldZ});
        }
        return Labels;
    }
};
}  // namespace

TEST_F(MapEffects, AnimatedTextsOfAFieldStandInColumnsUntilNoneFits) {
    // Field (9, 6) drawn at (256, 160); "12" is 13 pixels wide.
    // In the order of the field's list: "12"; "34" risen above it, in the same column; "56" and "78" in new columns;
    // "90", whose column would start 43 pixels right of the field, ends the list.
    addText(9, 6, 14, "90");
    // The texts are added in reverse, since a later one goes in front of the earlier ones.
    addText(9, 6, 13, "78");
    addText(9, 6, 12, "56");
    addText(9, 6, 11, "34", 6);
    addText(9, 6, 10, "12");
    const int z = floor();
    Window->drawFieldEffects(256, 160, 9, 6, z, 0, false);
    // Columns are 14 pixels apart, the text's 13 and one between: 273, 287, 301. The text of age 6
    // has risen 12 pixels, to 148, which leaves room beneath it in the first column.
    EXPECT_EQ(labels(), (std::vector<std::vector<int>>{
                            {273, 160, 9, 6, z}, {273, 148, 9, 6, z}, {287, 160, 9, 6, z}, {301, 160, 9, 6, z}}));

    // The elevation lifts and shifts them; the second pass places none.
    Window->NumberOfTextLabels = 0;
    Window->drawFieldEffects(256, 160, 9, 6, z, 8, true);
    EXPECT_TRUE(labels().empty());
    Window->drawFieldEffects(256, 160, 9, 6, z, 8, false);
    ASSERT_EQ(Window->NumberOfTextLabels, 4);
    // An elevation of 8 takes 8 off both coordinates: 273 becomes 265 and 160 becomes 152.
    EXPECT_EQ(labels()[0], (std::vector<int>{265, 152, 9, 6, z}));
}

TEST_F(MapEffects, TheStatusMessageStandsAtTheBottomInLinesThatFit) {
    constexpr int WX = 100, WY = 50;
    struct {
        std::string Text;
        std::vector<int> LineWidths;
    } Cases[] = {
        {"You are hungry.", {FixedTextWidth(15)}},
        {std::string(60, 'a') + " " + std::string(60, 'b'), {FixedTextWidth(60), FixedTextWidth(60)}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        SetStatusMessage(Case.Text.c_str());
        takePrintedLines();
        Window->drawTalkAndTexts(SCREEN_SURFACE, WX, WY);
        const std::vector<TPrintedLine> Lines = takePrintedLines();
        const int Count = static_cast<int>(Case.LineWidths.size());
        ASSERT_EQ(static_cast<int>(Lines.size()), Count);
        for (int k = 0; k < Count; ++k) {
            // Lines are counted up from the bottom edge: of two, the first starts two font heights
            // above it and the second one. Each is centred on its own width around the middle,
            // 240.
            EXPECT_EQ(Lines[k].Y, WY + 352 - (Count - k) * FIXED_FONT_HEIGHT);
            EXPECT_EQ(Lines[k].X, WX + 240 - Case.LineWidths[k] / 2);
        }
    }
    // A null message clears the line, after which nothing is printed.
    SetStatusMessage(nullptr);
    Window->drawTalkAndTexts(SCREEN_SURFACE, WX, WY);
    EXPECT_TRUE(takePrintedLines().empty());
}

TEST_F(MapEffects, AnimatedTextsArePrintedInTheWindowUnlessHiddenByAFloorAbove) {
    constexpr int WX = 100, WY = 50;
    const int Width = FixedTextWidth(2);
    const int K = floor();
    const int Text = addText(9, 6, 30, "77");
    // Grounds over field (4, 4) two floors above the player's and over field (5, 5) one floor above it.
    InsertMapObject(4, 4, K + 2, TObject(DEMO_GRASS));
    InsertMapObject(5, 5, K + 1, TObject(DEMO_GRASS));
    // Set by hand, because no frame is drawn here to work it out; at 7 the grounds placed above
    // count as drawn floors.
    Window->HighestFloor = 7;
    struct {
        const char* Name;
        int NoStretching, WindowWidth, WindowHeight;
        TTextLabel Label;
        bool Printed;
        int X, Y;  // the text's centre and top in the window
    } Cases[] = {
        {"in the window", NO_STRETCHING_ON, 480, 352, {Text, 200, 100, 9, 6, K}, true, 200, 100},
        {"cropped", NO_STRETCHING_ON, 400, 300, {Text, 200, 100, 9, 6, K}, true, 160, 74},
        {"stretched", NO_STRETCHING_OFF, 240, 176, {Text, 200, 100, 9, 6, K}, true, 100, 50},
        {"at the left edge", NO_STRETCHING_ON, 480, 352, {Text, 2, 100, 9, 6, K}, true, Width / 2, 100},
        {"below the bottom", NO_STRETCHING_ON, 480, 352, {Text, 200, 400, 9, 6, K}, true, 200, 352 - 10},
        {"under a ground", NO_STRETCHING_ON, 480, 352, {Text, 200, 100, 4, 4, K + 1}, false, 0, 0},
        {"on the player's floor under a ground", NO_STRETCHING_ON, 480, 352, {Text, 200, 100, 5, 5, K}, true, 200, 100},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Preferences.NoStretching = Case.NoStretching;
        Window->setSize(Case.WindowWidth, Case.WindowHeight);
        // The effect number supplies the words, while the field in the label decides whether a
        // ground covers it, so one effect serves all cases.
        Window->TextLabels[0] = Case.Label;
        Window->NumberOfTextLabels = 1;
        // With the preference off nothing may be printed, whatever the case expects otherwise.
        for (const bool Shown : {false, true}) {
            Preferences.TextualEffects = Shown;
            takePrintedLines();
            Window->drawTalkAndTexts(SCREEN_SURFACE, WX, WY);
            const std::vector<TPrintedLine> Lines = takePrintedLines();
            if (!Shown || !Case.Printed) {
                EXPECT_TRUE(Lines.empty());
                continue;
            }
            ASSERT_EQ(Lines.size(), 1u);
            EXPECT_EQ((std::vector<int>{Lines[0].X, Lines[0].Y}),
                      (std::vector<int>{WX + Case.X - Width / 2, WY + Case.Y}));
        }
    }
}
