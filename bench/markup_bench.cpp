// Laying out a mark-up text of 4,000 characters (words in colours and fonts, line breaks, indentation, skins and a
// tutorial picture inline) in a rectangle 300 pixels wide, measured with the forge's fonts: time per layout and the
// pieces it makes. Then mark-up texts and plain lines of 16 K to 256 K characters, laid out and wrapped to the same
// width: the time grows in proportion to the length (the complexity line reads N).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/format_text_rectangle.h"
#include "gui/skin.h"
#include "gui/wrapping_text.h"

namespace {

const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int TEXT_LENGTH = 4000;
constexpr int WIDTH = 300;

std::string MarkupText(int Length = TEXT_LENGTH) {
    const std::string Fragments[] = {
        "Welcome to <b>Olvek<n>, traveller. ",
        "<font=4>Press <h>Ctrl<n> and an arrow key to turn.<font=2> ",
        "<indent=12>Items <skin=100> go into your backpack; <color=180>coloured words<n> stand out.\n",
        "<red=200><green=120><blue=40>Gold<n> is counted<hspace=8>here. ",
        "<tutorialhintimage=11><br=4>Long words like <b>extraordinarily<n> wrap at blanks.\n<indent=0>",
    };
    std::string Text;
    for (int Fragment = 0; int(Text.size()) < Length; ++Fragment) Text += Fragments[Fragment % 5];
    return Text.substr(0, std::size_t(Length));
}

// Words of one to eleven letters and no line feed.
std::string PlainLine(int Length) {
    std::string Line;
    for (int Word = 0; int(Line.size()) < Length; ++Word) Line += std::string(std::size_t(1 + Word % 11), 'a') + ' ';
    return Line.substr(0, std::size_t(Length));
}

void LoadGraphics() {
    LoadPictureFile((DATA_FOLDER + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
    InitSkins();
}

void FreeGraphics() {
    ExitGraphics();
    FreePictureFile();
}

}  // namespace

static void BM_LayOutMarkupText(benchmark::State& State) {
    LoadGraphics();
    CGUIFormatTextRectangle Rectangle(MarkupText().c_str());
    for (auto _ : State) Rectangle.setSize(WIDTH, 100000);
    int Pieces = 0;
    for (CGUIComponent* Child = Rectangle.getFirstChild(); Child != nullptr; Child = Child->getNext()) ++Pieces;
    State.counters["pieces"] = Pieces;
    FreeGraphics();
}
BENCHMARK(BM_LayOutMarkupText)->Unit(benchmark::kMicrosecond);

static void BM_LayOutLongMarkupText(benchmark::State& State) {
    LoadGraphics();
    CGUIFormatTextRectangle Rectangle(MarkupText(int(State.range(0))).c_str());
    for (auto _ : State) Rectangle.setSize(WIDTH, 1 << 30);
    State.SetComplexityN(State.range(0));
    FreeGraphics();
}
BENCHMARK(BM_LayOutLongMarkupText)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 256 << 10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

static void BM_WrapLongLine(benchmark::State& State) {
    LoadGraphics();
    const std::string Line = PlainLine(int(State.range(0)));
    int Lines = 0;
    for (auto _ : State) {
        std::vector<std::string> Wrapped{Line};
        WrapTextLines(Wrapped, 2, WIDTH);
        Lines = int(Wrapped.size());
    }
    State.counters["lines"] = Lines;
    State.SetComplexityN(State.range(0));
    FreeGraphics();
}
BENCHMARK(BM_WrapLongLine)
    ->RangeMultiplier(4)
    ->Range(16 << 10, 256 << 10)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);
