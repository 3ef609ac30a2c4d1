// Laying out a mark-up text of 4,000 characters (words in colours and fonts, line breaks, indentation, skins and a
// tutorial picture inline) in a rectangle 300 pixels wide, measured with the forge's fonts: time per layout and the
// pieces it makes.
#include <benchmark/benchmark.h>

#include <string>

#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/format_text_rectangle.h"
#include "gui/skin.h"

namespace {

const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int TEXT_LENGTH = 4000;
constexpr int WIDTH = 300;

std::string MarkupText() {
    const std::string Fragments[] = {
        "Welcome to <b>Olvek<n>, traveller. ",
        "<font=4>Press <h>Ctrl<n> and an arrow key to turn.<font=2> ",
        "<indent=12>Items <skin=100> go into your backpack; <color=180>coloured words<n> stand out.\n",
        "<red=200><green=120><blue=40>Gold<n> is counted<hspace=8>here. ",
        "<tutorialhintimage=11><br=4>Long words like <b>extraordinarily<n> wrap at blanks.\n<indent=0>",
    };
    std::string Text;
    for (int Fragment = 0; int(Text.size()) < TEXT_LENGTH; ++Fragment) Text += Fragments[Fragment % 5];
    return Text.substr(0, TEXT_LENGTH);
}

}  // namespace

static void BM_LayOutMarkupText(benchmark::State& State) {
    LoadPictureFile((DATA_FOLDER + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
    InitSkins();
    CGUIFormatTextRectangle Rectangle(MarkupText().c_str());
    for (auto _ : State) Rectangle.setSize(WIDTH, 100000);
    int Pieces = 0;
    for (CGUIComponent* Child = Rectangle.getFirstChild(); Child != nullptr; Child = Child->getNext()) ++Pieces;
    State.counters["pieces"] = Pieces;
    ExitGraphics();
    FreePictureFile();
}
BENCHMARK(BM_LayOutMarkupText)->Unit(benchmark::kMicrosecond);
