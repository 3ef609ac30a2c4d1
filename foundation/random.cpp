/*
 * Generates random words with ISAAC, seeded as late as possible. Before the first result, the
 * system's random bytes and the callers' entropy bytes are summed into the result array, which
 * doubles as the seed pool; the first request mixes that pool into the state and closes it. From
 * then on results come from a block of 256 words, and a new block is computed when one runs out.
 * The free functions at the end share one global generator.
 */
#include "foundation/random.h"

#include "foundation/buffer.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "platform/system_random.h"

namespace {
// What four mixing steps make of eight copies of the golden ratio.
constexpr std::uint32_t MIX_START[8] = {0x1367DF5A, 0x95D90059, 0xC3163E4B, 0x0F421AD8,
                                        0xD92A4A78, 0xA51A3C49, 0xC4EFEA1B, 0x30609119};

void Mix(std::uint32_t (&w)[8]) {
    auto& [a, b, c, d, e, f, g, h] = w;
    // clang-format off
    a ^= b << 11; d += a; b += c;
    b ^= c >> 2;  e += b; c += d;
    c ^= d << 8;  f += c; d += e;
    d ^= e >> 16; g += d; e += f;
    e ^= f << 10; h += e; f += g;
    f ^= g >> 4;  a += f; g += h;
    g ^= h << 8;  b += g; h += a;
    h ^= a >> 9;  c += h; a += b;
    // clang-format on
}

// w is carried from group to group and on into the next pass, so earlier words affect later ones.
// Source and Target may be the same array, because a group is read in full before it is written.
void MixPass(const std::uint32_t* Source, std::uint32_t* Target, std::uint32_t (&w)[8]) {
    for (int Group = 0; Group < ISAAC_WORDS; Group += 8) {
        for (int i = 0; i < 8; ++i) w[i] += Source[Group + i];
        Mix(w);
        for (int i = 0; i < 8; ++i) Target[Group + i] = w[i];
    }
}
}  // namespace

TRandomNumberGenerator RandomNumberGenerator;

TRandomNumberGenerator::TRandomNumberGenerator() : SeedSource(ReadSystemRandom) {}

TRandomNumberGenerator::TRandomNumberGenerator(TSeedSource SeedSource) : SeedSource(SeedSource) {}

TRandomNumberGenerator::~TRandomNumberGenerator() { WipeMemory(&ISAACContext, sizeof(ISAACContext)); }

void TRandomNumberGenerator::restart(TSeedSource SeedSource) {
    WipeMemory(&ISAACContext, sizeof(ISAACContext));
    // The pool must be zero again, because seeding adds to it instead of overwriting it.
    ISAACContext = TISAACContext();
    Initialized = false;
    EntropyPosition = 0;
    SystemSeedAdded = false;
    this->SeedSource = SeedSource;
}

// The timing and mouse entropy alone is far too little to keep session keys from being guessed, so the
// system's random bytes go into the pool first; they are added, so the order against entropy bytes is free.
void TRandomNumberGenerator::addSystemSeed() {
    if (SystemSeedAdded) return;
    std::uint32_t Seed[ISAAC_WORDS];
    // On failure SystemSeedAdded stays false, so the next entropy byte or request for a result
    // tries again.
    if (!SeedSource(Seed, sizeof(Seed))) return;
    for (int i = 0; i < ISAAC_WORDS; ++i) ISAACContext.Result[i] += Seed[i];
    WipeMemory(Seed, sizeof(Seed));
    SystemSeedAdded = true;
}

void TRandomNumberGenerator::AddEntropyByte(std::uint8_t x) {
    // Result holds output by now, so adding to it would alter words still to be handed out.
    if (Initialized) return;
    addSystemSeed();
    ISAACContext.Result[EntropyPosition] += x;
    EntropyPosition = static_cast<std::uint16_t>((EntropyPosition + 1) % ISAAC_WORDS);
}

std::uint32_t TRandomNumberGenerator::NextRandomByte() try {
    if (!Initialized) {
        addSystemSeed();
        // Better no key at all than one made from a guessable seed.
        if (!SystemSeedAdded) THROW_ERROR("cannot seed random number generator", "the system gave no random bytes");
        ISAACInit();
        Initialized = true;
    }
    const std::uint32_t Left = ISAACContext.Count;
    if (Left == 0) {
        ISAACGenerate();
        // Count is the number of words left and also one past the next index, so a block is read
        // from word 255 down to word 0. The fresh block's last word goes out at once, which leaves
        // 255.
        ISAACContext.Count = ISAAC_WORDS - 1;
        return ISAACContext.Result[ISAAC_WORDS - 1];
    }
    ISAACContext.Count = Left - 1;
    return ISAACContext.Result[Left - 1];
} PASS_ON()

void TRandomNumberGenerator::ISAACInit() {
    ISAACContext.a = ISAACContext.b = ISAACContext.c = 0;
    std::uint32_t w[8];
    for (int i = 0; i < 8; ++i) w[i] = MIX_START[i];
    MixPass(ISAACContext.Result, ISAACContext.State, w);
    // In the first pass the seed's last words reach only the end of State; this one spreads them
    // over all of it.
    MixPass(ISAACContext.State, ISAACContext.State, w);
    ISAACGenerate();
    ISAACContext.Count = ISAAC_WORDS;
}

void TRandomNumberGenerator::ISAACGenerate() {
    auto& Context = ISAACContext;
    Context.c += 1;
    Context.b += Context.c;
    std::uint32_t a = Context.a;
    std::uint32_t b = Context.b;
    for (int i = 0; i < ISAAC_WORDS; ++i) {
        const std::uint32_t x = Context.State[i];
        switch (i % 4) {
            case 0:
                a ^= a << 13;
                break;
            case 1:
                a ^= a >> 6;
                break;
            case 2:
                a ^= a << 2;
                break;
            default:
                a ^= a >> 16;
                break;
        }
        // State is updated in place: for i = 200 the index wraps to 72, a word already replaced in
        // this round.
        a += Context.State[(i + 128) % ISAAC_WORDS];
        const std::uint32_t y = Context.State[(x >> 2) % ISAAC_WORDS] + a + b;
        Context.State[i] = y;
        b = Context.State[(y >> 10) % ISAAC_WORDS] + x;
        Context.Result[i] = b;
    }
    Context.a = a;
    Context.b = b;
}

void AddTimeEntropy() {
    const std::uint64_t Milliseconds = GetMonotonicMilliseconds();
    RandomNumberGenerator.AddEntropyByte(static_cast<std::uint8_t>(Milliseconds));
    // At 70000 ms, which is 0x11170, the two bytes added are 0x70 and 0x11.
    RandomNumberGenerator.AddEntropyByte(static_cast<std::uint8_t>(Milliseconds >> 8));
}

void AddEntropy(std::uint8_t x) { RandomNumberGenerator.AddEntropyByte(x); }

// Keeps the low eight bits and drops the rest, so each call uses up a whole word of the block.
std::uint8_t GetRandomByte() { return static_cast<std::uint8_t>(RandomNumberGenerator.NextRandomByte()); }
