// The map window over a recording engine, with fonts that print at fixed metrics (every glyph 6 pixels wide and 10
// high, 1 pixel apart), the demo object types, the player standing still at the centre of an empty map, no
// talkboxes and no status message. The window is 480 x 352 and draws the map one to one.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "graphics/surface.h"
#include "mapview/map_window.h"
#include "tests/gui/recording_surface.h"

// A row of glyphs as the recording engine saw them: where its first glyph went and how many it has.
struct TPrintedLine {
    int X = 0;
    int Y = 0;
    int Glyphs = 0;
    TRect Clip;
};

class TalkScene : public ::testing::Test {
protected:
    static constexpr int CENTER_X = 1000, CENTER_Y = 1000, CENTER_Z = 7;
    static constexpr std::uint32_t PLAYER = 0x10000001;

    void SetUp() override;
    void TearDown() override;

    // The rows of glyphs printed since the last call, in the order they began.
    std::vector<TPrintedLine> takePrintedLines();

    std::unique_ptr<CMapWindow> Window;
    CRecordingSurface* Engine = nullptr;
    TCreature* Player = nullptr;
};
