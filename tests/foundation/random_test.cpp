#include "foundation/random.h"

#include <cstring>
#include <vector>

#include "platform/system_random.h"
#include "tests/support/support.h"

namespace {
bool ZeroSeed(void* Buffer, std::size_t Length) {
    std::memset(Buffer, 0, Length);
    return true;
}

bool NoSeed(void*, std::size_t) { return false; }

std::vector<std::uint32_t> Take(TRandomNumberGenerator& Generator, int Count) {
    std::vector<std::uint32_t> Words(Count);
    for (auto& Word : Words) Word = Generator.NextRandomByte();
    return Words;
}
}  // namespace

TEST(TRandomNumberGenerator, FollowsPublishedIsaacForZeroSeed) {
    TRandomNumberGenerator Generator(ZeroSeed);
    const auto Words = Take(Generator, 512);
    // The seeding's own generation comes first, last index first.
    EXPECT_EQ(Words[0], 0x182600F3u);
    EXPECT_EQ(Words[1], 0x300B4A8Du);
    EXPECT_EQ(Words[255], 0xE76DD339u);
    // The second generation is the first block of the published vectors, f650e4c8 e448e96d 98db2fb4 ...,
    // handed out from its end.
    const std::uint32_t Published[] = {0xF650E4C8, 0xE448E96D, 0x98DB2FB4, 0xF5FAD54F,
                                       0x433F1AFB, 0xEDEC154A, 0xD8370487, 0x46CA4F9A};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(Words[511 - i], Published[i]) << i;
}

TEST(TRandomNumberGenerator, EntropyIsSummedIntoTheSeedUntilFirstUse) {
    // 200 on word 0, then after a full round of 256 bytes 100 on word 0 again: the seed word must be 300,
    // neither a byte nor a bitwise combination.
    TRandomNumberGenerator Wrapped(ZeroSeed);
    Wrapped.AddEntropyByte(200);
    for (int i = 1; i < 256; ++i) Wrapped.AddEntropyByte(0);
    Wrapped.AddEntropyByte(100);
    TRandomNumberGenerator Expected([](void* Buffer, std::size_t Length) {
        ZeroSeed(Buffer, Length);
        static_cast<std::uint32_t*>(Buffer)[0] = 300;
        return true;
    });
    EXPECT_EQ(Take(Wrapped, 8), Take(Expected, 8));

    TRandomNumberGenerator Late(ZeroSeed);
    TRandomNumberGenerator Plain(ZeroSeed);
    EXPECT_EQ(Late.NextRandomByte(), Plain.NextRandomByte());
    Late.AddEntropyByte(1);
    EXPECT_EQ(Take(Late, 300), Take(Plain, 300));
}

TEST(TRandomNumberGenerator, SeedsFromTheSystemAndRefusesWithoutIt) {
    TRandomNumberGenerator First;
    TRandomNumberGenerator Second;
    EXPECT_NE(Take(First, 8), Take(Second, 8));

    TRandomNumberGenerator Unseeded(NoSeed);
    Unseeded.AddEntropyByte(7);
    EXPECT_FAILS_WITH(Unseeded.NextRandomByte(), "cannot seed random number generator");
}

TEST(GetRandomByte, TakesTheLowByteOfEachWordOfTheProgramsGenerator) {
    RandomNumberGenerator.restart(ZeroSeed);
    EXPECT_EQ(GetRandomByte(), 0xF3);  // of 0x182600F3
    EXPECT_EQ(GetRandomByte(), 0x8D);  // of 0x300B4A8D
    TRandomNumberGenerator Reference(ZeroSeed);
    Take(Reference, 2);
    for (int i = 2; i < 600; ++i) EXPECT_EQ(GetRandomByte(), Reference.NextRandomByte() & 0xFF) << i;
    RandomNumberGenerator.restart(ReadSystemRandom);
}
