// The generator of the session keys, the login blocks' filling and the frames' filler bytes.
#pragma once
#include <cstddef>
#include <cstdint>

constexpr int ISAAC_WORDS = 256;

struct TISAACContext {
    std::uint32_t Count = 0;                 // results not yet handed out
    std::uint32_t Result[ISAAC_WORDS] = {};  // before seeding, the pool that collects the seed
    std::uint32_t State[ISAAC_WORDS] = {};
    std::uint32_t a = 0, b = 0, c = 0;
};

// ISAAC. Until the first result is asked for, entropy bytes are summed into the seed pool; after that they
// are ignored and nothing re-seeds it.
class TRandomNumberGenerator {
public:
    // Where the pool's first contents come from; a test passes its own to get fixed vectors.
    using TSeedSource = bool (*)(void* Buffer, std::size_t Length);

    TRandomNumberGenerator();  // seeds from the system's random bytes
    explicit TRandomNumberGenerator(TSeedSource SeedSource);
    TRandomNumberGenerator(const TRandomNumberGenerator&) = delete;
    TRandomNumberGenerator& operator=(const TRandomNumberGenerator&) = delete;
    ~TRandomNumberGenerator();  // wipes the state

    // Back to the unseeded state, drawing its seed from SeedSource; lets a test start the program's generator
    // afresh from a seed of its own.
    void restart(TSeedSource SeedSource);
    void AddEntropyByte(std::uint8_t x);
    // A whole result word, despite the name; fails when the system gave no seed.
    std::uint32_t NextRandomByte();

private:
    void addSystemSeed();
    void ISAACInit();
    void ISAACGenerate();

    bool Initialized = false;
    std::uint16_t EntropyPosition = 0;
    TISAACContext ISAACContext;
    bool SystemSeedAdded = false;
    TSeedSource SeedSource = nullptr;
};

// The program's one generator, for the three entry points below.
extern TRandomNumberGenerator RandomNumberGenerator;

// The two low bytes of the millisecond clock.
void AddTimeEntropy();
void AddEntropy(std::uint8_t x);
std::uint8_t GetRandomByte();
