// The console's pieces over the forge's interface sheet behind a recording engine, with fixed font metrics (every
// glyph 6 pixels and 1 between), the chat state's two standard buffers, a private user folder, the tick count and
// the millisecond clock driven by the test, and the client messages the console sends collected.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/skin_scene.h"
#include "tests/support/support.h"

class CTextBuffer;

// The text of the buffer's newest line; empty when it holds none.
std::string LastLine(CTextBuffer* Buffer);

class ConsoleScene : public SkinScene {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lines without speaker and time: the display text is the text.
    static void addLine(CTextBuffer* Buffer, const char* Text, int Mode = 1);
    // The tick count moves on by Ticks.
    static void tick(int Ticks);

    std::unique_ptr<TTemporaryFolder> UserFolder;
    std::unique_ptr<TDrivenClock> Clock;
    std::vector<std::vector<std::uint8_t>> Sent;  // every client message, in order
};
