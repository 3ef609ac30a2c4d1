/*
 * Lays a message out in lines, draws it with an Ok button into a software picture and keeps a
 * window open on that picture until the player ends it. LayOut turns the text into lines and
 * measures, and Drawn paints them. The picture then goes to the screen as a renderer's texture or,
 * on Wayland, by shared memory first, while Ends judges the events. Measuring and drawing both
 * look the font up through DrawingFont at each call, so the font must not change between LayOut
 * and Drawn.
 */
#include "platform/error_box_window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/display_window.h"
#include "platform/error_box_glyphs.h"
#include "platform/wayland_frames.h"

namespace {
// Empty until SetErrorBoxFont or UnpackErrorBoxFont fills it; HasGlyphs fails on the empty one,
// since its cell sizes are 0.
TErrorBoxFont BoxFont;

constexpr int MARGIN = ERROR_BOX_MARGIN;
constexpr int MOST_TEXT_WIDTH = 600;
constexpr int BUTTON_WIDTH = 86;
constexpr int BUTTON_HEIGHT = ERROR_BOX_BUTTON_HEIGHT;
constexpr std::uint32_t OPAQUE = 0xFF000000;
constexpr std::uint32_t BACKGROUND = OPAQUE | ERROR_BOX_BACKGROUND, INK = OPAQUE | ERROR_BOX_INK,
                        BUTTON = OPAQUE | 0x6A6A6A, BUTTON_EDGE = OPAQUE | 0xB8B8B8;

constexpr std::size_t GLYPHS = 224;  // the codes 32 .. 255
// The packed font: its mark, the four sizes a byte each, a width a byte for each glyph, then the ink a bit a pixel.
constexpr char PACKED_FONT_MARK[] = "OLVKFONT1";
constexpr std::size_t PACKED_FONT_MARK_LENGTH = sizeof PACKED_FONT_MARK - 1;
constexpr int LARGEST_CELL = 64;

// Guards the indexing elsewhere: GlyphOf gives 0 to 223, so in a font that passes, with 224 widths
// and a full cell of ink for each glyph, no character reads past either array.
bool HasGlyphs(const TErrorBoxFont& Font) {
    return Font.CellWidth > 0 && Font.CellHeight > 0 && Font.Widths.size() == GLYPHS &&
           Font.Ink.size() == GLYPHS * Font.CellWidth * Font.CellHeight;
}

// The font handed down where there is one, so that the box looks like the program's dialogs; else the box's own.
const TErrorBoxFont& DrawingFont() { return HasGlyphs(BoxFont) ? BoxFont : ErrorBoxOwnFont(); }

// The glyph codes of UTF-8 text: Latin-1 where it is, '?' beyond it.
std::string ToLatin1(const char* Text) {
    std::string Result;
    for (const unsigned char* At = reinterpret_cast<const unsigned char*>(Text); *At != 0;) {
        const unsigned Lead = *At++;
        if (Lead < 0x80) {
            Result += static_cast<char>(Lead);
            continue;
        }
        // The lead byte tells how many bytes follow, and the mask keeps its payload bits: for 0xC3
        // 0xA9 one follows, 0xC3 & 0x1F is 3, and (3 << 6) | 0x29 is 0xE9. A stray continuation
        // byte has none following and becomes '?'.
        const int Following = Lead >= 0xF0 ? 3 : Lead >= 0xE0 ? 2 : Lead >= 0xC0 ? 1 : 0;
        unsigned Code = Lead & (0x3F >> Following);
        // Stops at the first byte that is no continuation, the ending zero included, so a sequence
        // cut short does not read past the text; that byte is then taken as the next lead.
        int Taken = 0;
        while (Taken < Following && (*At & 0xC0) == 0x80) Code = (Code << 6) | (*At++ & 0x3F), ++Taken;
        Result += Taken == Following && Following > 0 && Code <= 0xFF ? static_cast<char>(Code) : '?';
    }
    return Result;
}

// Control codes below 32, a tab for one, share glyph 0. The cast matters where char is signed:
// 0xE9 must count as 233 and give glyph 201, while as a negative number it would fall to glyph 0.
int GlyphOf(char Character) {
    const int Code = static_cast<unsigned char>(Character);
    return Code < 32 ? 0 : Code - 32;
}

// Adds up the same steps that Print moves x by, so the two must change together.
int TextWidth(const std::string& Line) {
    const TErrorBoxFont& Font = DrawingFont();
    int Width = 0;
    for (const char Character : Line) Width += Font.Widths[GlyphOf(Character)] + Font.Spacing;
    return Width;
}

// Lines at their breaks, and a line too wide for the box broken between words (within a word where it has none).
std::vector<std::string> LaidOut(const std::string& Text) {
    std::vector<std::string> Lines;
    std::size_t Start = 0;
    // With <= an empty rest still counts as a line: an empty text gives one empty line, and a text
    // that ends in a break gives an empty last one.
    while (Start <= Text.size()) {
        const std::size_t End = std::min(Text.find('\n', Start), Text.size());
        std::string Rest = Text.substr(Start, End - Start);
        while (TextWidth(Rest) > MOST_TEXT_WIDTH) {
            std::size_t Fits = 0;
            while (Fits < Rest.size() && TextWidth(Rest.substr(0, Fits + 1)) <= MOST_TEXT_WIDTH) ++Fits;
            // The search begins at index Fits, the first character that no longer fits, so a blank
            // right there still ends the line. With Fits 7 in "one two three" the blank at 7 is
            // found: "one two" is cut off, the blank dropped, and "three" goes on.
            const std::size_t Blank = Rest.rfind(' ', Fits);
            // A blank at index 0 would cut off an empty line, so it does not count. Taking at
            // least one character makes Rest shorter in every round, even where a single glyph is
            // wider than the limit, and so ends the loop.
            const std::size_t Cut = Blank != std::string::npos && Blank > 0 ? Blank : std::max<std::size_t>(Fits, 1);
            Lines.push_back(Rest.substr(0, Cut));
            Rest.erase(0, Blank == Cut ? Cut + 1 : Cut);
        }
        Lines.push_back(Rest);
        Start = End + 1;
    }
    return Lines;
}

void Fill(SDL_Surface* Picture, const SDL_Rect& Area, std::uint32_t Colour) { SDL_FillRect(Picture, &Area, Colour); }

void Print(SDL_Surface* Picture, int x, int y, const std::string& Line) {
    const TErrorBoxFont& Font = DrawingFont();
    auto* Pixels = static_cast<std::uint32_t*>(Picture->pixels);
    // The pitch is in bytes and can hold padding past the width, so rows are stepped by pitch / 4
    // pixels, which needs a picture of 32 bits a pixel.
    const int Row = Picture->pitch / 4;
    for (const char Character : Line) {
        const int Glyph = GlyphOf(Character);
        const std::uint8_t* Cell = Font.Ink.data() + static_cast<std::size_t>(Glyph) * Font.CellWidth * Font.CellHeight;
        for (int Down = 0; Down < Font.CellHeight; ++Down)
            for (int Across = 0; Across < Font.CellWidth; ++Across) {
                // Each pixel is checked against the picture's bounds, so a cell that sticks out
                // over an edge is clipped rather than written beyond the buffer.
                const int Px = x + Across, Py = y + Down;
                if (Cell[Down * Font.CellWidth + Across] != 0 && Px >= 0 && Py >= 0 && Px < Picture->w &&
                    Py < Picture->h)
                    Pixels[Py * Row + Px] = INK;
            }
        x += Font.Widths[Glyph] + Font.Spacing;
    }
}

struct TBoxLayout {
    std::vector<std::string> Lines;
    int Width = 0;
    int Height = 0;
    SDL_Rect Button{};
};

TBoxLayout LayOut(const char* Text) {
    TBoxLayout Layout;
    int TextWidthMost = 0;
    Layout.Lines = LaidOut(ToLatin1(Text));
    for (const std::string& Line : Layout.Lines) TextWidthMost = std::max(TextWidthMost, TextWidth(Line));
    const int TextHeight = static_cast<int>(Layout.Lines.size()) * DrawingFont().LineHeight;
    // The text is given at least 240 pixels, so a short one makes a box 272 wide with its button
    // at x = (272 - 86) / 2 = 93. The height is the text's plus 72: three margins of 16 and the
    // button's 24.
    Layout.Width = std::max(TextWidthMost, 240) + 2 * MARGIN;
    Layout.Height = MARGIN + TextHeight + MARGIN + BUTTON_HEIGHT + MARGIN;
    Layout.Button = {(Layout.Width - BUTTON_WIDTH) / 2, Layout.Height - MARGIN - BUTTON_HEIGHT, BUTTON_WIDTH,
                     BUTTON_HEIGHT};
    return Layout;
}

// The caller owns the surface and frees it; null when SDL cannot make it. The colours are written
// as ARGB values, so they go into this pixel format as they are, without SDL_MapRGB.
SDL_Surface* Drawn(const TBoxLayout& Layout) {
    SDL_Surface* Picture = SDL_CreateRGBSurfaceWithFormat(0, Layout.Width, Layout.Height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (Picture == nullptr) return nullptr;
    Fill(Picture, {0, 0, Layout.Width, Layout.Height}, BACKGROUND);
    const SDL_Rect& B = Layout.Button;
    // The edge is the whole button filled first, then covered but for one pixel on each side.
    Fill(Picture, B, BUTTON_EDGE);
    Fill(Picture, {B.x + 1, B.y + 1, B.w - 2, B.h - 2}, BUTTON);
    const TErrorBoxFont& Font = DrawingFont();
    int y = MARGIN;
    for (const std::string& Line : Layout.Lines) {
        Print(Picture, MARGIN, y, Line);
        y += Font.LineHeight;
    }
    Print(Picture, B.x + (B.w - TextWidth("Ok")) / 2, B.y + (B.h - Font.CellHeight) / 2 + 1, "Ok");
    return Picture;
}

struct TBoxWindow {
    SDL_Window* Window = nullptr;
    SDL_Renderer* Renderer = nullptr;
    SDL_Texture* Texture = nullptr;
    SDL_Surface* Frame = nullptr;  // the window's picture where it goes to the compositor in shared memory
    // Goes from the user to the used: the frames end before their surface is freed, the texture
    // goes before its renderer, and the renderer before its window. Members not made stay null and
    // are skipped.
    ~TBoxWindow() {
        if (Frame != nullptr) {
            StopWaylandFrames();
            SDL_FreeSurface(Frame);
        }
        if (Texture != nullptr) SDL_DestroyTexture(Texture);
        if (Renderer != nullptr) SDL_DestroyRenderer(Renderer);
        if (Window != nullptr) SDL_DestroyWindow(Window);
    }
};

bool Ends(const SDL_Event& Event, Uint32 Window, const SDL_Rect& Button) {
    switch (Event.type) {
        // A quit ends the box whatever window is open; the other events count only when they carry
        // this box's window number.
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            return Event.window.windowID == Window && Event.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN: {
            const SDL_Keycode Key = Event.key.keysym.sym;
            return Event.key.windowID == Window &&
                   (Key == SDLK_RETURN || Key == SDLK_KP_ENTER || Key == SDLK_ESCAPE || Key == SDLK_SPACE);
        }
        // Only the release counts: a press begun elsewhere and let go over the button ends the
        // box, and one dragged off it does not.
        case SDL_MOUSEBUTTONUP: {
            const SDL_Point At{Event.button.x, Event.button.y};
            return Event.button.windowID == Window && Event.button.button == SDL_BUTTON_LEFT &&
                   SDL_PointInRect(&At, &Button);
        }
        default:
            return false;
    }
}
}  // namespace

void SetErrorBoxFont(TErrorBoxFont Font) { BoxFont = std::move(Font); }

std::string PackedErrorBoxFont() {
    // Cells larger than UnpackErrorBoxFont accepts are not packed, and a size that does not fit
    // one byte gives an empty string too.
    if (!HasGlyphs(BoxFont) || BoxFont.CellWidth > LARGEST_CELL || BoxFont.CellHeight > LARGEST_CELL) return {};
    std::string Bytes(PACKED_FONT_MARK, PACKED_FONT_MARK_LENGTH);
    for (const int Size : {BoxFont.CellWidth, BoxFont.CellHeight, BoxFont.Spacing, BoxFont.LineHeight}) {
        if (Size < 0 || Size > 255) return {};
        Bytes += static_cast<char>(Size);
    }
    for (const int Width : BoxFont.Widths) Bytes += static_cast<char>(std::clamp(Width, 0, 255));
    // Rounded up to whole bytes, the last one padded with zero bits. The lowest bit comes first:
    // pixel 10 is bit 2 of byte 1. Ink of whatever non-zero value becomes a 1.
    std::string Bits((BoxFont.Ink.size() + 7) / 8, '\0');
    for (std::size_t Pixel = 0; Pixel < BoxFont.Ink.size(); ++Pixel)
        if (BoxFont.Ink[Pixel] != 0) Bits[Pixel / 8] = static_cast<char>(Bits[Pixel / 8] | (1 << (Pixel % 8)));
    return Bytes + Bits;
}

bool UnpackErrorBoxFont(const std::string& Bytes) {
    // The mark's 9 bytes, 4 sizes and 224 widths make 237. A cell of 10 x 16 gives 35840 pixels,
    // thus 4480 bytes of ink, and Bytes must then be exactly 4717 long.
    const std::size_t Head = PACKED_FONT_MARK_LENGTH + 4 + GLYPHS;
    // The length is checked before At reads a byte, since At itself checks nothing.
    if (Bytes.size() < Head || Bytes.compare(0, PACKED_FONT_MARK_LENGTH, PACKED_FONT_MARK) != 0) return false;
    auto At = [&](std::size_t Index) { return static_cast<int>(static_cast<unsigned char>(Bytes[Index])); };
    // Filled apart from BoxFont and moved there only at the end, so each early return leaves the
    // font in use untouched.
    TErrorBoxFont Font;
    Font.CellWidth = At(PACKED_FONT_MARK_LENGTH);
    Font.CellHeight = At(PACKED_FONT_MARK_LENGTH + 1);
    Font.Spacing = At(PACKED_FONT_MARK_LENGTH + 2);
    Font.LineHeight = At(PACKED_FONT_MARK_LENGTH + 3);
    if (Font.CellWidth < 1 || Font.CellWidth > LARGEST_CELL || Font.CellHeight < 1 || Font.CellHeight > LARGEST_CELL)
        return false;
    const std::size_t Pixels = GLYPHS * Font.CellWidth * Font.CellHeight;
    if (Bytes.size() != Head + (Pixels + 7) / 8) return false;
    for (std::size_t Glyph = 0; Glyph < GLYPHS; ++Glyph)
        Font.Widths.push_back(std::min(At(PACKED_FONT_MARK_LENGTH + 4 + Glyph), Font.CellWidth));
    Font.Ink.resize(Pixels);
    for (std::size_t Pixel = 0; Pixel < Pixels; ++Pixel) Font.Ink[Pixel] = (At(Head + Pixel / 8) >> (Pixel % 8)) & 1;
    BoxFont = std::move(Font);
    return true;
}

namespace {
// The box's picture handed to a Wayland compositor in shared memory, as the software engine's frames are, until the
// box ends: no OpenGL, which Mesa's software rasteriser would need shared memory of its own making for, and which it
// crashes without where the system refuses memfd_create. False where the picture cannot be shown.
bool ShowInSharedMemory(TBoxWindow& Box, const TBoxLayout& Layout) {
    int Width = 0, Height = 0;
    SDL_GetWindowSizeInPixels(Box.Window, &Width, &Height);
    // Sized in pixels, which may differ from the layout's measures, so the picture is scaled onto
    // it. Box owns the surface from here, and its destructor frees it on every return.
    Box.Frame = SDL_CreateRGBSurfaceWithFormat(0, std::max(Width, 1), std::max(Height, 1), 32, SDL_PIXELFORMAT_RGB888);
    SDL_Surface* Picture = Drawn(Layout);
    // The blend mode is turned off so that the scaling copies pixels instead of mixing them with
    // the frame.
    const bool Ready = Box.Frame != nullptr && Picture != nullptr &&
                       SDL_SetSurfaceBlendMode(Picture, SDL_BLENDMODE_NONE) == 0 &&
                       SDL_BlitScaled(Picture, nullptr, Box.Frame, nullptr) == 0;
    if (Picture != nullptr) SDL_FreeSurface(Picture);
    if (!Ready || !ShowWaylandFrame(Box.Frame, {0, 0, Box.Frame->w, Box.Frame->h}, true)) return false;
    SDL_RaiseWindow(Box.Window);
    const Uint32 Identifier = SDL_GetWindowID(Box.Window);
    for (;;) {
        SDL_Event Event;
        // Waits at most 250 ms, so that the deferred picture gets its turn even when no event
        // comes.
        if (SDL_WaitEventTimeout(&Event, 250) != 0 && Ends(Event, Identifier, Layout.Button)) return true;
        // A picture the compositor still held every buffer for goes now.
        if (!ShowWaylandDeferredArea(Box.Frame)) return false;
    }
}
}  // namespace

TErrorBoxPicture ErrorBoxPicture(const char* Text) {
    SDL_Surface* Drawing = Drawn(LayOut(Text));
    if (Drawing == nullptr) return {};
    TErrorBoxPicture Picture{Drawing->w, Drawing->h, {}};
    // Padding at the end of a row is left out, and the alpha byte is masked off: 0xFF3C3C3C
    // becomes 0x3C3C3C.
    const int Row = Drawing->pitch / 4;
    for (int y = 0; y < Drawing->h; ++y)
        for (int x = 0; x < Drawing->w; ++x)
            Picture.Pixels.push_back(static_cast<const std::uint32_t*>(Drawing->pixels)[y * Row + x] & ~OPAQUE);
    SDL_FreeSurface(Drawing);
    return Picture;
}

bool VideoDriverShowsWindows() {
    const char* Driver = SDL_GetCurrentVideoDriver();
    // The current driver is null before the video subsystem runs. With none named in the
    // environment either, the answer is true, as SDL has yet to choose.
    if (Driver == nullptr) Driver = SDL_getenv("SDL_VIDEODRIVER");
    if (Driver == nullptr) return true;
    return SDL_strcasecmp(Driver, "offscreen") != 0 && SDL_strcasecmp(Driver, "dummy") != 0;
}

bool ShowErrorBoxWindow(const char* Caption, const char* Text) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
    // Asked only after the start above, when SDL has settled on a driver.
    if (!VideoDriverShowsWindows()) {
        SDL_SetError("no display answers (SDL fell back on its \"%s\" driver)", SDL_GetCurrentVideoDriver());
        return false;
    }
    const TBoxLayout Layout = LayOut(Text);
    TBoxWindow Box;
    Box.Window = SDL_CreateWindow(Caption, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Layout.Width, Layout.Height,
                                  SDL_WINDOW_HIDDEN);
    if (Box.Window == nullptr) return false;
    // On X, SDL's renderer remakes the window as an OpenGL one: it is remade hidden and shown through the door
    // after. On Wayland the window is shown first, as the compositor's frames need.
    const char* Driver = SDL_GetCurrentVideoDriver();
    const bool OnWayland = Driver != nullptr && SDL_strcasecmp(Driver, "wayland") == 0;
    if (!OnWayland && (Box.Renderer = SDL_CreateRenderer(Box.Window, -1, 0)) == nullptr) return false;
    if (!ShowWindowOnDisplay(Box.Window)) {
        SDL_SetError("a signal to end came before the window manager showed the box");
        return false;
    }
    if (OnWayland) {
        // Once the frames have started, a failure returns false without trying a renderer. Only
        // where they cannot start is one made, now that the window is shown, and the common path
        // below taken.
        if (StartWaylandFrames(Box.Window)) return ShowInSharedMemory(Box, Layout);
        Box.Renderer = SDL_CreateRenderer(Box.Window, -1, 0);
        if (Box.Renderer == nullptr) return false;
    }
    SDL_Surface* Picture = Drawn(Layout);
    if (Picture == nullptr) return false;
    // The texture holds its own copy of the pixels, so the surface can go at once.
    Box.Texture = SDL_CreateTextureFromSurface(Box.Renderer, Picture);
    SDL_FreeSurface(Picture);
    if (Box.Texture == nullptr) return false;
    SDL_RaiseWindow(Box.Window);
    const Uint32 Identifier = SDL_GetWindowID(Box.Window);
    for (;;) {
        // Drawn again after every event: a compositor may ask for the picture at any time, and a box sees few events.
        SDL_RenderClear(Box.Renderer);
        SDL_RenderCopy(Box.Renderer, Box.Texture, nullptr, nullptr);
        SDL_RenderPresent(Box.Renderer);
        SDL_Event Event;
        if (SDL_WaitEventTimeout(&Event, 250) != 0 && Ends(Event, Identifier, Layout.Button)) return true;
    }
}
