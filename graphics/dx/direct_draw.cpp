#include "graphics/dx/direct_draw.h"

#include <SDL.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/error.h"
#include "graphics/window.h"

TDDCounters DDCounters;
TDDMachine DDMachine;

namespace {
struct TMaskShape {
    int Shift = 0;
    int Width = 0;
};

TMaskShape ShapeOf(std::uint32_t Mask) {
    if (Mask == 0) return {};
    const int Shift = __builtin_ctz(Mask);
    // The ones from Shift up are the zeros of the inverse; 64 bits, so that a full mask still ends in a zero.
    return {Shift, __builtin_ctzll(~(static_cast<std::uint64_t>(Mask) >> Shift))};
}

int ExpandShape(std::uint32_t Pixel, std::uint32_t Mask, TMaskShape Shape) {
    if (Shape.Width == 0) return 0;
    const int Width = std::min(Shape.Width, 8);
    int Value = static_cast<int>((Pixel & Mask) >> (Shape.Shift + Shape.Width - Width));
    int Result = Value << (8 - Width);
    // Repeats the top bits into the low ones, so that a full component reads back as 255.
    for (int Filled = Width; Filled < 8; Filled += Width) Result |= (Value << (8 - Width)) >> Filled;
    return Result & 0xFF;
}

int Expand(std::uint32_t Pixel, std::uint32_t Mask) { return ExpandShape(Pixel, Mask, ShapeOf(Mask)); }

std::uint32_t ReadValue(const std::uint8_t* At, int BytesPerPixel) {
    std::uint32_t Value = 0;
    for (int Byte = 0; Byte < BytesPerPixel; ++Byte) Value |= static_cast<std::uint32_t>(At[Byte]) << (8 * Byte);
    return Value;
}

int BitsOf(std::uint32_t SDLFormat) {
    // A 32-bit pixel with an unused byte counts as 32 bits, as the display reports it.
    return SDL_BYTESPERPIXEL(SDLFormat) == 4 ? 32 : SDL_BITSPERPIXEL(SDLFormat);
}

// The display's format as the layer reports it; the machine description may claim a shallower one.
TDDPixelFormat FormatOf(std::uint32_t SDLFormat) {
    TDDPixelFormat Format;
    if (SDLFormat != SDL_PIXELFORMAT_UNKNOWN) {
        int Bits = 0;
        Uint32 AlphaMask = 0;
        SDL_PixelFormatEnumToMasks(SDLFormat, &Bits, &Format.RedMask, &Format.GreenMask, &Format.BlueMask, &AlphaMask);
        Format.BitsPerPixel = BitsOf(SDLFormat);
    }
    if (DDMachine.DisplayBitsPerPixel != 0 && DDMachine.DisplayBitsPerPixel < 16) {
        Format.BitsPerPixel = DDMachine.DisplayBitsPerPixel;
        Format.RedMask = Format.GreenMask = Format.BlueMask = 0;
    }
    return Format;
}

// The display modes of a screen in the driver's order. A driver that knows no real mode (the headless one
// answers a single empty entry) offers the desktop's mode, as a display always has at least that one.
std::vector<SDL_DisplayMode> ListModes(SDL_Window* Window) {
    const int Display = Window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(Window)) : 0;
    std::vector<SDL_DisplayMode> Modes;
    const int Count = SDL_GetNumDisplayModes(Display);
    for (int Index = 0; Index < Count; ++Index) {
        SDL_DisplayMode Mode{};
        if (SDL_GetDisplayMode(Display, Index, &Mode) != 0) continue;
        if ((Mode.w == 0 || Mode.h == 0) && SDL_GetDesktopDisplayMode(Display, &Mode) != 0) continue;
        Modes.push_back(Mode);
    }
    return Modes;
}

// The widest light quad whose columns the typed path keeps in a table; wider ones take the generic path.
constexpr int MAX_LIGHT_QUAD_WIDTH = 256;

// The shading of a light quad over 32-bit pixels whose components are a byte each. A channel's light at (U, V) is
// (TopLeft + U * (TopRight - TopLeft)) + V * (BottomLeft - TopLeft) above the diagonal from top right to bottom
// left and (BottomRight + (1 - U) * (BottomLeft - BottomRight)) + (1 - V) * (TopRight - BottomRight) below it: the
// bracketed sums depend on the column alone and the last products on the row alone, so both are reckoned once and
// each pixel adds them, with the same roundings as reckoning the whole sum there.
struct TLightColumns {
    float U[MAX_LIGHT_QUAD_WIDTH];
    float Upward[3][MAX_LIGHT_QUAD_WIDTH];    // per channel
    float Downward[3][MAX_LIGHT_QUAD_WIDTH];  // per channel
};

// One row of a light quad: Count pixels, V the row's position, UpwardRow and DownwardRow the row's products per
// channel, Shifts the channels' places in a pixel.
__attribute__((target_clones("avx2", "default"))) void LightRow32(std::uint8_t* Row, const TLightColumns& Columns,
                                                                  int Count, float V, const float* UpwardRow,
                                                                  const float* DownwardRow, const int* Shifts) {
    // Copies: the row's bytes could otherwise alias them, which would keep each step from being vectorised.
    const float Up[3] = {UpwardRow[0], UpwardRow[1], UpwardRow[2]};
    const float Down[3] = {DownwardRow[0], DownwardRow[1], DownwardRow[2]};
    const int Shift[3] = {Shifts[0], Shifts[1], Shifts[2]};
    // Eight pixels a step: the same operations on vectors of eight lanes.
    using TFloats = float __attribute__((vector_size(32)));
    using TWords = std::uint32_t __attribute__((vector_size(32)));
    using TInts = std::int32_t __attribute__((vector_size(32)));
    int X = 0;
    for (; X + 8 <= Count; X += 8) {
        TFloats U;
        TWords Values;
        std::memcpy(&U, Columns.U + X, sizeof U);
        std::memcpy(&Values, Row + X * 4, sizeof Values);
        const TInts Upper = U + V <= 1.0f;
        TWords Result = {};
        for (int Channel = 0; Channel < 3; ++Channel) {
            TFloats Upward, Downward;
            std::memcpy(&Upward, Columns.Upward[Channel] + X, sizeof Upward);
            std::memcpy(&Downward, Columns.Downward[Channel] + X, sizeof Downward);
            const TFloats Light = Upper ? Upward + Up[Channel] : Downward + Down[Channel];
            const TFloats Component = __builtin_convertvector((Values >> Shift[Channel]) & 0xFF, TFloats);
            const TFloats Product = Component * Light;
            // Product / 255 rounded toward zero without a division: multiplied by the reciprocal, which as a float
            // lies above 1/255, so the guess is never short but may be one over, which its multiple of 255 (exact
            // in floats) shows. This answers as the division does for every product above -255 (checked for each
            // float there); a light never falls below zero by more than a rounding.
            const TFloats Whole = Product > 0.0f ? Product : TFloats{};
            TInts Lit = __builtin_convertvector(Whole * (1.0f / 255.0f), TInts);
            Lit += __builtin_convertvector(Lit, TFloats) * 255.0f > Whole;  // a true comparison is -1
            Result |= (__builtin_convertvector(Lit, TWords) & 0xFF) << Shift[Channel];
        }
        std::memcpy(Row + X * 4, &Result, sizeof Result);
    }
    for (; X < Count; ++X) {
        const bool Upper = Columns.U[X] + V <= 1.0f;
        std::uint32_t Value;
        std::memcpy(&Value, Row + X * 4, 4);
        std::uint32_t Result = 0;
        for (int Channel = 0; Channel < 3; ++Channel) {
            const float Light =
                Upper ? Columns.Upward[Channel][X] + Up[Channel] : Columns.Downward[Channel][X] + Down[Channel];
            const int Component = static_cast<int>((Value >> Shift[Channel]) & 0xFF);
            Result |= static_cast<std::uint32_t>(static_cast<int>(Component * Light / 255.0f) & 0xFF) << Shift[Channel];
        }
        std::memcpy(Row + X * 4, &Result, 4);
    }
}

// The rows of a light quad whose four corners have one colour: every pixel's light is that colour, so the shading
// of each byte is Byte * Factor / 255 rounded down, reckoned exactly in integers ((P + 1 + (P >> 8)) >> 8 is P / 255
// for every product P of two bytes). Factors holds the light of each byte of a pixel, lowest first; a byte that is
// no colour channel has factor 0 and becomes 0, as in a quad of varying light. Rows is the first row's first pixel,
// Count the pixels of each of Height rows.
__attribute__((target_clones("avx2", "default"))) void EvenLightRows32(std::uint8_t* Rows, long Pitch, int Height,
                                                                       int Count, const std::uint8_t* Factors) {
    using TBytes = std::uint8_t __attribute__((vector_size(16)));
    using TProducts = std::uint16_t __attribute__((vector_size(32)));
    TProducts Factor;
    for (int Byte = 0; Byte < 16; ++Byte) Factor[Byte] = Factors[Byte % 4];
    for (int Line = 0; Line < Height; ++Line) {
        std::uint8_t* Row = Rows + Line * Pitch;
        int X = 0;
        for (; X + 4 <= Count; X += 4) {
            TBytes Pixels;
            std::memcpy(&Pixels, Row + X * 4, sizeof Pixels);
            const TProducts Product = __builtin_convertvector(Pixels, TProducts) * Factor;
            Pixels = __builtin_convertvector((Product + 1 + (Product >> 8)) >> 8, TBytes);
            std::memcpy(Row + X * 4, &Pixels, sizeof Pixels);
        }
        for (; X < Count; ++X)
            for (int Byte = 0; Byte < 4; ++Byte) {
                const int Product = Row[X * 4 + Byte] * Factors[Byte];
                Row[X * 4 + Byte] = static_cast<std::uint8_t>((Product + 1 + (Product >> 8)) >> 8);
            }
    }
}

// A light quad of a field's size at whole-pixel corners, reckoned in integers. There U and V of each pixel's centre
// are odd multiples of 1/64, so every float step of a channel's light is exact: the light is N / 64 for a whole N
// (0 to 64 * 255 between corners of 0 to 255), the product of a byte and the light is exact, and its float division
// by 255 rounded toward zero is Byte * N / (64 * 255) rounded down. That is (Byte * N) >> 6 (the high half of
// (Byte << 8) * (N << 2)), then divided by 255 as for the quads of one colour. The pixel at column I of row J lies
// above the diagonal exactly when I + J <= 31.
constexpr int EXACT_QUAD_SIZE = 32;

// Per byte of each pixel of the quad's 32 columns, N's share from the column above and below the diagonal, and
// each row's share; a byte that is no colour channel has all shares 0 and becomes 0, as in the float reckoning.
struct TExactQuad {
    std::int16_t UpwardColumns[EXACT_QUAD_SIZE * 4];
    std::int16_t DownwardColumns[EXACT_QUAD_SIZE * 4];
    std::int16_t UpwardRows[EXACT_QUAD_SIZE][4];
    std::int16_t DownwardRows[EXACT_QUAD_SIZE][4];
};

// Byte lit by the light N / 64 (N from 0 to 64 * 255), as the float reckoning rounds it.
std::uint8_t ExactLit(int Byte, int N) {
    const int Product = (Byte * N) >> 6;
    return static_cast<std::uint8_t>((Product + 1 + (Product >> 8)) >> 8);
}

void ExactQuadRowScalar(std::uint8_t* Row, const TExactQuad& Quad, int Column, int Count, int Line) {
    for (int X = 0; X < Count; ++X) {
        const int I = Column + X;
        const bool Upper = I + Line <= EXACT_QUAD_SIZE - 1;
        for (int Byte = 0; Byte < 4; ++Byte) {
            const int N = Upper ? Quad.UpwardColumns[I * 4 + Byte] + Quad.UpwardRows[Line][Byte]
                                : Quad.DownwardColumns[I * 4 + Byte] + Quad.DownwardRows[Line][Byte];
            Row[X * 4 + Byte] = ExactLit(Row[X * 4 + Byte], N);
        }
    }
}

// Height rows of the quad from row Line and column Column on, Count pixels each, the first at Rows; four pixels a
// step in 16-bit lanes.
__attribute__((target("avx2"))) void ExactQuadWide(std::uint8_t* Rows, long Pitch, const TExactQuad& Quad, int Column,
                                                   int Count, int Line, int Height) {
    // Each lane's column within a step of four pixels.
    const __m256i Lanes = _mm256_setr_epi16(0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3);
    const __m256i One = _mm256_set1_epi16(1);
    const __m256i LastAbove = _mm256_set1_epi16(EXACT_QUAD_SIZE - 1);
    const int Steps = Count / 4;
    for (int J = Line; J < Line + Height; ++J) {
        std::uint8_t* Row = Rows + (J - Line) * Pitch;
        std::int64_t UpRow, DownRow;
        std::memcpy(&UpRow, Quad.UpwardRows[J], 8);
        std::memcpy(&DownRow, Quad.DownwardRows[J], 8);
        const __m256i Up = _mm256_set1_epi64x(UpRow), Down = _mm256_set1_epi64x(DownRow);
        // Column plus row of each lane, a step further each step.
        __m256i Diagonal = _mm256_add_epi16(Lanes, _mm256_set1_epi16(static_cast<short>(Column + J)));
        const __m256i Four = _mm256_set1_epi16(4);
        for (int Step = 0; Step < Steps; ++Step) {
            const int I = Column + Step * 4;
            const __m256i Upward =
                _mm256_add_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(Quad.UpwardColumns + I * 4)), Up);
            const __m256i Downward = _mm256_add_epi16(
                _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Quad.DownwardColumns + I * 4)), Down);
            const __m256i N = _mm256_blendv_epi8(Upward, Downward, _mm256_cmpgt_epi16(Diagonal, LastAbove));
            Diagonal = _mm256_add_epi16(Diagonal, Four);
            std::uint8_t* At = Row + Step * 16;
            const __m256i Bytes = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(At)));
            const __m256i Product = _mm256_mulhi_epu16(_mm256_slli_epi16(Bytes, 8), _mm256_slli_epi16(N, 2));
            const __m256i Lit =
                _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(Product, One), _mm256_srli_epi16(Product, 8)), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(At),
                             _mm_packus_epi16(_mm256_castsi256_si128(Lit), _mm256_extracti128_si256(Lit, 1)));
        }
        if (Steps * 4 < Count) ExactQuadRowScalar(Row + Steps * 16, Quad, Column + Steps * 4, Count - Steps * 4, J);
    }
}

// Whether the exact quads take four pixels a step: without 256-bit integer vectors they go byte by byte.
const bool FourPixelExactQuads = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// One row of a scaled copy: target pixel i takes source pixel Columns[i]; processors with 256-bit vectors gather
// eight at a time.
__attribute__((target_clones("avx2", "default"))) void StretchRow32(std::uint32_t* __restrict Target,
                                                                    const std::uint32_t* __restrict Source,
                                                                    const int* __restrict Columns, int Count) {
    for (int Column = 0; Column < Count; ++Column) Target[Column] = Source[Columns[Column]];
}

// One row of a widening copy: each group of eight target pixels takes its pixels from the eight source pixels from
// its first column on (a widening copy moves less than one source pixel a target pixel), picked by one permutation
// instead of eight gathered loads; the target pixels after the groups take theirs one by one.
__attribute__((target("avx2"))) void WidenRow32(std::uint32_t* __restrict Target,
                                                const std::uint32_t* __restrict Source,
                                                const TWideningGroup* __restrict Groups, int GroupCount,
                                                const int* __restrict Columns, int Count) {
    for (int Group = 0; Group < GroupCount; ++Group) {
        const __m256i Eight = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Source + Groups[Group].First));
        const __m256i Picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Groups[Group].Picks));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Target + Group * 8), _mm256_permutevar8x32_epi32(Eight, Picks));
    }
    for (int Column = GroupCount * 8; Column < Count; ++Column) Target[Column] = Source[Columns[Column]];
}

// Whether widening copies permute: without 256-bit integer vectors they gather pixel by pixel.
const bool EightPixelPermutes = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

using TQuad = std::uint32_t __attribute__((vector_size(16)));

// Four 32-bit pixels: the key test becomes a mask that picks source or target pixels.
inline void CopyKeyedQuad(std::uint8_t* Target, const std::uint8_t* Source, const TQuad& Keys) {
    TQuad New, Old;
    std::memcpy(&New, Source, sizeof New);
    std::memcpy(&Old, Target, sizeof Old);
    const TQuad Transparent = reinterpret_cast<TQuad>(New == Keys);
    const TQuad Result = (New & ~Transparent) | (Old & Transparent);
    std::memcpy(Target, &Result, sizeof Result);
}

// One field's sprite, the common case: a width known when compiling unrolls the row into eight-pixel steps, and
// processors with 256-bit vectors take each step in one instruction.
__attribute__((target_clones("avx2", "default"))) void CopyKeyedField(std::uint8_t* To, int ToPitch,
                                                                      const std::uint8_t* From, int FromPitch,
                                                                      int Height, std::uint32_t Key) {
    using TOctet = std::uint32_t __attribute__((vector_size(32)));
    const TOctet Keys = {Key, Key, Key, Key, Key, Key, Key, Key};
    for (int Row = 0; Row < Height; ++Row) {
        std::uint8_t* Target = To + static_cast<long>(Row) * ToPitch;
        const std::uint8_t* Source = From + static_cast<long>(Row) * FromPitch;
        for (int Column = 0; Column < 32; Column += 8) {
            TOctet New, Old;
            std::memcpy(&New, Source + Column * 4, sizeof New);
            std::memcpy(&Old, Target + Column * 4, sizeof Old);
            const TOctet Transparent = reinterpret_cast<TOctet>(New == Keys);
            const TOctet Result = (New & ~Transparent) | (Old & Transparent);
            std::memcpy(Target + Column * 4, &Result, sizeof Result);
        }
    }
}

constexpr int FIELD_PIXELS = 32;

// Height rows of a field's width of 32-bit pixels, between two surfaces.
void CopyFieldRows(std::uint8_t* To, int ToPitch, const std::uint8_t* From, int FromPitch, int Height) {
    for (int Row = 0; Row < Height; ++Row)
        std::memcpy(To + static_cast<long>(Row) * ToPitch, From + static_cast<long>(Row) * FromPitch, FIELD_PIXELS * 4);
}

void CopyKeyed32(std::uint8_t* To, int ToPitch, const std::uint8_t* From, int FromPitch, int Width, int Height,
                 std::uint32_t Key) {
    if (Width == FIELD_PIXELS) return CopyKeyedField(To, ToPitch, From, FromPitch, Height, Key);
    const TQuad Keys = {Key, Key, Key, Key};
    for (int Row = 0; Row < Height; ++Row) {
        std::uint8_t* Target = To + static_cast<long>(Row) * ToPitch;
        const std::uint8_t* Source = From + static_cast<long>(Row) * FromPitch;
        int Column = 0;
        for (; Column + 4 <= Width; Column += 4) CopyKeyedQuad(Target + Column * 4, Source + Column * 4, Keys);
        for (; Column < Width; ++Column) {
            std::uint32_t Pixel;
            std::memcpy(&Pixel, Source + Column * 4, 4);
            if (Pixel != Key) std::memcpy(Target + Column * 4, &Pixel, 4);
        }
    }
}

// Processors with 512-bit vectors copy a piece by two masked loads and stores, which leave the other pixels (and
// memory beyond the piece) untouched.
__attribute__((target("avx512f"))) inline void CopyOpaquePiece(std::uint8_t* Target, const std::uint8_t* Source,
                                                               std::uint32_t Bits) {
    if (Bits == 0xFFFFFFFFu) {
        _mm512_storeu_si512(Target, _mm512_loadu_si512(Source));
        _mm512_storeu_si512(Target + 64, _mm512_loadu_si512(Source + 64));
        return;
    }
    const auto Low = static_cast<__mmask16>(Bits), High = static_cast<__mmask16>(Bits >> 16);
    if (Low != 0) _mm512_mask_storeu_epi32(Target, Low, _mm512_maskz_loadu_epi32(Low, Source));
    if (High != 0) _mm512_mask_storeu_epi32(Target + 64, High, _mm512_maskz_loadu_epi32(High, Source + 64));
}

// A keyed copy of Area of a surface (Pixels, Pitch) whose opaque masks are Masks, TileColumns to a row: each row
// is taken in pieces that end at tile edges, and each piece copies its masked pixels. The rows four below are
// fetched ahead, as the sprites lie scattered over their pages.
__attribute__((target("avx512f"))) void CopyOpaqueRuns(std::uint8_t* To, int ToPitch, const std::uint8_t* Pixels,
                                                       int Pitch, const std::uint32_t* Masks, int TileColumns,
                                                       const TEdgeRect& Area) {
    if (Area.left % 32 == 0 && Area.right - Area.left == 32) {  // one sprite of a field
        const std::uint8_t* Source = Pixels + static_cast<long>(Area.top) * Pitch + Area.left * 4;
        const std::uint32_t* Mask = Masks + static_cast<long>(Area.top) * TileColumns + Area.left / 32;
        for (int Row = Area.top; Row < Area.bottom; ++Row, To += ToPitch, Source += Pitch, Mask += TileColumns) {
            __builtin_prefetch(Source + 4L * Pitch);
            __builtin_prefetch(Source + 4L * Pitch + 64);
            __builtin_prefetch(To + 4L * ToPitch, 1);
            __builtin_prefetch(To + 4L * ToPitch + 64, 1);
            CopyOpaquePiece(To, Source, *Mask);
        }
        return;
    }
    for (int Row = Area.top; Row < Area.bottom; ++Row, To += ToPitch) {
        const std::uint32_t* RowMasks = Masks + static_cast<long>(Row) * TileColumns;
        const std::uint8_t* SourceRow = Pixels + static_cast<long>(Row) * Pitch;
        __builtin_prefetch(SourceRow + 4L * Pitch + Area.left * 4);
        __builtin_prefetch(SourceRow + 4L * Pitch + Area.left * 4 + 64);
        __builtin_prefetch(To + 4L * ToPitch, 1);
        __builtin_prefetch(To + 4L * ToPitch + 64, 1);
        for (int Column = Area.left; Column < Area.right;) {
            const int Offset = Column % 32;
            const int Count = std::min(32 - Offset, Area.right - Column);
            std::uint32_t Bits = RowMasks[Column / 32] >> Offset;
            if (Count < 32) Bits &= (1u << Count) - 1;
            CopyOpaquePiece(To + static_cast<long>(Column - Area.left) * 4, SourceRow + static_cast<long>(Column) * 4,
                            Bits);
            Column += Count;
        }
    }
}

// Whether opaque masks pay: without masked stores a keyed copy is as quick as copying by the masks.
const bool WideMaskedStores = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") != 0;
}();

template <typename TPixel>
void CopyKeyed(std::uint8_t* To, int ToPitch, const std::uint8_t* From, int FromPitch, int Width, int Height,
               TPixel Key) {
    for (int Row = 0; Row < Height; ++Row) {
        auto* Target = reinterpret_cast<TPixel*>(To + static_cast<long>(Row) * ToPitch);
        const auto* Source = reinterpret_cast<const TPixel*>(From + static_cast<long>(Row) * FromPitch);
        for (int Column = 0; Column < Width; ++Column)
            if (Source[Column] != Key) Target[Column] = Source[Column];
    }
}
}  // namespace

std::uint32_t ConvertColor(const TDDPixelFormat& Format, int R, int G, int B) { return TColorPacker(Format)(R, G, B); }

TColorPacker::TColorPacker(const TDDPixelFormat& Format) {
    if (Format.BitsPerPixel < 16) return;
    const auto Component = [](std::uint32_t Mask) {
        const TMaskShape Shape = ShapeOf(Mask);
        if (Shape.Width == 0) return TComponent{};
        return TComponent{0xFF, 8 - std::min(Shape.Width, 8), Shape.Shift};
    };
    Red = Component(Format.RedMask);
    Green = Component(Format.GreenMask);
    Blue = Component(Format.BlueMask);
}

CDDSurface::CDDSurface(CDirectDraw* Owner, int Width, int Height, const TDDPixelFormat& Format, int MemoryKind)
    : Owner(Owner), Width(Width), Height(Height), Format(Format), MemoryKind(MemoryKind) {
    // A row length of a multiple of 512 bytes (a screen 1024 pixels wide) would put the rows of a sprite onto the
    // same few cache sets; a little slack spreads them.
    Pitch = Width * Format.bytesPerPixel();
    if (Pitch % 512 == 0) Pitch += 16 * Format.bytesPerPixel();
    OwnPitch = Pitch;
    const std::size_t Bytes = static_cast<std::size_t>(Pitch) * Height;
    if (MemoryKind == DDMEMORY_VIDEO && Bytes > 0 && Owner->VideoMemory != nullptr) {
        if (std::uint8_t* Part = Owner->VideoMemory->take(Bytes))
            Memory = std::unique_ptr<std::uint8_t[], TSurfaceMemoryRelease>(
                Part, TSurfaceMemoryRelease{Owner->VideoMemory.get(), Bytes});
    }
    if (Memory == nullptr) Memory.reset(static_cast<std::uint8_t*>(std::calloc(std::max<std::size_t>(Bytes, 1), 1)));
    if (Memory == nullptr) throw std::bad_alloc();
    Pixels = Memory.get();
}

CDDSurface::~CDDSurface() {
    if (Backing != nullptr) unbindFromWindow(false);
    if (IsPrimary) Owner->releaseWindowBacking();
    if (MemoryKind == DDMEMORY_VIDEO && !IsPrimary) Owner->VideoMemoryUsed -= videoMemoryBytes();
}

bool CDDSurface::map() {
    if (!IsPrimary) {
        // A window surface made anew has lost what was drawn into the old one; only the resize watch can save it.
        if (Backing != nullptr) {
            SDL_Surface* Now = Owner->windowSurface();
            if (Now != Backing || Now->userdata != BackingMark) unbindFromWindow(false);
        }
        return true;
    }
    SDL_Surface* Window = Owner->windowSurface();
    if (Window == nullptr) return false;
    Pixels = static_cast<std::uint8_t*>(Window->pixels);
    Pitch = Window->pitch;
    Width = Window->w;
    Height = Window->h;
    return true;
}

int CDDSurface::getWidth() const {
    if (!IsPrimary) return Width;
    SDL_Surface* Window = Owner->windowSurface();
    return Window != nullptr ? Window->w : 0;
}

int CDDSurface::getHeight() const {
    if (!IsPrimary) return Height;
    SDL_Surface* Window = Owner->windowSurface();
    return Window != nullptr ? Window->h : 0;
}

TDDResult CDDSurface::lock(std::uint8_t** LockedPixels, int* LockedPitch, const TEdgeRect* Changing) {
    if (Locked) return DDERR_SURFACEBUSY;
    if (!map()) return DDERR_SURFACELOST;
    if (IsPrimary) Owner->releaseWindowBacking();
    reach(Changing != nullptr ? *Changing : TEdgeRect{0, 0, Width, Height});
    if (Changing != nullptr)
        changed(*Changing);
    else
        changedAll();
    Locked = true;
    ++DDCounters.Locks;
    *LockedPixels = Pixels;
    *LockedPitch = Pitch;
    return DD_OK;
}

TDDResult CDDSurface::unlock() {
    if (!Locked) return DDERR_NOTLOCKED;
    Locked = false;
    return DD_OK;
}

void CDDSurface::showRows(const TEdgeRect& Dest) {
    const SDL_Rect Area{Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top};
    ShowWindowFrame(Owner->Window, Area);
    ++DDCounters.Presents;
}

TDDResult CDDSurface::blt(const TEdgeRect& Dest, CDDSurface* Source, const TEdgeRect& SourceRect, unsigned Flags,
                          std::uint32_t FillColor) {
    if (Locked || (Source != nullptr && Source->Locked)) return DDERR_SURFACEBUSY;
    if (!map()) return DDERR_SURFACELOST;
    if (!InsideSurface(Dest, Width, Height)) return DDERR_INVALIDRECT;
    if (IsPrimary) Owner->releaseWindowBacking();
    reach(Dest);
    const int Bytes = Format.bytesPerPixel();
    const int DestWidth = Dest.right - Dest.left;
    const int DestHeight = Dest.bottom - Dest.top;
    std::uint8_t* To = Pixels + static_cast<long>(Dest.top) * Pitch + static_cast<long>(Dest.left) * Bytes;

    if ((Flags & DDBLT_COLORFILL) != 0) {
        for (int Row = 0; Row < DestHeight; ++Row) {
            std::uint8_t* At = To + static_cast<long>(Row) * Pitch;
            if (Bytes == 4)
                std::fill_n(reinterpret_cast<std::uint32_t*>(At), DestWidth, FillColor);
            else
                for (int Column = 0; Column < DestWidth; ++Column)
                    WritePixelValue(At + Column * Bytes, Bytes, FillColor);
        }
        ++DDCounters.ColorFills;
        DDCounters.BlitPixels += static_cast<long long>(DestWidth) * DestHeight;
        changed(Dest);
        if (IsPrimary) showRows(Dest);
        return DD_OK;
    }

    if (Source == nullptr) return DDERR_INVALIDPARAMS;
    if (!Source->map()) return DDERR_SURFACELOST;
    if (!InsideSurface(SourceRect, Source->Width, Source->Height)) return DDERR_INVALIDRECT;
    if (Source->Format.bytesPerPixel() != Bytes) return DDERR_GENERIC;
    Source->reach(SourceRect);
    // Reaching the source may have moved the target's pixels, when both are one surface.
    To = Pixels + static_cast<long>(Dest.top) * Pitch + static_cast<long>(Dest.left) * Bytes;
    const bool Keyed = (Flags & DDBLT_KEYSRC) != 0;
    const std::uint32_t Key = Source->ColorKey;
    const int SourceWidth = SourceRect.right - SourceRect.left;
    const int SourceHeight = SourceRect.bottom - SourceRect.top;
    const std::uint8_t* From =
        Source->Pixels + static_cast<long>(SourceRect.top) * Source->Pitch + static_cast<long>(SourceRect.left) * Bytes;

    if (SourceWidth == DestWidth && SourceHeight == DestHeight) {
        if (!Keyed) {
            // Rows are moved in the order that keeps an overlapping copy within one surface intact.
            const bool Upwards = Source == this && SourceRect.top < Dest.top;
            if (Bytes == 4 && DestWidth == FIELD_PIXELS && Source != this) {
                // A field's picture (the map's cached fields): rows of a size known when compiling are copied
                // inline rather than by a call each.
                CopyFieldRows(To, Pitch, From, Source->Pitch, DestHeight);
            } else {
                for (int Step = 0; Step < DestHeight; ++Step) {
                    const int Row = Upwards ? DestHeight - 1 - Step : Step;
                    std::memmove(To + static_cast<long>(Row) * Pitch, From + static_cast<long>(Row) * Source->Pitch,
                                 static_cast<std::size_t>(DestWidth) * Bytes);
                }
            }
        } else if (Bytes == 4 && WideMaskedStores && Source->KeepsOpaqueRuns && Source != this) {
            const std::uint32_t* Masks = Source->opaqueRuns(SourceRect);
            CopyOpaqueRuns(To, Pitch, Source->Pixels, Source->Pitch, Masks, Source->TileColumns, SourceRect);
        } else if (Bytes == 4) {
            CopyKeyed32(To, Pitch, From, Source->Pitch, DestWidth, DestHeight, Key);
        } else if (Bytes == 2) {
            CopyKeyed<std::uint16_t>(To, Pitch, From, Source->Pitch, DestWidth, DestHeight,
                                     static_cast<std::uint16_t>(Key));
        } else {
            for (int Row = 0; Row < DestHeight; ++Row)
                for (int Column = 0; Column < DestWidth; ++Column) {
                    const std::uint8_t* Pixel = From + static_cast<long>(Row) * Source->Pitch + Column * Bytes;
                    if (ReadValue(Pixel, Bytes) != Key)
                        std::memcpy(To + static_cast<long>(Row) * Pitch + Column * Bytes, Pixel, Bytes);
                }
        }
    } else {
        // Nearest-neighbour scaling: each target pixel takes the source pixel its position maps onto.
        if (Bytes == 4) {
            // Source column of each target column, found by integer steps: Column * SourceWidth / DestWidth.
            std::vector<int>& Columns = Owner->StretchColumns;
            Columns.resize(static_cast<std::size_t>(DestWidth));
            int SourceColumn = 0, Remainder = 0;
            for (int Column = 0; Column < DestWidth; ++Column) {
                Columns[Column] = SourceColumn;
                Remainder += SourceWidth;
                while (Remainder >= DestWidth) {
                    Remainder -= DestWidth;
                    ++SourceColumn;
                }
            }
            // A widening copy takes whole groups of eight target pixels while their eight source pixels lie in
            // the source row.
            std::vector<TWideningGroup>& Groups = Owner->WideningGroups;
            Groups.clear();
            if (EightPixelPermutes && SourceWidth <= DestWidth)
                for (int Column = 0; Column + 8 <= DestWidth && Columns[Column] + 8 <= SourceWidth; Column += 8) {
                    TWideningGroup Group;
                    Group.First = Columns[Column];
                    for (int Pick = 0; Pick < 8; ++Pick)
                        Group.Picks[Pick] = static_cast<std::uint32_t>(Columns[Column + Pick] - Group.First);
                    Groups.push_back(Group);
                }
            int SourceRow = 0, RowRemainder = 0, SourceRowAbove = -1;
            for (int Row = 0; Row < DestHeight; ++Row) {
                const std::uint8_t* Line = From + static_cast<long>(SourceRow) * Source->Pitch;
                std::uint8_t* Target = To + static_cast<long>(Row) * Pitch;
                if (SourceRow == SourceRowAbove && !Keyed && Source != this) {
                    // A row that repeats the source row above repeats the target row above.
                    std::memcpy(Target, Target - Pitch, static_cast<std::size_t>(DestWidth) * 4);
                } else if (Keyed) {
                    for (int Column = 0; Column < DestWidth; ++Column) {
                        std::uint32_t Pixel;
                        std::memcpy(&Pixel, Line + Columns[Column] * 4, 4);
                        if (Pixel != Key) std::memcpy(Target + Column * 4, &Pixel, 4);
                    }
                } else if (!Groups.empty()) {
                    WidenRow32(reinterpret_cast<std::uint32_t*>(Target), reinterpret_cast<const std::uint32_t*>(Line),
                               Groups.data(), static_cast<int>(Groups.size()), Columns.data(), DestWidth);
                } else {
                    StretchRow32(reinterpret_cast<std::uint32_t*>(Target), reinterpret_cast<const std::uint32_t*>(Line),
                                 Columns.data(), DestWidth);
                }
                SourceRowAbove = SourceRow;
                RowRemainder += SourceHeight;
                while (RowRemainder >= DestHeight) {
                    RowRemainder -= DestHeight;
                    ++SourceRow;
                }
            }
        } else {
            for (int Row = 0; Row < DestHeight; ++Row) {
                const int SourceRow = static_cast<int>(static_cast<long long>(Row) * SourceHeight / DestHeight);
                for (int Column = 0; Column < DestWidth; ++Column) {
                    const int SourceColumn = static_cast<int>(static_cast<long long>(Column) * SourceWidth / DestWidth);
                    const std::uint8_t* Pixel =
                        From + static_cast<long>(SourceRow) * Source->Pitch + SourceColumn * Bytes;
                    if (Keyed && ReadValue(Pixel, Bytes) == Key) continue;
                    std::memcpy(To + static_cast<long>(Row) * Pitch + Column * Bytes, Pixel, Bytes);
                }
            }
        }
        ++DDCounters.ScaledBlits;
    }
    ++DDCounters.Blits;
    if (Keyed) ++DDCounters.KeyedBlits;
    DDCounters.BlitPixels += static_cast<long long>(DestWidth) * DestHeight;
    changed(Dest);
    if (IsPrimary) showRows(Dest);
    return DD_OK;
}

TDDResult CDDSurface::flip() {
    if (BackBuffer == nullptr) return DDERR_INVALIDPARAMS;
    const TEdgeRect Whole{0, 0, std::min(getWidth(), BackBuffer->Width), std::min(getHeight(), BackBuffer->Height)};
    return showFrame(Whole, BackBuffer, Whole);
}

void CDDSurface::changed(const TEdgeRect& Area) {
    Drawn = true;
    if (IsPrimary) {
        ShownSource = nullptr;  // the window no longer holds just the last frame
        return;
    }
    const TEdgeRect Clipped = Intersection(Area, {0, 0, Width, Height});
    if (Empty(Clipped)) return;
    Unshown = Empty(Unshown)
                  ? Clipped
                  : TEdgeRect{std::min(Unshown.left, Clipped.left), std::min(Unshown.top, Clipped.top),
                              std::max(Unshown.right, Clipped.right), std::max(Unshown.bottom, Clipped.bottom)};
    if (TileKnown.empty()) return;
    for (int TileRow = Clipped.top / 32; TileRow <= (Clipped.bottom - 1) / 32; ++TileRow)
        for (int Tile = Clipped.left / 32; Tile <= (Clipped.right - 1) / 32; ++Tile)
            TileKnown[static_cast<std::size_t>(TileRow) * TileColumns + Tile] = 0;
}

const std::uint32_t* CDDSurface::opaqueRuns(const TEdgeRect& Area) {
    if (OpaqueMasks.empty()) {
        TileColumns = (Width + 31) / 32;
        OpaqueMasks.assign(static_cast<std::size_t>(Height) * TileColumns, 0);
        TileKnown.assign(static_cast<std::size_t>((Height + 31) / 32) * TileColumns, 0);
        RunsKey = ColorKey;
    }
    if (RunsKey != ColorKey) {
        std::fill(TileKnown.begin(), TileKnown.end(), 0);
        RunsKey = ColorKey;
    }
    for (int TileRow = Area.top / 32; TileRow <= (Area.bottom - 1) / 32; ++TileRow)
        for (int Tile = Area.left / 32; Tile <= (Area.right - 1) / 32; ++Tile) {
            std::uint8_t& Known = TileKnown[static_cast<std::size_t>(TileRow) * TileColumns + Tile];
            if (Known != 0) continue;
            const int Columns = std::min(32, Width - Tile * 32);
            for (int Y = TileRow * 32; Y < std::min(Height, TileRow * 32 + 32); ++Y) {
                const std::uint8_t* Row = Pixels + static_cast<long>(Y) * Pitch + static_cast<long>(Tile) * 32 * 4;
                std::uint32_t Bits = 0;
                for (int Column = 0; Column < Columns; ++Column) {
                    std::uint32_t Pixel;
                    std::memcpy(&Pixel, Row + Column * 4, 4);
                    Bits |= static_cast<std::uint32_t>(Pixel != RunsKey) << Column;
                }
                OpaqueMasks[static_cast<std::size_t>(Y) * TileColumns + Tile] = Bits;
            }
            Known = 1;
        }
    return OpaqueMasks.data();
}

TDDResult CDDSurface::showFrame(const TEdgeRect& Dest, CDDSurface* Source, const TEdgeRect& SourceRect) {
    if (Source == nullptr) return DDERR_INVALIDPARAMS;
    if (Locked || Source->Locked) return DDERR_SURFACEBUSY;
    if (!IsPrimary || Source->IsPrimary) return blt(Dest, Source, SourceRect, DDBLT_WAIT);
    if (!map() || !Source->map()) return DDERR_SURFACELOST;
    const int Bytes = Format.bytesPerPixel();
    if (!InsideSurface(Dest, Width, Height) || !InsideSurface(SourceRect, Source->Width, Source->Height) ||
        Dest.right - Dest.left != SourceRect.right - SourceRect.left ||
        Dest.bottom - Dest.top != SourceRect.bottom - SourceRect.top || Source->Format.bytesPerPixel() != Bytes)
        return blt(Dest, Source, SourceRect, DDBLT_WAIT);
    SDL_Surface* WindowSurface = Owner->windowSurface();
    const TEdgeRect WholeWindow{0, 0, WindowSurface->w, WindowSurface->h};
    const bool Backed = Source->Backing == WindowSurface && Dest == WholeWindow && SourceRect == WholeWindow;
    if (!Backed) {
        Owner->releaseWindowBacking();
        // A window surface made anew (after a resize or a mode change) starts without our mark; the address alone
        // could be that of the one before.
        const bool Holds = ShownSource == Source && ShownDest == Dest && ShownSourceRect == SourceRect &&
                           ShownWindowSurface == WindowSurface && WindowSurface->userdata == this;
        const TEdgeRect Area = Holds ? Intersection(SourceRect, Source->Unshown) : SourceRect;
        if (!Empty(Area)) {
            const std::size_t RowBytes = static_cast<std::size_t>(Area.right - Area.left) * Bytes;
            for (int Row = Area.top; Row < Area.bottom; ++Row)
                std::memcpy(
                    Pixels + static_cast<long>(Row - SourceRect.top + Dest.top) * Pitch +
                        static_cast<long>(Area.left - SourceRect.left + Dest.left) * Bytes,
                    Source->Pixels + static_cast<long>(Row) * Source->Pitch + static_cast<long>(Area.left) * Bytes,
                    RowBytes);
        }
    }
    Source->Unshown = {0, 0, 0, 0};
    WindowSurface->userdata = this;
    ShownWindowSurface = WindowSurface;
    ShownSource = Source;
    ShownDest = Dest;
    ShownSourceRect = SourceRect;
    // The window now shows all of the frame: further drawing may go straight into it.
    const TDDPixelFormat& From = Source->Format;
    if (!Backed && Dest == WholeWindow && SourceRect == WholeWindow && From.BitsPerPixel == Format.BitsPerPixel &&
        From.RedMask == Format.RedMask && From.GreenMask == Format.GreenMask && From.BlueMask == Format.BlueMask)
        Source->bindToWindow(WindowSurface, this);
    ++DDCounters.Blits;
    DDCounters.BlitPixels += static_cast<long long>(Dest.right - Dest.left) * (Dest.bottom - Dest.top);
    showRows(Dest);
    return DD_OK;
}

void CDDSurface::adoptUndrawn(CDDSurface* Source) {
    if (!IsPrimary || Source == nullptr || Source->IsPrimary || Source->Drawn || Source->Backing != nullptr ||
        Locked || Source->Locked || !map())
        return;
    SDL_Surface* WindowSurface = Owner->windowSurface();
    const TDDPixelFormat& From = Source->Format;
    if (From.BitsPerPixel != Format.BitsPerPixel || From.RedMask != Format.RedMask ||
        From.GreenMask != Format.GreenMask || From.BlueMask != Format.BlueMask || WindowSurface->w > Source->Width ||
        WindowSurface->h > Source->Height)
        return;
    Owner->releaseWindowBacking();
    const std::size_t RowBytes = static_cast<std::size_t>(WindowSurface->w) * Format.bytesPerPixel();
    for (int Row = 0; Row < WindowSurface->h; ++Row) std::memset(Pixels + static_cast<long>(Row) * Pitch, 0, RowBytes);
    // The window surface now holds what Source holds, though the window still shows what it showed.
    WindowSurface->userdata = this;
    ShownSource = nullptr;
    Source->bindToWindow(WindowSurface, this);
}

void CDDSurface::reach(const TEdgeRect& Area) {
    if (Backing == nullptr) return;
    if (Area.left < 0 || Area.top < 0 || Area.right > BackingWidth || Area.bottom > BackingHeight)
        unbindFromWindow(true);
}

void CDDSurface::bindToWindow(SDL_Surface* WindowSurface, const void* Mark) {
    if (Locked || KeepsOpaqueRuns || WindowSurface->w > Width || WindowSurface->h > Height) return;
    Owner->releaseWindowBacking();
    Backing = WindowSurface;
    BackingMark = Mark;
    BackingWidth = WindowSurface->w;
    BackingHeight = WindowSurface->h;
    Pixels = static_cast<std::uint8_t*>(WindowSurface->pixels);
    Pitch = WindowSurface->pitch;
    Owner->WindowBacked = this;
    SDL_AddEventWatch(watchWindow, this);
}

void CDDSurface::unbindFromWindow(bool CopyBack) {
    if (Backing == nullptr) return;
    if (CopyBack) {
        const std::size_t RowBytes = static_cast<std::size_t>(BackingWidth) * Format.bytesPerPixel();
        for (int Row = 0; Row < BackingHeight; ++Row)
            std::memcpy(Memory.get() + static_cast<long>(Row) * OwnPitch, Pixels + static_cast<long>(Row) * Pitch,
                        RowBytes);
    }
    SDL_DelEventWatch(watchWindow, this);
    Backing = nullptr;
    BackingMark = nullptr;
    Pixels = Memory.get();
    Pitch = OwnPitch;
    if (Owner->WindowBacked == this) Owner->WindowBacked = nullptr;
}

// A resize marks the window surface stale before anyone can ask for the new one: the old pixels are still there.
int CDDSurface::watchWindow(void* Surface, SDL_Event* Event) {
    if (Event->type == SDL_WINDOWEVENT &&
        (Event->window.event == SDL_WINDOWEVENT_SIZE_CHANGED || Event->window.event == SDL_WINDOWEVENT_RESIZED))
        static_cast<CDDSurface*>(Surface)->unbindFromWindow(true);
    return 0;
}

void CDirectDraw::releaseWindowBacking() {
    if (WindowBacked != nullptr) WindowBacked->unbindFromWindow(true);
}

TColor CDDSurface::readPixel(int X, int Y) {
    TColor Pixel;
    readPixels(X, Y, 1, 1, &Pixel);
    return Pixel;
}

void CDDSurface::readPixels(int Left, int Top, int Columns, int Rows, TColor* Out) {
    const bool Mapped = map();
    // Whole screens are read after every frame in checks of the picture: the masks' shapes are found once, not for
    // each component of each pixel.
    const TMaskShape Red = ShapeOf(Format.RedMask), Green = ShapeOf(Format.GreenMask), Blue = ShapeOf(Format.BlueMask);
    const int Bytes = Format.bytesPerPixel();
    for (int Y = Top; Y < Top + Rows; ++Y)
        for (int X = Left; X < Left + Columns; ++X) {
            if (!Mapped || !In(X, 0, Width - 1) || !In(Y, 0, Height - 1)) {
                *Out++ = TColor();
                continue;
            }
            const std::uint32_t Value = ReadValue(pixelAddress(X, Y), Bytes);
            *Out++ = TColor(ExpandShape(Value, Format.RedMask, Red), ExpandShape(Value, Format.GreenMask, Green),
                            ExpandShape(Value, Format.BlueMask, Blue));
        }
}

const std::uint8_t* CDDSurface::pixelAddress(int X, int Y) const {
    const bool InWindow = Backing != nullptr && X < BackingWidth && Y < BackingHeight;
    const std::uint8_t* Row = Backing == nullptr || InWindow ? Pixels + static_cast<long>(Y) * Pitch
                                                             : Memory.get() + static_cast<long>(Y) * OwnPitch;
    return Row + static_cast<long>(X) * Format.bytesPerPixel();
}

bool CDDLightDevice::beginScene() {
    if (Target == nullptr) return false;
    return Target->lock(&Pixels, &Pitch) == DD_OK;
}

void CDDLightDevice::endScene() {
    if (Pixels == nullptr) return;
    Target->unlock();
    Pixels = nullptr;
}

void CDDLightDevice::drawQuad(const TDDLightVertex* Corners) {
    if (Pixels == nullptr) return;
    ++DDCounters.LightQuads;
    const TDDLightVertex& TopLeft = Corners[0];
    const TDDLightVertex& TopRight = Corners[1];
    const TDDLightVertex& BottomLeft = Corners[2];
    const TDDLightVertex& BottomRight = Corners[3];
    const float Width = TopRight.X - TopLeft.X;
    const float Height = BottomLeft.Y - TopLeft.Y;
    if (Width <= 0 || Height <= 0) return;
    const TDDPixelFormat& Format = Target->getPixelFormat();
    const int Bytes = Format.bytesPerPixel();
    const int Left = std::max(0, static_cast<int>(TopLeft.X));
    const int Top = std::max(0, static_cast<int>(TopLeft.Y));
    const int Right = std::min(Target->getWidth(), static_cast<int>(TopRight.X));
    const int Bottom = std::min(Target->getHeight(), static_cast<int>(BottomLeft.Y));
    const auto Channel = [](int TopLeftValue, int TopRightValue, int BottomLeftValue, int BottomRightValue, float U,
                            float V) {
        // The strip's two triangles meet on the diagonal from top right to bottom left.
        if (U + V <= 1.0f)
            return TopLeftValue + U * (TopRightValue - TopLeftValue) + V * (BottomLeftValue - TopLeftValue);
        return BottomRightValue + (1.0f - U) * (BottomLeftValue - BottomRightValue) +
               (1.0f - V) * (TopRightValue - BottomRightValue);
    };
    if (Right <= Left || Bottom <= Top) return;
    DDCounters.LightPixels += static_cast<long long>(Right - Left) * (Bottom - Top);
    const bool Typed = Bytes == 4 && Right - Left <= MAX_LIGHT_QUAD_WIDTH && ShapeOf(Format.RedMask).Width == 8 &&
                       ShapeOf(Format.GreenMask).Width == 8 && ShapeOf(Format.BlueMask).Width == 8;
    if (Typed) {
        const int Corners[3][4] = {
            {TopLeft.Color.R, TopRight.Color.R, BottomLeft.Color.R, BottomRight.Color.R},
            {TopLeft.Color.G, TopRight.Color.G, BottomLeft.Color.G, BottomRight.Color.G},
            {TopLeft.Color.B, TopRight.Color.B, BottomLeft.Color.B, BottomRight.Color.B},
        };
        const int Shifts[3] = {ShapeOf(Format.RedMask).Shift, ShapeOf(Format.GreenMask).Shift,
                               ShapeOf(Format.BlueMask).Shift};
        std::uint8_t Factors[4] = {};
        bool Even = true;
        for (int Channel = 0; Channel < 3; ++Channel) {
            const int* C = Corners[Channel];
            Even = Even && C[0] == C[1] && C[0] == C[2] && C[0] == C[3] && In(C[0], 0, 255) && Shifts[Channel] % 8 == 0;
            if (Even) Factors[Shifts[Channel] / 8] = static_cast<std::uint8_t>(C[0]);
        }
        if (Even) {
            // Most quads: a field lit like its neighbours.
            EvenLightRows32(Pixels + static_cast<long>(Top) * Pitch + static_cast<long>(Left) * 4, Pitch, Bottom - Top,
                            Right - Left, Factors);
            return;
        }
        const bool Exact = Width == EXACT_QUAD_SIZE && Height == EXACT_QUAD_SIZE &&
                           TopLeft.X == std::floor(TopLeft.X) && TopLeft.Y == std::floor(TopLeft.Y) &&
                           std::all_of(&Corners[0][0], &Corners[0][0] + 12, [](int C) { return In(C, 0, 255); }) &&
                           Shifts[0] % 8 == 0 && Shifts[1] % 8 == 0 && Shifts[2] % 8 == 0;
        if (Exact) {
            // The map's quads of varying light.
            TExactQuad Quad = {};
            for (int Channel = 0; Channel < 3; ++Channel) {
                const int* C = Corners[Channel];
                const int Byte = Shifts[Channel] / 8;
                for (int I = 0; I < EXACT_QUAD_SIZE; ++I) {
                    Quad.UpwardColumns[I * 4 + Byte] =
                        static_cast<std::int16_t>(64 * C[0] + (2 * I + 1) * (C[1] - C[0]));
                    Quad.DownwardColumns[I * 4 + Byte] =
                        static_cast<std::int16_t>(64 * C[3] + (63 - 2 * I) * (C[2] - C[3]));
                    Quad.UpwardRows[I][Byte] = static_cast<std::int16_t>((2 * I + 1) * (C[2] - C[0]));
                    Quad.DownwardRows[I][Byte] = static_cast<std::int16_t>((63 - 2 * I) * (C[1] - C[3]));
                }
            }
            const int QuadLeft = static_cast<int>(TopLeft.X), QuadTop = static_cast<int>(TopLeft.Y);
            std::uint8_t* Rows = Pixels + static_cast<long>(Top) * Pitch + static_cast<long>(Left) * 4;
            if (FourPixelExactQuads)
                ExactQuadWide(Rows, Pitch, Quad, Left - QuadLeft, Right - Left, Top - QuadTop, Bottom - Top);
            else
                for (int Y = Top; Y < Bottom; ++Y)
                    ExactQuadRowScalar(Rows + static_cast<long>(Y - Top) * Pitch, Quad, Left - QuadLeft, Right - Left,
                                       Y - QuadTop);
            return;
        }
        TLightColumns Columns;
        for (int X = Left; X < Right; ++X) {
            const float U = (X + 0.5f - TopLeft.X) / Width;
            Columns.U[X - Left] = U;
            for (int Channel = 0; Channel < 3; ++Channel) {
                const int* C = Corners[Channel];
                Columns.Upward[Channel][X - Left] = C[0] + U * (C[1] - C[0]);
                Columns.Downward[Channel][X - Left] = C[3] + (1.0f - U) * (C[2] - C[3]);
            }
        }
        for (int Y = Top; Y < Bottom; ++Y) {
            const float V = (Y + 0.5f - TopLeft.Y) / Height;
            float UpwardRow[3], DownwardRow[3];
            for (int Channel = 0; Channel < 3; ++Channel) {
                const int* C = Corners[Channel];
                UpwardRow[Channel] = V * (C[2] - C[0]);
                DownwardRow[Channel] = (1.0f - V) * (C[1] - C[3]);
            }
            LightRow32(Pixels + static_cast<long>(Y) * Pitch + static_cast<long>(Left) * 4, Columns, Right - Left, V,
                       UpwardRow, DownwardRow, Shifts);
        }
        return;
    }
    for (int Y = Top; Y < Bottom; ++Y) {
        const float V = (Y + 0.5f - TopLeft.Y) / Height;
        for (int X = Left; X < Right; ++X) {
            const float U = (X + 0.5f - TopLeft.X) / Width;
            const float LightR =
                Channel(TopLeft.Color.R, TopRight.Color.R, BottomLeft.Color.R, BottomRight.Color.R, U, V);
            const float LightG =
                Channel(TopLeft.Color.G, TopRight.Color.G, BottomLeft.Color.G, BottomRight.Color.G, U, V);
            const float LightB =
                Channel(TopLeft.Color.B, TopRight.Color.B, BottomLeft.Color.B, BottomRight.Color.B, U, V);
            std::uint8_t* At = Pixels + static_cast<long>(Y) * Pitch + static_cast<long>(X) * Bytes;
            const std::uint32_t Value = ReadValue(At, Bytes);
            const int R = static_cast<int>(Expand(Value, Format.RedMask) * LightR / 255.0f);
            const int G = static_cast<int>(Expand(Value, Format.GreenMask) * LightG / 255.0f);
            const int B = static_cast<int>(Expand(Value, Format.BlueMask) * LightB / 255.0f);
            WritePixelValue(At, Bytes, ConvertColor(Format, R, G, B));
        }
    }
}

std::unique_ptr<CDirectDraw> CDirectDraw::create() {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return nullptr;
    auto Layer = std::unique_ptr<CDirectDraw>(new CDirectDraw());
    // Room for the video-memory surfaces with their row slack; without it they live in the heap.
    const long long Budget = std::max(0LL, DDMachine.VideoMemoryBytes);
    try {
        Layer->VideoMemory = std::make_unique<TLargeBlockParts>(static_cast<std::size_t>(Budget + Budget / 8));
    } catch (const std::bad_alloc&) {
    }
    return Layer;
}

CDirectDraw::~CDirectDraw() {
    if (Fullscreen && Window != nullptr) SDL_SetWindowFullscreen(Window, 0);
    // The next engine makes its own renderer or OpenGL context on the window.
    ReleaseWindowFrame(Window);
}

SDL_Surface* CDirectDraw::windowSurface() const { return GetWindowFrame(Window); }

TDDPixelFormat CDirectDraw::displayFormat() const {
    SDL_Surface* Surface = windowSurface();
    return FormatOf(Surface != nullptr ? Surface->format->format : static_cast<std::uint32_t>(SDL_PIXELFORMAT_UNKNOWN));
}

TDDResult CDirectDraw::setCooperativeLevel(TWindowHandle NewWindow, bool NewExclusive) {
    if (NewWindow == nullptr) return DDERR_INVALIDPARAMS;
    releaseWindowBacking();
    if (Fullscreen && !NewExclusive) {
        SDL_SetWindowFullscreen(Window, 0);
        Fullscreen = false;
    }
    Window = NewWindow;
    Exclusive = NewExclusive;
    return DD_OK;
}

TDDResult CDirectDraw::setDisplayMode(int Width, int Height, int BitsPerPixel, int RefreshRate) {
    if (!Exclusive) return DDERR_INVALIDPARAMS;
    for (SDL_DisplayMode Mode : ListModes(Window)) {
        if (Mode.w != Width || Mode.h != Height || BitsOf(Mode.format) != BitsPerPixel) continue;
        if (RefreshRate != 0 && Mode.refresh_rate != RefreshRate) continue;
        if (SDL_SetWindowDisplayMode(Window, &Mode) != 0) return DDERR_INVALIDMODE;
        if (SDL_SetWindowFullscreen(Window, SDL_WINDOW_FULLSCREEN) != 0) return DDERR_INVALIDMODE;
        Fullscreen = true;
        FullscreenMode = {Width, Height, BitsPerPixel, RefreshRate};
        return DD_OK;
    }
    return DDERR_INVALIDMODE;
}

TDDResult CDirectDraw::getDisplayMode(TDisplayMode* Mode, TDDPixelFormat* Format) {
    // Without a window of its own, or while another engine's renderer owns the window, the layer must not take the
    // window's surface: the desktop's mode answers instead.
    if (Window == nullptr || (SDL_GetRenderer(Window) != nullptr && !WindowFrameRendered(Window))) {
        SDL_DisplayMode Desktop{};
        if (SDL_GetDesktopDisplayMode(Window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(Window)) : 0,
                                      &Desktop) != 0)
            return DDERR_GENERIC;
        *Format = FormatOf(Desktop.format);
        *Mode = {Desktop.w, Desktop.h, Format->BitsPerPixel, Desktop.refresh_rate};
        return DD_OK;
    }
    SDL_Surface* Surface = windowSurface();
    if (Surface == nullptr) return DDERR_GENERIC;
    *Format = displayFormat();
    // A window that an engine drawing through OpenGL left behind shows this engine's frames through a renderer, in
    // a frame of 32 bits on any screen: the screen's own depth tells whether the engine may draw there, the same
    // however the window was made (an engine named on a 15-bit screen gives way to OpenGL whichever engine it was).
    SDL_DisplayMode Desktop{};
    if (SDL_GetDesktopDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(Window)), &Desktop) == 0) {
        const int DesktopBits = BitsOf(Desktop.format);
        if (DesktopBits > 0 && DesktopBits < 16 && DesktopBits < Format->BitsPerPixel) {
            Format->BitsPerPixel = DesktopBits;
            Format->RedMask = Format->GreenMask = Format->BlueMask = 0;
        }
    }
    *Mode = {Surface->w, Surface->h, Format->BitsPerPixel, 0};
    return DD_OK;
}

TDDResult CDirectDraw::enumDisplayModes(std::vector<TDisplayMode>* Modes) {
    const int Display = Window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(Window)) : 0;
    if (SDL_GetNumDisplayModes(Display) < 0) return DDERR_GENERIC;
    Modes->clear();
    for (const SDL_DisplayMode& Mode : ListModes(Window))
        Modes->push_back({Mode.w, Mode.h, BitsOf(Mode.format), Mode.refresh_rate});
    return DD_OK;
}

void CDirectDraw::getScreenSize(int* Width, int* Height) const {
    SDL_DisplayMode Mode{};
    const int Display = Window != nullptr ? std::max(0, SDL_GetWindowDisplayIndex(Window)) : 0;
    if (SDL_GetDesktopDisplayMode(Display, &Mode) != 0) Mode.w = Mode.h = 0;
    *Width = Mode.w;
    *Height = Mode.h;
}

TDDResult CDirectDraw::createPrimarySurface(std::unique_ptr<CDDSurface>* Surface,
                                            std::unique_ptr<CDDSurface>* BackBuffer) {
    SDL_Surface* Window = windowSurface();
    if (Window == nullptr) return DDERR_GENERIC;
    auto Primary = std::unique_ptr<CDDSurface>(new CDDSurface(this, 0, 0, displayFormat(), DDMEMORY_VIDEO));
    Primary->IsPrimary = true;
    if (BackBuffer != nullptr) {
        const int Width = Fullscreen ? FullscreenMode.Width : Window->w;
        const int Height = Fullscreen ? FullscreenMode.Height : Window->h;
        auto Back = std::unique_ptr<CDDSurface>(new CDDSurface(this, Width, Height, displayFormat(), DDMEMORY_VIDEO));
        VideoMemoryUsed += Back->videoMemoryBytes();
        Primary->BackBuffer = Back.get();
        *BackBuffer = std::move(Back);
    }
    *Surface = std::move(Primary);
    return DD_OK;
}

TDDResult CDirectDraw::createOffscreenSurface(int Width, int Height, bool VideoMemoryOnly,
                                              std::unique_ptr<CDDSurface>* Surface) {
    if (Width <= 0 || Height <= 0) return DDERR_INVALIDPARAMS;
    const TDDPixelFormat Format = displayFormat();
    const long long Bytes = static_cast<long long>(Width) * Height * Format.bytesPerPixel();
    int Kind = DDMEMORY_VIDEO;
    if (VideoMemoryUsed + Bytes > DDMachine.VideoMemoryBytes) {
        if (VideoMemoryOnly) return DDERR_OUTOFVIDEOMEMORY;
        Kind = DDMEMORY_SYSTEM;
    }
    *Surface = std::unique_ptr<CDDSurface>(new CDDSurface(this, Width, Height, Format, Kind));
    if (Kind == DDMEMORY_VIDEO) VideoMemoryUsed += Bytes;
    return DD_OK;
}

std::unique_ptr<CDDLightDevice> CDirectDraw::createLightDevice(CDDSurface* Target) {
    if (!DDMachine.LightEffects || Target == nullptr) return nullptr;
    return std::make_unique<CDDLightDevice>(Target);
}
