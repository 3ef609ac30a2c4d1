#include "world/object_types.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

#include "appstate/damaged_copy.h"
#include "foundation/binary_file.h"
#include "foundation/container.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "world/frame_time.h"
#include "world/object.h"

std::uint32_t ObjectTypeFileSignature = 0;


namespace {
// Tens of thousands of ids: eight lanes of running maxima, rather than the search for the first highest element,
// whose steps wait for each other.
__attribute__((target_clones("avx2", "default"))) std::uint32_t HighestOf(const std::uint32_t* IDs, std::size_t Count) {
    using TLanes = std::uint32_t __attribute__((vector_size(32)));
    constexpr std::size_t LANES = sizeof(TLanes) / sizeof(std::uint32_t);
    TLanes Lanes = {};
    std::size_t Index = 0;
    for (; Index + LANES <= Count; Index += LANES) {
        TLanes Eight;
        std::memcpy(&Eight, IDs + Index, sizeof Eight);
        Lanes = Lanes > Eight ? Lanes : Eight;
    }
    std::uint32_t Highest = 0;
    for (std::size_t Lane = 0; Lane < LANES; ++Lane) Highest = std::max(Highest, Lanes[Lane]);
    for (; Index < Count; ++Index) Highest = std::max(Highest, IDs[Index]);
    return Highest;
}
}  // namespace

std::uint32_t TObjectTypeReader::highestSpriteID() const { return HighestOf(SpriteIDs, SpriteIDCount); }

namespace {

// An item offered in the market with its name folded for sorting (see BuildMarketObjectList).
struct TMarketItem {
    // Left unset: every item's key and number are written as it is made.
    TMarketItem() {}

    static constexpr int KEY_WORDS = (OBJECT_NAME_LENGTH + 7) / 8;
    std::uint64_t Key[KEY_WORDS];
    int Type;
};

// The file's bytes and their reader, kept for making the item entries left to be made when first asked for.
struct TKeptFile {
    std::string FileName;
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::unique_ptr<TObjectTypeReader> Reader;  // over Bytes, named FileName
};

// Where an item's record and its sprite ids lie, for making its entry.
struct TItemRecord {
    const std::uint8_t* At;        // in the file's bytes
    const std::uint32_t* Sprites;  // in the sprite id store
    std::uint16_t Count;           // of sprite ids
    // Animated items only: where the animation block lies from At.
    std::uint32_t Animation;
};
static_assert(MAX_SPRITES_PER_FRAME_GROUP <= 0xFFFF);

// The entries of one kind by number, built in place as they are read. Consecutive numbers whose records are the
// same bytes share one entry, unless it is animated (each animated type keeps an animation of its own): the runs of
// unused numbers in a data file are such records, thousands of them.
//
// Items are many, and a session asks about few of them: their records are read through and checked while loading, as
// reading them would check them, and each entry is made from its record when first asked for. What their animations
// draw as they start is drawn while loading, in the order of the file, as before; each animation is made with it, as
// of the load, when its entry is made.
class TTypeTable {
public:
    TTypeTable(int Low, int High)
        : Index(Low, High),
          Capacity(static_cast<std::size_t>(High - Low + 1)),
          Entries(Storage().allocate(Capacity)),
          Ready(new std::uint8_t[Capacity]) {
        CHECK_AS(Capacity <= std::size_t{1} << 16, "Capacity<=65536", High - Low + 1);
    }
    TTypeTable(const TTypeTable&) = delete;
    TTypeTable& operator=(const TTypeTable&) = delete;
    ~TTypeTable() {
        // The rest own nothing: their destructors would only walk the whole table. The owners lie far apart in
        // memory not touched for long, so each is fetched some way ahead of its destruction.
        constexpr std::size_t AHEAD = 8;
        for (std::size_t Owner = 0; Owner < Owners.size(); ++Owner) {
            if (Owner + AHEAD < Owners.size()) __builtin_prefetch(&Entries[Owners[Owner + AHEAD]].FrameGroups, 1);
            std::destroy_at(Entries + Owners[Owner]);
        }
        Storage().deallocate(Entries, Capacity);
    }

    const TObjectTypeEntry& at(int Number) const {
        const std::uint16_t Place = Index.at(Number);
        if (Ready[Place] == 0) [[unlikely]] make(Place);
        return Entries[Place];
    }
    int low() const { return Index.low(); }
    int high() const { return Index.high(); }

    template <int KIND>
    void read(TObjectTypeReader& File);
    // The file whose items' entries are left to be made, kept while the table lasts.
    void keep(std::unique_ptr<TKeptFile> File) { Kept = std::move(File); }
    // Whether an item read shows in the market as a type outside the table, noted while reading, as its entry is at
    // hand.
    bool showsAbsentType() const { return ShowsAbsentType; }

private:
    static std::allocator<TObjectTypeEntry> Storage() { return {}; }
    // The items' records, read through and checked; their entries are left to be made, from the file kept by keep.
    void readItems(TObjectTypeReader& File);
    // Makes the entry of an item from its record, as reading it while loading would have.
    void make(std::uint16_t Place) const;

    TRangeArray<std::uint16_t> Index;  // of the entry; the numbers are words, so are the entries
    std::size_t Capacity = 0;
    // Of Capacity, those read made one after another from the first, those made marked in Ready. An item's entry is
    // made when first asked for, which changes nothing that a query answers.
    TObjectTypeEntry* Entries = nullptr;
    std::unique_ptr<std::uint8_t[]> Ready;
    mutable std::vector<std::uint16_t> Owners;  // the entries built that hold an animation or groups outside themselves
    // Items only: their records, what the animated ones drew as they started by place, ascending, when they started,
    // and the file.
    std::unique_ptr<TItemRecord[]> Records;
    std::vector<std::pair<std::uint16_t, TAnimationStart>> AnimationStarts;
    std::int64_t AnimationsStarted = 0;
    std::unique_ptr<TKeptFile> Kept;
    bool ShowsAbsentType = false;
};

std::unique_ptr<TTypeTable> ObjectProperties;
std::unique_ptr<TTypeTable> OutfitProperties;
std::unique_ptr<TTypeTable> EffectProperties;
std::unique_ptr<TTypeTable> MissileProperties;
std::unique_ptr<std::uint32_t[]> SpriteIDs;  // of every frame group in the tables
std::uint32_t HighestSpriteID = 0;           // of the ids in SpriteIDs
std::vector<int> MarketObjectList;
bool MarketObjectListMade = false;  // since the item types were loaded

enum : int { KIND_ITEM = 0, KIND_OUTFIT = 1, KIND_EFFECT = 2, KIND_MISSILE = 3 };

constexpr int FIRST_ITEM_TYPE = 100;
constexpr int STANDING = 0;
constexpr int MOVING = 1;

constexpr int FIELD_SIZE = 32;

// Flag codes that carry parameters but have no name of their own elsewhere.
enum : int {
    DISPLACEMENT = 25,
    EQUIPMENT_SLOT = 33,
    MARKET = 34,
    IGNORED_WORD = 35,
    FLAG_OF_CREATURE = 15,
};

// Answered for a frame group that an entry lacks: no sizes, no animation, no sprites.
const TFrameGroup NO_FRAME_GROUP;

// The tables exist only while the data file is loaded.
const TTypeTable& Table(const std::unique_ptr<TTypeTable>& Properties) {
    CHECK_AS(Properties != nullptr, "object types loaded");
    return *Properties;
}

const TObjectTypeEntry& Item(int Type) { return Table(ObjectProperties).at(Type); }
const TObjectTypeEntry& Outfit(int Number) { return Table(OutfitProperties).at(Number); }
const TObjectTypeEntry& Effect(int Number) { return Table(EffectProperties).at(Number); }
const TObjectTypeEntry& Missile(int Number) { return Table(MissileProperties).at(Number); }

const TFrameGroup& FrameGroup(const TObjectTypeEntry& Entry, int FrameGroupID) {
    const auto Found = Entry.FrameGroups.find(FrameGroupID);
    return Found != Entry.FrameGroups.end() ? Found->second : NO_FRAME_GROUP;
}

const TFrameGroup& FirstGroup(const TObjectTypeEntry& Entry) { return FrameGroup(Entry, STANDING); }

void CheckIndex(int Value, int Bound, const char* Condition, const char* Name, const char* BoundName) {
    if (!In(Value, 1, Bound))
        throw TMyException(__FILE__, __LINE__, "assertion failed", Name, Value, BoundName, Bound,
                           std::string(Condition));
}

std::uint32_t SpriteID(const TFrameGroup& Group, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ,
                       int Phase) {
    CheckIndex(X, Group.Width, "In(X, 1, FrameGroup.Width)", "X", "FrameGroup.Width");
    CheckIndex(Y, Group.Height, "In(Y, 1, FrameGroup.Height)", "Y", "FrameGroup.Height");
    CheckIndex(Layer, Group.Layers, "In(Layer, 1, FrameGroup.Layers)", "Layer", "FrameGroup.Layers");
    CheckIndex(PatternX, Group.PatternWidth, "In(PatternX, 1, FrameGroup.PatternWidth)", "PatternX",
               "FrameGroup.PatternWidth");
    CheckIndex(PatternY, Group.PatternHeight, "In(PatternY, 1, FrameGroup.PatternHeight)", "PatternY",
               "FrameGroup.PatternHeight");
    CheckIndex(PatternZ, Group.PatternDepth, "In(PatternZ, 1, FrameGroup.PatternDepth)", "PatternZ",
               "FrameGroup.PatternDepth");
    CheckIndex(Phase, Group.Phases, "In(Phase, 1, FrameGroup.Phases)", "Phase", "FrameGroup.Phases");
    // Phase runs slowest, X fastest.
    std::size_t Position = Phase - 1;
    Position = Position * Group.PatternDepth + (PatternZ - 1);
    Position = Position * Group.PatternHeight + (PatternY - 1);
    Position = Position * Group.PatternWidth + (PatternX - 1);
    Position = Position * Group.Layers + (Layer - 1);
    Position = Position * Group.Height + (Y - 1);
    Position = Position * Group.Width + (X - 1);
    return Group.Sprites[Position];
}

// A pattern size of 0 (which the file allows) shows the first pattern instead of dividing by zero.
int PatternIndex(int Value, int Size) { return Size > 0 ? Value % Size + 1 : 1; }

// Bytes that one flag takes at most with its parameters: the market record with the longest name.
constexpr std::size_t LONGEST_FLAG = 1 + 8 + (OBJECT_NAME_LENGTH - 1) + 4;

// One record read through a position of its own, handed back to the reader at the end. Read through the reader,
// whose position lies in memory that any byte written into an entry may alias, every read would store and load the
// position again and wait on the read before; a cursor never passed on by reference stays in registers, which is why
// the functions that take one are always inlined.
class TRecordCursor {
public:
    TRecordCursor(TObjectTypeReader& File, const std::uint8_t* At)
        : File(File),
          At(At),
          End(File.end()),
          FlagLimit(reinterpret_cast<std::uintptr_t>(End) - LONGEST_FLAG),
          NextSpriteID(File.spriteIDsEnd()) {}
    explicit TRecordCursor(TObjectTypeReader& File) : TRecordCursor(File, File.here()) {}

    // Reads that check the data's end, unless the caller has made sure there is room (hasRoom).
    template <bool CHECKED = true>
    std::uint8_t byte() {
        return static_cast<std::uint8_t>(take<1, CHECKED>());
    }
    template <bool CHECKED = true>
    std::uint16_t word() {
        return static_cast<std::uint16_t>(take<2, CHECKED>());
    }
    std::uint32_t quad() { return take<4>(); }
    template <bool CHECKED = true>
    void bytes(void* Buffer, std::size_t Count) {
        if constexpr (CHECKED) need(Count);
        std::memcpy(Buffer, At, Count);
        At += Count;
    }
    // Whether Count bytes are left from here.
    bool hasRoom(std::size_t Count) const { return static_cast<std::size_t>(End - At) >= Count; }
    // The same for the longest flag, with a single comparison.
    bool hasRoomForAFlag() const { return reinterpret_cast<std::uintptr_t>(At) <= FlagLimit; }
    // The next Count bytes, passed over: a run of fields of fixed size checked once and then read in place.
    template <bool CHECKED = true>
    const std::uint8_t* skip(std::size_t Count) {
        if constexpr (CHECKED) need(Count);
        const std::uint8_t* Start = At;
        At += Count;
        return Start;
    }
    // The next Count sprite ids, kept in the reader's store (each id takes four bytes of the data, so the store never
    // runs out), where the returned span stays valid. The next record starts after them: with the count known through
    // a branch, which the processor predicts, rather than through the multiplication of the group's sizes, reading the
    // next record need not wait for that product, and most groups have few pictures. The counts are told by plain
    // branches, the commonest first, which are predicted better than a jump through a table.
    [[gnu::always_inline]] std::span<const std::uint32_t> spriteIDs(std::uint64_t Count) {
        if (Count == 4) return fixedSpriteIDs<4>();
        if (Count == 8) return fixedSpriteIDs<8>();
        if (Count <= 3) {
            if (Count == 1) return fixedSpriteIDs<1>();
            if (Count == 2) return fixedSpriteIDs<2>();
            if (Count == 3) return fixedSpriteIDs<3>();
        }
        if (Count == 16) return fixedSpriteIDs<16>();
        if (Count == 9) return fixedSpriteIDs<9>();
        if (Count == 12) return fixedSpriteIDs<12>();
        if (Count == 6) return fixedSpriteIDs<6>();
        return keepSpriteIDs(static_cast<std::size_t>(Count));
    }
    // Whether the bytes from here may repeat those from Earlier to here: not when their first words differ, as they
    // mostly do.
    bool mayRepeat(const std::uint8_t* Earlier) const {
        if (At - Earlier < 8 || End - At < 8) return true;
        std::uint64_t Word, Before;
        std::memcpy(&Word, At, 8);
        std::memcpy(&Before, Earlier, 8);
        return Word == Before;
    }
    // The same for a record of at least eight bytes just read, as an item's is (the end of its flags and its group's
    // sizes), with fewer checks.
    bool mayRepeatLongRecord(const std::uint8_t* Earlier) const {
        if (!hasRoomForAFlag()) return true;
        std::uint64_t Word, Before;
        std::memcpy(&Word, At, 8);
        std::memcpy(&Before, Earlier, 8);
        return Word == Before;
    }
    TObjectTypeReader& reader() const { return File; }
    const std::uint8_t* here() const { return At; }
    void moveTo(const std::uint8_t* Next) { At = Next; }
    void done() const {
        File.moveTo(At);
        File.setSpriteIDsEnd(NextSpriteID);
    }

private:
    void need(std::size_t Count) const {
        if (static_cast<std::size_t>(End - At) < Count) File.outOfData();
    }
    template <std::size_t COUNT>
    [[gnu::always_inline]] std::span<const std::uint32_t> fixedSpriteIDs() {
        return keepSpriteIDs(COUNT);
    }
    [[gnu::always_inline]] std::span<const std::uint32_t> keepSpriteIDs(std::size_t Count) {
        const std::size_t Bytes = sizeof(std::uint32_t) * Count;
        need(Bytes);
        std::uint32_t* First = NextSpriteID;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(First, At, Bytes);
        } else {
            for (std::size_t Index = 0; Index < Count; ++Index)
                First[Index] = At[4 * Index] | At[4 * Index + 1] << 8 | At[4 * Index + 2] << 16 |
                               static_cast<std::uint32_t>(At[4 * Index + 3]) << 24;
        }
        At += Bytes;
        NextSpriteID += Count;
        return {First, Count};
    }
    template <std::size_t COUNT, bool CHECKED = true>
    std::uint32_t take() {
        if constexpr (CHECKED) need(COUNT);
        std::uint32_t Value = 0;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&Value, At, COUNT);
        } else {
            for (std::size_t i = COUNT; i-- > 0;) Value = Value << 8 | At[i];
        }
        At += COUNT;
        return Value;
    }

    TObjectTypeReader& File;
    const std::uint8_t* At;
    const std::uint8_t* End;
    std::uintptr_t FlagLimit;  // the last position with room for the longest flag, or below the data
    std::uint32_t* NextSpriteID;
};

// Eight bytes of the data as a number, the first in the lowest bits, and back.
std::uint64_t LittleEndianAt(const std::uint8_t* Bytes) {
    std::uint64_t Value;
    std::memcpy(&Value, Bytes, sizeof(Value));
    if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap64(Value);
    return Value;
}

// Four bytes of the data as a number, the first in the lowest bits.
std::uint32_t LittleEndianQuadAt(const std::uint8_t* Bytes) {
    std::uint32_t Value;
    std::memcpy(&Value, Bytes, sizeof(Value));
    if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap32(Value);
    return Value;
}

void PutLittleEndian(std::uint8_t* Bytes, std::uint64_t Value) {
    if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap64(Value);
    std::memcpy(Bytes, &Value, sizeof(Value));
}

// A little-endian word at Bytes.
std::uint16_t WordAt(const std::uint8_t* Bytes) { return static_cast<std::uint16_t>(Bytes[0] | Bytes[1] << 8); }

// Read without checks where the caller knows the longest flag's bytes are left (CHECKED false).
template <bool CHECKED>
[[gnu::always_inline]] inline void ReadMarketRecord(TRecordCursor& Record, TObjectTypeEntry& Entry) {
    const std::uint8_t* Head = Record.skip<CHECKED>(8);
    Entry.MarketCategory = WordAt(Head);
    Entry.MarketTradeAs = WordAt(Head + 2);
    Entry.MarketShowAs = WordAt(Head + 4);
    const int Length = WordAt(Head + 6);
    if (Length >= OBJECT_NAME_LENGTH) throw FATAL_DAT_FILE_BROKEN;
    Record.bytes<CHECKED>(Entry.Name, static_cast<std::size_t>(Length));
    Entry.Name[Length] = '\0';
    const std::uint8_t* Tail = Record.skip<CHECKED>(4);
    Entry.MarketProfessions = WordAt(Tail);
    Entry.MarketMinimumLevel = WordAt(Tail + 2);
}

// The flags that carry parameters, all below 64.
constexpr std::uint64_t FlagBit(int Flag) { return std::uint64_t{1} << Flag; }
constexpr std::uint64_t PARAMETER_FLAGS = FlagBit(BANK) | FlagBit(WRITE) | FlagBit(WRITEONCE) | FlagBit(LIGHT) |
                                          FlagBit(DISPLACEMENT) | FlagBit(HEIGHT) | FlagBit(AUTOMAP) |
                                          FlagBit(LENSHELP) | FlagBit(EQUIPMENT_SLOT) | FlagBit(MARKET) |
                                          FlagBit(IGNORED_WORD);

template <bool CHECKED>
[[gnu::always_inline]] inline void ReadFlagParameters(int Flag, TRecordCursor& Record, TObjectTypeEntry& Entry) {
    switch (Flag) {
        case BANK:
            Entry.Waypoints = Record.word<CHECKED>();
            break;
        case WRITE:
        case WRITEONCE:
            Entry.MaxTextLength = Record.word<CHECKED>();
            break;
        case LIGHT:
            Entry.LightBrightness = Record.word<CHECKED>();
            Entry.LightColour = Record.word<CHECKED>();
            break;
        case DISPLACEMENT:
            Entry.DisplacementX = Record.word<CHECKED>();
            Entry.DisplacementY = Record.word<CHECKED>();
            break;
        case HEIGHT:
            Entry.Elevation = Record.word<CHECKED>();
            break;
        case AUTOMAP:
            Entry.AutomapColour = Record.word<CHECKED>();
            break;
        case LENSHELP:
            Entry.LensHelp = Record.word<CHECKED>();
            break;
        case EQUIPMENT_SLOT:
            Entry.EquipmentSlot = Record.word<CHECKED>();
            break;
        case MARKET:
            ReadMarketRecord<CHECKED>(Record, Entry);
            break;
        case IGNORED_WORD:
            Record.word<CHECKED>();
            break;
        default:
            break;
    }
}

// The flag list up to its end mark. Flags below 64, the ones in use, are gathered in a word held in a register and
// written once: set bit by bit in the entry, each flag would read back what the one before had just written. The
// others are rare and carry no parameters: set in the entry. Away from the data's end a flag is read with a single
// check of the room left, rather than one for each field.
[[gnu::always_inline]] inline void ReadFlags(TRecordCursor& Record, TObjectTypeEntry& Entry) {
    constexpr int IN_WORD = 64;
    std::memset(Entry.Flags + IN_WORD / 8, 0, sizeof(Entry.Flags) - IN_WORD / 8);
    std::uint64_t Flags = 0;  // flag f is bit f
    for (;;) {
        const bool Roomy = Record.hasRoomForAFlag();
        const unsigned Flag = Roomy ? Record.byte<false>() : Record.byte();
        if (Flag < IN_WORD) [[likely]] {
            Flags |= FlagBit(static_cast<int>(Flag));
            if ((PARAMETER_FLAGS & FlagBit(static_cast<int>(Flag))) != 0) {
                if (Roomy)
                    ReadFlagParameters<false>(static_cast<int>(Flag), Record, Entry);
                else
                    ReadFlagParameters<true>(static_cast<int>(Flag), Record, Entry);
            }
            continue;
        }
        if (Flag == FLAGS) break;
        // Flag f is bit f mod 8 of byte f div 8.
        Entry.Flags[Flag / 8] |= static_cast<std::uint8_t>(1u << Flag % 8);
    }
    PutLittleEndian(Entry.Flags, Flags);
}

// Out of line, as few groups are animated; it takes and gives the position, so that the caller's cursor is never
// passed on and keeps to its registers.
[[gnu::noinline]] const std::uint8_t* ReadAnimation(TObjectTypeReader& File, const std::uint8_t* At, int Phases,
                                                    TAnimationReference& Animation) {
    TRecordCursor Record(File, At);
    const int AnimationType = Record.byte();
    CHECK_AS(AnimationType == ANIMATION_ASYNCHRON || AnimationType == ANIMATION_SYNCHRON,
             "AnimationType == ANIMATION_ASYNCHRON || AnimationType == ANIMATION_SYNCHRON", AnimationType);
    const int LoopCount = static_cast<std::int32_t>(Record.quad());
    const int StartPhase = static_cast<std::int8_t>(Record.byte());
    std::vector<TPhaseDuration>& Durations = File.durations();
    Durations.resize(Phases);
    for (TPhaseDuration& Duration : Durations) {
        Duration.first = Record.quad();
        Duration.second = Record.quad();
    }
    // The file counts from 0 with -1 for a random start; the animation counts from 1 with 0 for a random start.
    Animation = TAnimationReference(
        TAnimation::makeIn(File.animations(), Phases, StartPhase + 1, LoopCount, AnimationType, Durations));
    return Record.here();
}

// A frame group without a column, row, layer or phase has no picture to draw: refused while loading, rather
// than failing later at every drawing.
void CheckFrameGroupHasPictures(const TFrameGroup& Group) {
    CHECK_AS(Group.Width > 0 && Group.Height > 0 && Group.Layers > 0 && Group.Phases > 0,
             "frame group without pictures", Group.Width * Group.Height * Group.Layers, Group.Phases);
}

// The map lays an effect's patterns out over the fields by dividing by their numbers: none is refused while
// loading. Items may have none; their pattern rules take that into account.
void CheckEffectHasPatterns(const TFrameGroup& Group) {
    const int PatternWidth = Group.PatternWidth, PatternHeight = Group.PatternHeight;
    CHECK_AS(PatternWidth > 0 && PatternHeight > 0, "effect without patterns", PatternWidth, PatternHeight);
}

// A group's sizes lie one byte each from Width to Phases, so that they are written at once.
static_assert(offsetof(TFrameGroup, Phases) == offsetof(TFrameGroup, Width) + 7);
constexpr int SIZE_BYTES = 8;

// The sizes of the next group as the group holds them, Width in the lowest byte; a group of one field has no exact
// size in the file and takes the field's. Away from the data's end all of them are read at once and the exact size is
// put in place without a branch.
[[gnu::always_inline]] inline std::uint64_t ReadGroupSizes(TRecordCursor& Record) {
    if (Record.hasRoom(SIZE_BYTES)) {
        const std::uint64_t Bytes = LittleEndianAt(Record.here());
        const bool WithExactSize = (Bytes & 0xFF) > 1 || (Bytes >> 8 & 0xFF) > 1;
        const std::uint64_t Fitted = (Bytes & 0xFFFF) | std::uint64_t{FIELD_SIZE} << 16 | (Bytes << 8 & ~0xFFFFFFull);
        Record.skip<false>(WithExactSize ? SIZE_BYTES : SIZE_BYTES - 1);
        return WithExactSize ? Bytes : Fitted;
    }
    const std::uint8_t* Size = Record.skip(2);
    const std::uint64_t Width = Size[0], Height = Size[1];
    const std::uint64_t ExactSize = Width > 1 || Height > 1 ? Record.byte() : FIELD_SIZE;
    const std::uint8_t* Counts = Record.skip(5);
    std::uint64_t Sizes = Width | Height << 8 | ExactSize << 16;
    for (int Count = 0; Count < 5; ++Count) Sizes |= std::uint64_t{Counts[Count]} << (24 + 8 * Count);
    return Sizes;
}

// Refuses a group of these sizes, one of Width, Height, Layers and Phases being 0, as CheckFrameGroupHasPictures does.
// It never returns, so that the readers that call it keep their values in registers the call would take.
[[noreturn, gnu::noinline]] void RefuseGroupWithoutPictures(std::uint64_t Sizes) {
    TFrameGroup Group;
    PutLittleEndian(&Group.Width, Sizes);
    CheckFrameGroupHasPictures(Group);
    throw FATAL_DAT_FILE_BROKEN;  // not reached: the check above fails for such a group
}

// Checks a group's sizes, Width in the lowest byte, as they are read: a group without pictures is refused.
[[gnu::always_inline]] inline void CheckGroupSizes(std::uint64_t Sizes) {
    // Width, Height, Layers and Phases (bytes 0, 1, 3 and 7) each above 0: none of them a zero byte once the others
    // are filled with ones.
    constexpr std::uint64_t ONES = 0x0101010101010101, HIGH = ONES * 0x80;
    const std::uint64_t Needed = Sizes | 0x00FFFFFF00FF0000;
    if (((Needed - ONES) & ~Needed & HIGH) != 0) [[unlikely]]
        RefuseGroupWithoutPictures(Sizes);
}

// The number of sprite ids of a group of these sizes; a group of more is refused.
[[gnu::always_inline]] inline std::uint64_t SpriteCountOf(std::uint64_t Sizes) {
    const auto Byte = [Sizes](int Index) { return static_cast<std::uint8_t>(Sizes >> 8 * Index); };
    // Multiplied in pairs, then pairs of those, which is ready sooner than a chain of six. Each level has a type of
    // its own, wide enough for its products, so that the compiler keeps the tree rather than chaining it.
    const int Fields = Byte(0) * Byte(1), Patterns = Byte(3) * Byte(4);
    const int Depth = Byte(5) * Byte(7);
    const std::uint32_t Pictures = static_cast<std::uint32_t>(Fields) * static_cast<std::uint32_t>(Patterns);
    const std::uint64_t SpriteCount = std::uint64_t{Pictures} * static_cast<std::uint32_t>(Depth * Byte(6));
    if (SpriteCount > MAX_SPRITES_PER_FRAME_GROUP) throw FATAL_DAT_FILE_BROKEN;
    return SpriteCount;
}

// Into a group as a new one is (all zero, no animation, no sprites); tells whether the group is animated. The sizes
// are taken in a local word and written once, rather than read back from the group after each check.
[[gnu::always_inline]] inline bool ReadFrameGroup(TRecordCursor& Record, TFrameGroup& Group) {
    const std::uint64_t Sizes = ReadGroupSizes(Record);
    PutLittleEndian(&Group.Width, Sizes);
    const int Phases = static_cast<std::uint8_t>(Sizes >> 56);
    CheckGroupSizes(Sizes);
    if (Phases > 1) Record.moveTo(ReadAnimation(Record.reader(), Record.here(), Phases, Group.Animation));
    Group.Sprites = Record.spriteIDs(SpriteCountOf(Sizes));
    return Phases > 1;
}

// Whether any group of an entry is animated.
bool IsAnimated(const TObjectTypeEntry& Entry) {
    for (const TFrameGroups::value_type& Group : Entry.FrameGroups)
        if (Group.second.Animation != nullptr) return true;
    return false;
}

// One entry's record, inlined where the kind is known, so that the tests of the kind fall away; tells whether the
// entry is animated.
[[gnu::always_inline]] inline bool ReadEntryRecord(int Kind, TRecordCursor& Record, TObjectTypeEntry& Entry) {
    ReadFlags(Record, Entry);
    if (Kind != KIND_OUTFIT) {
        const bool Animated = ReadFrameGroup(Record, Entry.FrameGroups.addFirst(STANDING));
        if (Kind == KIND_EFFECT) CheckEffectHasPatterns(Entry.FrameGroups.begin()->second);
        return Animated;
    }
    const int GroupCount = Record.byte();
    for (int Group = 0; Group < GroupCount; ++Group) {
        const int FrameGroupID = Record.byte();
        // Nearly always the entry's only group: read where it stays.
        if (Entry.FrameGroups.empty() && FrameGroupID != MOVING) {
            ReadFrameGroup(Record, Entry.FrameGroups.addFirst(FrameGroupID));
            continue;
        }
        TFrameGroup Read;
        ReadFrameGroup(Record, Read);
        // An outfit that has only a moving group thereby also has a standing one.
        if (FrameGroupID == MOVING) {
            const auto Standing = Entry.FrameGroups.find(STANDING);
            if (Standing == Entry.FrameGroups.end() || Standing->second.Phases == 0) {
                Entry.FrameGroups[STANDING] = Read;
            }
        }
        Entry.FrameGroups[FrameGroupID] = std::move(Read);
    }
    return IsAnimated(Entry);
}

// Eight bytes at once, A-Z only: the names are Latin-1, and no other letter is folded. Each byte's high bit tells,
// after adding, whether its low seven bits reach 'A' or pass 'Z' (no carry crosses into the next byte); a byte with
// its own high bit set is no letter here. 'A' .. 'Z' then get 0x20 added.
std::uint64_t FoldCase(std::uint64_t Bytes) {
    constexpr std::uint64_t ONES = 0x0101010101010101, HIGH = ONES * 0x80;
    const std::uint64_t Low = Bytes & ~HIGH;
    const std::uint64_t FromA = Low + ONES * (0x80 - 'A');
    const std::uint64_t PastZ = Low + ONES * (0x80 - 'Z' - 1);
    const std::uint64_t Capitals = FromA & ~PastZ & ~Bytes & HIGH;
    return Bytes | Capitals >> 2;
}

// The name, cut at a NUL, letters folded to lower case, into big-endian words, zero after the name's end: comparing
// the words in turn orders as comparing the bytes does, and a prefix sorts first.
void SetMarketKey(TMarketItem& Item, const char* Name) {
    std::uint8_t Bytes[TMarketItem::KEY_WORDS * 8] = {};
    std::memcpy(Bytes, Name, strnlen(Name, OBJECT_NAME_LENGTH));
    for (int Word = 0; Word < TMarketItem::KEY_WORDS; ++Word) {
        std::uint64_t Value;  // byte i of the word in bits 8i to 8i + 7
        std::memcpy(&Value, Bytes + 8 * Word, 8);
        if constexpr (std::endian::native == std::endian::big) Value = __builtin_bswap64(Value);
        Item.Key[Word] = __builtin_bswap64(FoldCase(Value));  // zero stays zero
    }
}

// For each item, the number of its key among the different keys, counted in the order they first appear.
std::vector<std::uint32_t> GroupEqualKeys(const std::vector<TMarketItem>& Items) {
    constexpr std::uint32_t FREE = ~std::uint32_t{0};
    const std::size_t Slots = std::bit_ceil(2 * Items.size());
    const int Shift = 64 - std::countr_zero(Slots);
    std::vector<std::uint32_t> Table(Slots, FREE);  // the first item of a key
    std::vector<std::uint32_t> NameOf(Items.size());
    std::uint32_t Different = 0;
    for (std::uint32_t Item = 0; Item < Items.size(); ++Item) {
        const std::uint64_t* Key = Items[Item].Key;
        std::uint64_t Hash = 0;
        for (int Word = 0; Word < TMarketItem::KEY_WORDS; ++Word)
            Hash = (Hash ^ Key[Word]) * 0x9E3779B97F4A7C15;
        for (std::size_t Slot = Hash >> Shift;; Slot = (Slot + 1) & (Slots - 1)) {
            if (Table[Slot] == FREE) {
                Table[Slot] = Item;
                NameOf[Item] = Different++;
                break;
            }
            if (std::equal(Key, Key + TMarketItem::KEY_WORDS, Items[Table[Slot]].Key)) {
                NameOf[Item] = NameOf[Table[Slot]];
                break;
            }
        }
    }
    return NameOf;
}

// Offered in the market: the flag, and traded as itself.
bool IsOffered(const TObjectTypeEntry& Entry, int Number) {
    return (Entry.Flags[MARKET / 8] >> (MARKET % 8) & 1) != 0 && Entry.MarketTradeAs == Number;
}

// The item types offered, by ascending number, sorted by the folded names. Made when first asked for rather than while
// loading: most sessions never browse the market, and a large file offers thousands of items.
void BuildMarketObjectList() {
    constexpr int KEY_WORDS = TMarketItem::KEY_WORDS;
    const TTypeTable& Properties = *ObjectProperties;
    std::vector<TMarketItem> Items;
    for (int Number = Properties.low(); Number <= Properties.high(); ++Number) {
        const TObjectTypeEntry& Entry = Properties.at(Number);
        if (!IsOffered(Entry, Number)) continue;
        TMarketItem& Item = Items.emplace_back();
        Item.Type = Number;
        SetMarketKey(Item, Entry.Name);
    }
    const auto Before = [](const TMarketItem& Left, const TMarketItem& Right) {
        for (int Word = 0; Word < KEY_WORDS; ++Word)
            if (Left.Key[Word] != Right.Key[Word]) return Left.Key[Word] < Right.Key[Word];
        return false;
    };
    MarketObjectList.clear();
    MarketObjectList.reserve(Items.size());
    // A short list is sorted in place by insertion, which keeps equal names in order without a buffer.
    constexpr std::size_t SHORT_LIST = 64;
    if (Items.size() <= SHORT_LIST) {
        for (auto Next = Items.begin(); Next != Items.end(); ++Next)
            std::rotate(std::upper_bound(Items.begin(), Next, *Next, Before), Next, Next + 1);
        for (const TMarketItem& Item : Items) MarketObjectList.push_back(Item.Type);
        return;
    }
    // A long one repeats names: each different name is sorted once, then the items are dealt out by their name's
    // place, each name's items in the order noted (by ascending number), as a stable sort orders them.
    const std::vector<std::uint32_t> NameOf = GroupEqualKeys(Items);
    std::vector<std::uint32_t> Names;  // the first item of each different name
    for (std::uint32_t Item = 0; Item < Items.size(); ++Item)
        if (NameOf[Item] == Names.size()) Names.push_back(Item);
    std::vector<std::uint32_t> Order(Names.size());
    for (std::uint32_t Name = 0; Name < Names.size(); ++Name) Order[Name] = Name;
    std::sort(Order.begin(), Order.end(),
              [&](std::uint32_t Left, std::uint32_t Right) { return Before(Items[Names[Left]], Items[Names[Right]]); });
    // Where each name's items start in the list.
    std::vector<std::uint32_t> Start(Names.size() + 1, 0);
    for (const std::uint32_t Name : NameOf) ++Start[Name + 1];
    std::vector<std::uint32_t> Place(Names.size());
    std::uint32_t Placed = 0;
    for (const std::uint32_t Name : Order) {
        Place[Name] = Placed;
        Placed += Start[Name + 1];
    }
    MarketObjectList.resize(Items.size());
    for (std::uint32_t Item = 0; Item < Items.size(); ++Item)
        MarketObjectList[Place[NameOf[Item]]++] = Items[Item].Type;
}

void CreateTable(std::unique_ptr<TTypeTable>& Properties, int Low, int High) {
    Properties = std::make_unique<TTypeTable>(Low, High);
}


// Long runs: each copy doubles the slots filled.
void FillSlots(std::uint16_t* Slot, int Count, std::uint16_t Value) {
    if (Count <= 0) return;
    Slot[0] = Value;
    for (int Filled = 1; Filled < Count; Filled *= 2)
        std::memcpy(Slot + Filled, Slot, sizeof(*Slot) * static_cast<std::size_t>(std::min(Filled, Count - Filled)));
}

template <int KIND>
void TTypeTable::read(TObjectTypeReader& File) try {
    // Items have a reader of their own, called within this one's wrapping of errors.
    if constexpr (KIND == KIND_ITEM) {
        readItems(File);
        return;
    }
    // Kept in locals: any byte written into an entry might, for all the compiler knows, change the table's own.
    const int Low = low();
    const auto Span = static_cast<unsigned>(high() - Low);
    std::uint16_t* Slot = &Index.at(Low);  // the slots lie one after another
    std::uint16_t* const SlotsEnd = Slot + Span + 1;
    TObjectTypeEntry* Entry = Entries;           // the next to make
    std::uint16_t Made = 0;                      // its place
    const TObjectTypeEntry* Shared = nullptr;    // the last entry read, unless animated
    const std::uint8_t* SharedRecord = nullptr;  // its record, which ends where the next one starts
    Owners.reserve(Capacity);
    // One cursor for the whole table: the reader learns its position only when it compares records and at the end.
    TRecordCursor Record(File);
    while (Slot != SlotsEnd) {
        // The same bytes read into the same values.
        if (Shared != nullptr && Record.mayRepeat(SharedRecord)) {
            Record.done();
            const std::size_t Repeats =
                File.skipRepeats(static_cast<std::size_t>(Record.here() - SharedRecord), SlotsEnd - Slot);
            Record.moveTo(File.here());
            if (Repeats > 0) {
                FillSlots(Slot, static_cast<int>(Repeats), static_cast<std::uint16_t>(Shared - Entries));
                Slot += Repeats;
                if (Slot == SlotsEnd) break;
            }
        }
        const std::uint8_t* Start = Record.here();
        std::construct_at(Entry);
        bool Animated = false;
        try {
            Animated = ReadEntryRecord(KIND, Record, *Entry);
        } catch (...) {
            Owners.push_back(std::uint16_t{Made});  // destroyed with the rest, as far as it was read
            throw;
        }
        // A copy is pushed, so that Made itself stays in a register.
        if (Animated || (KIND == KIND_OUTFIT && !Entry->FrameGroups.keptInside())) Owners.push_back(std::uint16_t{Made});
        Ready[Made] = 1;
        *Slot++ = Made++;
        Shared = Animated ? nullptr : Entry;
        SharedRecord = Start;
        ++Entry;
    }
    Record.done();
}
PASS_ON(KIND)

// What follows each flag code in a flag list, for passing over it: parameters of two or four bytes, a market record, or
// nothing, and the end of the list.
enum : std::uint8_t { NO_PARAMETERS = 0, ONE_WORD = 2, TWO_WORDS = 4, MARKET_RECORD = 1, LIST_END = 255 };
constexpr std::array<std::uint8_t, 256> FLAG_KINDS = [] {
    std::array<std::uint8_t, 256> Kinds{};
    for (const int Flag : std::initializer_list<int>{BANK, WRITE, WRITEONCE, HEIGHT, AUTOMAP, LENSHELP,
                                                     EQUIPMENT_SLOT, IGNORED_WORD})
        Kinds[Flag] = ONE_WORD;
    for (const int Flag : std::initializer_list<int>{LIGHT, DISPLACEMENT}) Kinds[Flag] = TWO_WORDS;
    Kinds[MARKET] = MARKET_RECORD;
    Kinds[FLAGS] = LIST_END;
    return Kinds;
}();

// Passes over a market record as ReadMarketRecord reads it, with the same checks in the same order; its show-as type.
template <bool CHECKED>
[[gnu::always_inline]] inline int SkipMarketRecord(TRecordCursor& Record) {
    const std::uint8_t* Head = Record.skip<CHECKED>(8);
    const int Length = WordAt(Head + 6);
    if (Length >= OBJECT_NAME_LENGTH) throw FATAL_DAT_FILE_BROKEN;
    Record.skip<CHECKED>(static_cast<std::size_t>(Length));
    Record.skip<CHECKED>(4);
    return WordAt(Head + 4);
}

// Passes over a flag list as ReadFlags reads it, with the same checks; the show-as type of its last market record, 0
// without one. Each length is taken by a branch of its own rather than from the table: the processor predicts the
// branch, so the next flag's place is known without waiting for this flag's byte.
[[gnu::always_inline]] inline int SkipFlags(TRecordCursor& Record) {
    int ShowAs = 0;
    // Away from the data's end, each flag with a single check of the room left.
    while (Record.hasRoomForAFlag()) {
        const std::uint8_t Kind = FLAG_KINDS[Record.byte<false>()];
        if (Kind == NO_PARAMETERS) [[likely]]
            continue;
        if (Kind == LIST_END) return ShowAs;
        if (Kind == MARKET_RECORD)
            ShowAs = SkipMarketRecord<false>(Record);
        else if (Kind == TWO_WORDS)
            Record.skip<false>(TWO_WORDS);
        else
            Record.skip<false>(ONE_WORD);
    }
    // Near it, every field checked.
    for (;;) {
        const std::uint8_t Kind = FLAG_KINDS[Record.byte()];
        if (Kind == NO_PARAMETERS) continue;
        if (Kind == LIST_END) return ShowAs;
        if (Kind == MARKET_RECORD)
            ShowAs = SkipMarketRecord<true>(Record);
        else
            Record.skip(Kind);
    }
}

// Bytes of an animation block: type, loop count, start phase, and a minimum and maximum for each phase.
constexpr std::size_t AnimationBlockSize(int Phases) { return 1 + 4 + 1 + 8 * static_cast<std::size_t>(Phases); }

// Whether the animation block from here passes every check that ReadAnimation and the animation make, without making
// it: all its bytes there, a known type, a start phase among the phases or random, no phase longer at least than at
// most.
[[gnu::always_inline]] inline bool AnimationBlockIsSound(const TRecordCursor& Record, int Phases) {
    if (!Record.hasRoom(AnimationBlockSize(Phases))) return false;
    const std::uint8_t* Block = Record.here();
    const int AnimationType = Block[0];
    const int StartPhase = static_cast<std::int8_t>(Block[5]) + 1;
    bool Sound = (AnimationType == ANIMATION_ASYNCHRON || AnimationType == ANIMATION_SYNCHRON) &&
                 In(StartPhase, 0, Phases);
    for (int Phase = 0; Phase < Phases; ++Phase)
        Sound &= LittleEndianQuadAt(Block + 6 + 8 * Phase) <= LittleEndianQuadAt(Block + 10 + 8 * Phase);
    return Sound;
}

// The phase durations of a block that AnimationBlockIsSound has passed, read straight from its bytes into the reader's
// room for them.
const TPhaseDuration* SoundBlockDurations(TObjectTypeReader& File, const std::uint8_t* Block, int Phases) {
    std::vector<TPhaseDuration>& Durations = File.durations();
    if (Durations.size() < static_cast<std::size_t>(Phases)) Durations.resize(Phases);
    for (int Phase = 0; Phase < Phases; ++Phase)
        Durations[Phase] = {LittleEndianQuadAt(Block + 6 + 8 * Phase), LittleEndianQuadAt(Block + 10 + 8 * Phase)};
    return Durations.data();
}

// The file counts from 0 with -1 for a random start; the animation counts from 1 with 0 for a random start.
int SoundBlockStartPhase(const std::uint8_t* Block) { return static_cast<std::int8_t>(Block[5]) + 1; }

// What the animation of such a block draws as it starts, if ReadAnimation made it now.
TAnimationStart DrawSoundAnimationStart(TObjectTypeReader& File, const std::uint8_t* Block, int Phases) {
    return TAnimation::drawStart(Phases, SoundBlockStartPhase(Block), Block[0], SoundBlockDurations(File, Block, Phases),
                                 CurrentFrameTime);
}

// The animation of such a block as making it at Started would have made it, with what it drew then; made without the
// checks the block has passed.
TAnimationReference MakeSoundAnimation(TObjectTypeReader& File, const std::uint8_t* Block, int Phases,
                                       const TAnimationStart& Drawn, std::int64_t Started) {
    const int LoopCount = static_cast<std::int32_t>(LittleEndianQuadAt(Block + 1));
    return TAnimationReference(TAnimation::makeStartedIn(File.animations(), Phases, SoundBlockStartPhase(Block),
                                                         LoopCount, Block[0], SoundBlockDurations(File, Block, Phases),
                                                         Drawn, Started));
}

// Refuses an animation block that is not sound, with the error that making it gives.
[[noreturn, gnu::noinline]] void RefuseAnimationBlock(TObjectTypeReader& File, const std::uint8_t* At, int Phases) {
    TAnimationReference Animation;
    ReadAnimation(File, At, Phases, Animation);
    throw FATAL_DAT_FILE_BROKEN;  // not reached: making it fails
}

// Passes over an item's only group as ReadFrameGroup reads it, with the same checks, noting its animation block; keeps
// its sprite ids and notes where they lie. Tells whether the group is animated.
[[gnu::always_inline]] inline bool SkipFrameGroup(TRecordCursor& Record, TItemRecord& Read) {
    // Most items are a single picture: one field (so no exact size in the file), layer, pattern and phase. Told from
    // the group's seven bytes at once, without the checks and the product that such a group passes.
    constexpr std::uint64_t SEVEN_BYTES = 0x00FFFFFFFFFFFFFF, ONE_PICTURE = 0x0001010101010101;
    if (Record.hasRoom(SIZE_BYTES) && (LittleEndianAt(Record.here()) & SEVEN_BYTES) == ONE_PICTURE) [[likely]] {
        Record.skip<false>(SIZE_BYTES - 1);
        Read.Sprites = Record.spriteIDs(1).data();
        Read.Count = 1;
        return false;
    }
    const std::uint64_t Sizes = ReadGroupSizes(Record);
    const int Phases = static_cast<std::uint8_t>(Sizes >> 56);
    CheckGroupSizes(Sizes);
    if (Phases > 1) {
        // Made once all items have been read, in their order (readItems); checked now, as making it would. A block
        // that would fail is made here, for its error.
        if (!AnimationBlockIsSound(Record, Phases)) RefuseAnimationBlock(Record.reader(), Record.here(), Phases);
        Read.Animation = static_cast<std::uint32_t>(Record.skip<false>(AnimationBlockSize(Phases)) - Read.At);
    }
    const std::span<const std::uint32_t> IDs = Record.spriteIDs(SpriteCountOf(Sizes));
    Read.Sprites = IDs.data();
    Read.Count = static_cast<std::uint16_t>(IDs.size());
    return Phases > 1;
}

// Out of line, so that its values have the registers to themselves.
[[gnu::noinline]] void TTypeTable::readItems(TObjectTypeReader& File) {
    // Kept in locals, as in read.
    const int Low = low();
    const auto Span = static_cast<unsigned>(high() - Low);
    std::uint16_t* Slot = &Index.at(Low);  // the slots lie one after another
    std::uint16_t* const SlotsEnd = Slot + Span + 1;
    std::uint16_t Made = 0;                      // the next entry's place
    const std::uint8_t* SharedRecord = nullptr;  // the last record read, unless animated: it may stand for repeats
    int LowestShown = Low, HighestShown = Low;  // of the types shown as, from the market records
    Records.reset(new TItemRecord[Capacity]);  // not zeroed: each is written as its record is read
    std::fill_n(Ready.get(), Capacity, std::uint8_t{0});
    // The places of the animated items, whose animations draw their start after the loop, which then calls nothing
    // that might return. In an array of their own, their records can be fetched together; through a list in the
    // records, each fetch would wait for the one before.
    const auto AnimatedPlaces = std::make_unique_for_overwrite<std::uint16_t[]>(Capacity);
    std::size_t AnimatedCount = 0;
    TRecordCursor Record(File);
    while (Slot != SlotsEnd) {
        // The same bytes read into the same values.
        if (SharedRecord != nullptr && Record.mayRepeatLongRecord(SharedRecord)) {
            Record.done();
            const std::size_t Repeats =
                File.skipRepeats(static_cast<std::size_t>(Record.here() - SharedRecord), SlotsEnd - Slot);
            Record.moveTo(File.here());
            if (Repeats > 0) {
                FillSlots(Slot, static_cast<int>(Repeats), static_cast<std::uint16_t>(Made - 1));
                Slot += Repeats;
                if (Slot == SlotsEnd) break;
            }
        }
        const std::uint8_t* Start = Record.here();
        TItemRecord& Read = Records[Made];
        Read.At = Start;
        const int ShowAs = SkipFlags(Record);
        // The entries sharing it show as the same type. The lowest and highest are noted, rather than each compared
        // with the table's range, which would hold two more registers.
        if (ShowAs != 0) {
            LowestShown = std::min(LowestShown, ShowAs);
            HighestShown = std::max(HighestShown, ShowAs);
        }
        const bool Animated = SkipFrameGroup(Record, Read);
        if (Animated) AnimatedPlaces[AnimatedCount++] = Made;
        *Slot++ = Made++;
        SharedRecord = Animated ? nullptr : Start;
    }
    Record.done();
    ShowsAbsentType = LowestShown < Low || HighestShown > high();
    // What the animations draw as they start, in the order of the file, as making them while reading the items would
    // have drawn it; the blocks are known to be sound. A block follows its group's phase count.
    const TAnimationDraws Draws;
    AnimationStarts.reserve(AnimatedCount);
    AnimationsStarted = CurrentFrameTime;
    // The records and their blocks lie in memory read long before: each fetched some way ahead, a record further
    // ahead than its block, which it locates.
    constexpr std::size_t RECORD_AHEAD = 16, BLOCK_AHEAD = 8;
    for (std::size_t Animated = 0; Animated < AnimatedCount; ++Animated) {
        if (Animated + RECORD_AHEAD < AnimatedCount)
            __builtin_prefetch(&Records[AnimatedPlaces[Animated + RECORD_AHEAD]]);
        if (Animated + BLOCK_AHEAD < AnimatedCount) {
            const TItemRecord& Ahead = Records[AnimatedPlaces[Animated + BLOCK_AHEAD]];
            __builtin_prefetch(Ahead.At + Ahead.Animation - 1);
        }
        const std::uint16_t Place = AnimatedPlaces[Animated];
        const std::uint8_t* Block = Records[Place].At + Records[Place].Animation;
        AnimationStarts.emplace_back(Place, DrawSoundAnimationStart(File, Block, Block[-1]));
    }
}

void TTypeTable::make(std::uint16_t Place) const {
    const TItemRecord& Read = Records[Place];
    TObjectTypeReader& File = *Kept->Reader;
    TRecordCursor Record(File, Read.At);
    TObjectTypeEntry& Entry = *std::construct_at(Entries + Place);
    ReadFlags(Record, Entry);
    TFrameGroup& Group = Entry.FrameGroups.addFirst(STANDING);
    PutLittleEndian(&Group.Width, ReadGroupSizes(Record));
    Group.Sprites = {Read.Sprites, Read.Count};
    if (Group.Phases > 1) {
        // The animation block follows the group's sizes.
        const std::uint8_t* Block = Record.here();
        const auto Started = std::lower_bound(AnimationStarts.begin(), AnimationStarts.end(), Place,
                                              [](const auto& Start, std::uint16_t Key) { return Start.first < Key; });
        // Made before the entry owns it, so that a failure leaves nothing to end.
        TAnimationReference Animation;
        if (Started != AnimationStarts.end() && Started->first == Place)
            Animation = MakeSoundAnimation(File, Block, Group.Phases, Started->second, AnimationsStarted);
        else
            // Loading drew no start for this item, so it did not check the block either: read as loading reads one,
            // the block is checked and the animation starts now.
            ReadAnimation(File, Block, Group.Phases, Animation);
        Owners.push_back(Place);
        Group.Animation = std::move(Animation);
    }
    Ready[Place] = 1;
}

void DeleteTable(std::unique_ptr<TTypeTable>& Properties) {
    std::unique_ptr<TTypeTable> Held = std::move(Properties);  // the pointer is null before the table goes
    Held.reset();
}

int LightBrightness(const TObjectTypeEntry& Entry) {
    CHECK_AS(GetEntryFlag(Entry, LIGHT), "GetEntryFlag(Entry,LIGHT)");
    return Entry.LightBrightness;
}

int LightColour(const TObjectTypeEntry& Entry) {
    CHECK_AS(GetEntryFlag(Entry, LIGHT), "GetEntryFlag(Entry,LIGHT)");
    return Entry.LightColour;
}

constexpr int LIQUID_COLOURS[] = {0, 1, 7, 3, 3, 2, 4, 3, 5, 6, 7, 2, 5, 3, 5, 6, 3, 3};
constexpr int UNKNOWN_LIQUID_COLOUR = 1;

// Pattern column and row of a missile for each direction; the centre of the 3 x 3 pattern is never used.
constexpr int MISSILE_PATTERN_X[] = {2, 3, 3, 3, 2, 1, 1, 1};
constexpr int MISSILE_PATTERN_Y[] = {1, 1, 2, 3, 3, 3, 2, 1};

// Pattern column and row for counts up to each threshold; larger counts take the last.
struct TCountPattern {
    int UpTo;
    int X, Y;
};
constexpr TCountPattern COUNT_PATTERNS[] = {{1, 0, 0}, {2, 1, 0},  {3, 2, 0}, {4, 3, 0},
                                            {9, 0, 1}, {24, 1, 1}, {49, 2, 1}};
constexpr TCountPattern MANY_PATTERN = {0, 3, 1};

constexpr int HOOK_SOUTH = 19;
constexpr int HOOK_EAST = 20;

}  // namespace

TObjectTypeReader::TObjectTypeReader(const std::uint8_t* Data, std::size_t Size, const char* FileName,
                                     std::unique_ptr<std::uint32_t[]>& Store)
    : Data(Data), Size(Size), FileName(FileName) {
    // Not zeroed: each id is written once, as it is read.
    Store.reset(new std::uint32_t[Size / sizeof(std::uint32_t)]);
    SpriteIDs = Store.get();
}

void TObjectTypeReader::outsideTheData() const { CHECK_AS(false, "At within the data"); }

std::size_t TObjectTypeReader::countRepeats(std::size_t Length, std::size_t Most) {
    CHECK_AS(Length > 0 && Length <= Position, "Length>0 && Length<=Position", Length);
    // The bytes repeat the record as long as each equals the one a record's length before it.
    const std::uint8_t* Here = Data + Position;
    const std::uint8_t* Before = Here - Length;  // the record just read
    const std::size_t Limit = std::min(Size - Position, Most * Length);
    std::size_t Matched = 0;
    const auto WordMatches = [&](std::size_t At) {
        std::uint64_t Word, Earlier;
        std::memcpy(&Word, Here + At, 8);
        std::memcpy(&Earlier, Before + At, 8);
        return Word == Earlier;
    };
    // Mostly a record differs from the one before within its first bytes, and otherwise mostly further within it:
    // told word by word, before whole blocks are compared for a run.
    if (Limit >= 8 && !WordMatches(0)) return 0;
    const std::size_t FirstRecord = std::min(Limit, Length);
    while (Matched + 8 <= FirstRecord && WordMatches(Matched)) Matched += 8;
    if (Matched + 8 <= FirstRecord) return 0;
    constexpr std::size_t BLOCK = 1024;
    while (Matched + BLOCK <= Limit && std::memcmp(Here + Matched, Before + Matched, BLOCK) == 0)
        Matched += BLOCK;
    while (Matched + 8 <= Limit && WordMatches(Matched)) Matched += 8;
    while (Matched < Limit && Here[Matched] == Before[Matched]) ++Matched;
    const std::size_t Count = Matched / Length;
    Position += Count * Length;
    return Count;
}

void TObjectTypeReader::outOfData() const { THROW_ERROR("out of data", FileName); }

TFrameGroup::TFrameGroup(const TFrameGroup& Other)
    : Width(Other.Width),
      Height(Other.Height),
      ExactSize(Other.ExactSize),
      Layers(Other.Layers),
      PatternWidth(Other.PatternWidth),
      PatternHeight(Other.PatternHeight),
      PatternDepth(Other.PatternDepth),
      Phases(Other.Phases),
      Animation(Other.Animation ? new TAnimation(*Other.Animation) : nullptr),
      Sprites(Other.Sprites) {}

TFrameGroup& TFrameGroup::operator=(const TFrameGroup& Other) {
    TFrameGroup Copy(Other);
    *this = std::move(Copy);
    return *this;
}

namespace {
struct TTypeTables {
    std::uint32_t Signature = 0;
    std::unique_ptr<TTypeTable> Items, Outfits, Effects, Missiles;
    std::unique_ptr<std::uint32_t[]> SpriteIDs;
    std::uint32_t HighestSpriteID = 0;
};

// Reads a whole object-type file into Tables; the loaded types are left as they are.
void ReadObjectTypeTables(const char* FileName, TTypeTables& Tables) {
    auto Kept = std::make_unique<TKeptFile>();
    Kept->FileName = FileName;
    std::size_t Size = 0;
    Kept->Bytes = TReadBinaryFile::readWholeFile(FileName, Size, MAX_OBJECT_TYPE_FILE_BYTES);
    Kept->Reader =
        std::make_unique<TObjectTypeReader>(Kept->Bytes.get(), Size, Kept->FileName.c_str(), Tables.SpriteIDs);
    TObjectTypeReader& File = *Kept->Reader;
    TRecordCursor Header(File);
    Tables.Signature = Header.quad();
    const int MaxItemType = Header.word();
    const int OutfitCount = Header.word();
    const int EffectCount = Header.word();
    const int MissileCount = Header.word();
    Header.done();
    CreateTable(Tables.Items, FIRST_ITEM_TYPE, MaxItemType);
    CreateTable(Tables.Outfits, 1, OutfitCount);
    CreateTable(Tables.Effects, 1, EffectCount);
    CreateTable(Tables.Missiles, 1, MissileCount);
    Tables.Items->read<KIND_ITEM>(File);
    // The market draws each offer as its show-as type: a file naming a type it lacks would stop the program when the
    // market shows that offer, so such a file is broken.
    if (Tables.Items->showsAbsentType()) throw FATAL_DAT_FILE_BROKEN;
    Tables.Outfits->read<KIND_OUTFIT>(File);
    Tables.Effects->read<KIND_EFFECT>(File);
    Tables.Missiles->read<KIND_MISSILE>(File);
    Tables.HighestSpriteID = File.highestSpriteID();
    Tables.Items->keep(std::move(Kept));
}

// A missile is drawn from the pattern of its flight direction, the first phase of the first plane: a file whose
// missiles lack any of them would stop the program at the first such missile.
bool MissilesCanBeDrawn(const TTypeTable& Missiles) {
    const int PatternWidth = *std::max_element(std::begin(MISSILE_PATTERN_X), std::end(MISSILE_PATTERN_X));
    const int PatternHeight = *std::max_element(std::begin(MISSILE_PATTERN_Y), std::end(MISSILE_PATTERN_Y));
    for (int Number = Missiles.low(); Number <= Missiles.high(); ++Number) {
        const TFrameGroup& Group = FirstGroup(Missiles.at(Number));
        if (Group.PatternWidth < PatternWidth || Group.PatternHeight < PatternHeight || Group.PatternDepth < 1 ||
            Group.Phases < 1)
            return false;
    }
    return true;
}
}  // namespace

void LoadObjectTypes(const char* FileName) try {
    CHECK_AS(FileName != nullptr, "FileName!=NULL");
    TTypeTables Tables;
    // A failure part-way leaves the signature read so far and no tables, as a failed load always has. So the old
    // tables go first, whatever the outcome: the new ones are then built largely in the memory just given back.
    FreeObjectTypes();
    try {
        ReadObjectTypeTables(FileName, Tables);
    } catch (...) {
        ObjectTypeFileSignature = Tables.Signature;
        throw;
    }
    ObjectTypeFileSignature = Tables.Signature;
    ObjectProperties = std::move(Tables.Items);
    OutfitProperties = std::move(Tables.Outfits);
    EffectProperties = std::move(Tables.Effects);
    MissileProperties = std::move(Tables.Missiles);
    SpriteIDs = std::move(Tables.SpriteIDs);  // the groups' ids stay where they are
    HighestSpriteID = Tables.HighestSpriteID;
}
PASS_ON(FileName)

bool ObjectTypeFileIsUsable(const char* FileName) {
    if (FileName == nullptr) return false;
    try {
        TTypeTables Tables;
        ReadObjectTypeTables(FileName, Tables);
        return MissilesCanBeDrawn(*Tables.Missiles);
    } catch (const TMyException&) {
        return false;
    } catch (PROGRAM_ERROR) {
        return false;
    }
}

void LoadObjectTypeFile() try {
    const char* FileName = GetFilePath(FILE_OBJECT_TYPES, false);
    if (!FileExists(FileName)) throw FATAL_DAT_FILE_MISSING;
    bool Broken = false;
    try {
        LoadObjectTypes(FileName);
    } catch (const TMyException&) {
        Broken = true;
    } catch (PROGRAM_ERROR) {
        Broken = true;
    }
    if (!Broken) return;
    // A user copy broken here is set aside as the start's check does, and the installed file read instead.
    if (!SetBrokenUserCopyAside(FILE_OBJECT_TYPES)) throw FATAL_DAT_FILE_BROKEN;
    LoadObjectTypeFile();
}
PASS_ON()

void InitObjectTypes() try {
    ExitObjectTypes();
    LoadObjectTypeFile();
}
PASS_ON()

void ExitObjectTypes() try { FreeObjectTypes(); }
PASS_ON()

void FreeObjectTypes() {
    DeleteTable(ObjectProperties);
    DeleteTable(OutfitProperties);
    DeleteTable(EffectProperties);
    DeleteTable(MissileProperties);
    MarketObjectList.clear();
    MarketObjectListMade = false;
    SpriteIDs.reset();
    HighestSpriteID = 0;
}

std::uint32_t GetHighestSpriteID() { return HighestSpriteID; }

void ReadObjectTypeEntry(int Kind, TObjectTypeReader& File, TObjectTypeEntry& Entry) try {
    TRecordCursor Record(File);
    ReadEntryRecord(Kind, Record, Entry);
    Record.done();
}
PASS_ON(Kind)

bool GetEntryFlag(const TObjectTypeEntry& Entry, int Flag) try {
    CHECK(In(Flag, 0, 255), Flag);
    return (Entry.Flags[Flag / 8] >> (Flag % 8) & 1) != 0;
}
PASS_ON(Flag)

bool GetObjectFlag(int Type, int Flag) try {
    if (Type == CREATURE) return Flag == FLAG_OF_CREATURE;
    const TTypeTable& Properties = Table(ObjectProperties);
    if (!In(Type, Properties.low(), Properties.high())) {
        throw TMyException(__FILE__, __LINE__, "assertion failed", "Type", Type, "ObjectProperties->high()",
                           Properties.high(), std::string("In(Type,ObjectProperties->low(),ObjectProperties->high())"));
    }
    return GetEntryFlag(Properties.at(Type), Flag);
}
PASS_ON(Type, Flag)

const std::uint8_t* FindObjectFlags(int Type) {
    static const std::uint8_t CREATURE_FLAGS[sizeof(TObjectTypeEntry::Flags)] = {0, 1 << (FLAG_OF_CREATURE % 8)};
    static_assert(FLAG_OF_CREATURE / 8 == 1);
    if (Type == CREATURE) return CREATURE_FLAGS;
    if (ObjectProperties == nullptr || !In(Type, ObjectProperties->low(), ObjectProperties->high())) return nullptr;
    return ObjectProperties->at(Type).Flags;
}

bool IsObjectType(int Type) {
    return ObjectProperties != nullptr && In(Type, ObjectProperties->low(), ObjectProperties->high());
}

bool IsOutfitType(int Number) {
    return OutfitProperties != nullptr && In(Number, OutfitProperties->low(), OutfitProperties->high());
}

bool IsMissileType(int Number) {
    return MissileProperties != nullptr && In(Number, MissileProperties->low(), MissileProperties->high());
}

bool GetOutfitFlag(int Number, int Flag) try { return GetEntryFlag(Outfit(Number), Flag); }
PASS_ON(Number, Flag)

bool GetEffectFlag(int Number, int Flag) try { return GetEntryFlag(Effect(Number), Flag); }
PASS_ON(Number, Flag)

bool GetMissileLightFlag(int Number) try { return GetEntryFlag(Missile(Number), LIGHT); }
PASS_ON(Number)

const TObjectTypeEntry& GetObjectTypeEntry(int Type) try { return Item(Type); }
PASS_ON(Type)

int GetBankWaypoints(int Type) try {
    const TObjectTypeEntry& Entry = Item(Type);
    CHECK_AS(GetEntryFlag(Entry, BANK), "GetEntryFlag(Entry,BANK)");
    return Entry.Waypoints;
}
PASS_ON(Type)

int GetObjectLightBrightness(int Type) try { return LightBrightness(Item(Type)); }
PASS_ON(Type)

int GetObjectLightColour(int Type) try { return LightColour(Item(Type)); }
PASS_ON(Type)

int GetObjectDisplacementX(int Type) try { return Item(Type).DisplacementX; }
PASS_ON(Type)

int GetObjectDisplacementY(int Type) try { return Item(Type).DisplacementY; }
PASS_ON(Type)

int GetObjectElevation(int Type) try {
    const TObjectTypeEntry& Entry = Item(Type);
    CHECK_AS(GetEntryFlag(Entry, HEIGHT), "GetEntryFlag(Entry,HEIGHT)");
    return Entry.Elevation;
}
PASS_ON(Type)

int GetObjectAutomapColour(int Type) try {
    const TObjectTypeEntry& Entry = Item(Type);
    CHECK_AS(GetEntryFlag(Entry, AUTOMAP), "GetEntryFlag(Entry,AUTOMAP)");
    return Entry.AutomapColour;
}
PASS_ON(Type)

int GetObjectLensHelp(int Type) try {
    const TObjectTypeEntry& Entry = Item(Type);
    CHECK_AS(GetEntryFlag(Entry, LENSHELP), "GetEntryFlag(Entry,LENSHELP)");
    return Entry.LensHelp;
}
PASS_ON(Type)

int GetObjectEquipmentSlot(int Type) try { return Item(Type).EquipmentSlot; }
PASS_ON()

int GetMarketCategory(int Type) try { return Item(Type).MarketCategory; }
PASS_ON()

int GetMarketTradeAs(int Type) try { return Item(Type).MarketTradeAs; }
PASS_ON()

int GetMarketShowAs(int Type) try { return Item(Type).MarketShowAs; }
PASS_ON()

int GetMarketProfessions(int Type) try { return Item(Type).MarketProfessions; }
PASS_ON()

int GetMarketMinimumLevel(int Type) try { return Item(Type).MarketMinimumLevel; }
PASS_ON()

int GetObjectWidth(int Type) try { return FirstGroup(Item(Type)).Width; }
PASS_ON(Type)

int GetObjectHeight(int Type) try { return FirstGroup(Item(Type)).Height; }
PASS_ON(Type)

int GetObjectExactSize(int Type) try { return FirstGroup(Item(Type)).ExactSize; }
PASS_ON(Type)

int GetObjectLayers(int Type) try { return FirstGroup(Item(Type)).Layers; }
PASS_ON(Type)

int GetObjectPatternWidth(int Type) try { return FirstGroup(Item(Type)).PatternWidth; }
PASS_ON(Type)

int GetObjectPatternHeight(int Type) try { return FirstGroup(Item(Type)).PatternHeight; }
PASS_ON(Type)

int GetObjectPatternDepth(int Type) try { return FirstGroup(Item(Type)).PatternDepth; }
PASS_ON(Type)

int GetObjectPhases(int Type) try { return FirstGroup(Item(Type)).Phases; }
PASS_ON(Type)

TAnimationReference GetObjectAnimation(int Type) try { return FirstGroup(Item(Type)).Animation; }
PASS_ON(Type)

std::uint32_t GetObjectSpriteID(int Type, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ,
                                int Phase) try {
    return SpriteID(FirstGroup(Item(Type)), X, Y, Layer, PatternX, PatternY, PatternZ, Phase);
}
PASS_ON(Type)

int GetOutfitLightBrightness(int Number) try { return LightBrightness(Outfit(Number)); }
PASS_ON(Number)

int GetOutfitLightColour(int Number) try { return LightColour(Outfit(Number)); }
PASS_ON(Number)

int GetOutfitDisplacementX(int Number) try { return Outfit(Number).DisplacementX; }
PASS_ON(Number)

int GetOutfitDisplacementY(int Number) try { return Outfit(Number).DisplacementY; }
PASS_ON(Number)

int GetOutfitWidth(int Number, int FrameGroupID) try { return FrameGroup(Outfit(Number), FrameGroupID).Width; }
PASS_ON(Number, FrameGroupID)

int GetOutfitHeight(int Number, int FrameGroupID) try { return FrameGroup(Outfit(Number), FrameGroupID).Height; }
PASS_ON(Number, FrameGroupID)

int GetOutfitLayers(int Number, int FrameGroupID) try { return FrameGroup(Outfit(Number), FrameGroupID).Layers; }
PASS_ON(Number, FrameGroupID)

int GetOutfitPatternWidth(int Number, int FrameGroupID) try {
    return FrameGroup(Outfit(Number), FrameGroupID).PatternWidth;
}
PASS_ON(Number, FrameGroupID)

int GetOutfitPatternHeight(int Number, int FrameGroupID) try {
    return FrameGroup(Outfit(Number), FrameGroupID).PatternHeight;
}
PASS_ON(Number, FrameGroupID)

int GetOutfitPatternDepth(int Number, int FrameGroupID) try {
    return FrameGroup(Outfit(Number), FrameGroupID).PatternDepth;
}
PASS_ON(Number, FrameGroupID)

int GetOutfitExactSize(int Number) try { return FirstGroup(Outfit(Number)).ExactSize; }
PASS_ON(Number)

int GetOutfitAddonMask(int Number) try {
    // Pattern row 1 is the bare outfit; each further row is one add-on.
    switch (FirstGroup(Outfit(Number)).PatternHeight) {
        case 2:
            return 1;
        case 3:
            return 3;
        case 4:
            return 7;
        default:
            return 0;
    }
}
PASS_ON(Number)

TAnimationReference GetOutfitAnimation(int Number, int FrameGroupID) try {
    return FrameGroup(Outfit(Number), FrameGroupID).Animation;
}
PASS_ON(Number, FrameGroupID)

std::vector<int> GetOutfitFrameGroupIDs(int Number) try {
    std::vector<int> IDs;
    for (const auto& Group : Outfit(Number).FrameGroups) IDs.push_back(Group.first);
    return IDs;
}
PASS_ON(Number)

std::uint32_t GetOutfitSpriteID(int Number, int FrameGroupID, int X, int Y, int Layer, int PatternX, int PatternY,
                                int PatternZ, int Phase) try {
    return SpriteID(FrameGroup(Outfit(Number), FrameGroupID), X, Y, Layer, PatternX + 1, PatternY, PatternZ, Phase);
}
PASS_ON(Number, FrameGroupID)

int GetEffectLightBrightness(int Number) try { return LightBrightness(Effect(Number)); }
PASS_ON(Number)

int GetEffectLightColour(int Number) try { return LightColour(Effect(Number)); }
PASS_ON(Number)

int GetEffectWidth(int Number) try { return FirstGroup(Effect(Number)).Width; }
PASS_ON(Number)

int GetEffectHeight(int Number) try { return FirstGroup(Effect(Number)).Height; }
PASS_ON(Number)

int GetEffectLayers(int Number) try { return FirstGroup(Effect(Number)).Layers; }
PASS_ON(Number)

int GetEffectPatternWidth(int Number) try { return FirstGroup(Effect(Number)).PatternWidth; }
PASS_ON(Number)

int GetEffectPatternHeight(int Number) try { return FirstGroup(Effect(Number)).PatternHeight; }
PASS_ON(Number)

int GetEffectPhases(int Number) try { return FirstGroup(Effect(Number)).Phases; }
PASS_ON(Number)

TAnimationReference GetEffectAnimation(int Number) try { return FirstGroup(Effect(Number)).Animation; }
PASS_ON(Number)

std::uint32_t GetEffectSpriteID(int Number, int X, int Y, int Layer, int PatternX, int PatternY, int /*PatternZ*/,
                                int Phase) try {
    return SpriteID(FirstGroup(Effect(Number)), X, Y, Layer, PatternX, PatternY, 1, Phase);
}
PASS_ON(Number)

int GetMissileLightBrightness(int Number) try { return LightBrightness(Missile(Number)); }
PASS_ON(Number)

int GetMissileLightColour(int Number) try { return LightColour(Missile(Number)); }
PASS_ON(Number)

int GetMissileWidth(int Number) try { return FirstGroup(Missile(Number)).Width; }
PASS_ON(Number)

int GetMissileHeight(int Number) try { return FirstGroup(Missile(Number)).Height; }
PASS_ON(Number)

int GetMissileLayers(int Number) try { return FirstGroup(Missile(Number)).Layers; }
PASS_ON(Number)

std::uint32_t GetMissileSpriteID(int Number, int X, int Y, int Layer, int Direction) try {
    CHECK_AS(In(Direction, 0, 7), "In(Direction,0,7)", Direction);
    return SpriteID(FirstGroup(Missile(Number)), X, Y, Layer, MISSILE_PATTERN_X[Direction],
                    MISSILE_PATTERN_Y[Direction], 1, 1);
}
PASS_ON(Number, Direction)

void GetCumulativePattern(const TObject& Obj, int& PatternX, int& PatternY) try {
    CHECK_AS(GetObjectFlag(Obj.Type, CUMULATIVE), "GetObjectFlag(Obj,CUMULATIVE)");
    TCountPattern Pattern = MANY_PATTERN;
    for (const TCountPattern& Row : COUNT_PATTERNS) {
        if (Obj.Data <= Row.UpTo) {
            Pattern = Row;
            break;
        }
    }
    const TFrameGroup& Group = FirstGroup(Item(Obj.Type));
    PatternX = PatternIndex(Pattern.X, Group.PatternWidth);
    PatternY = PatternIndex(Pattern.Y, Group.PatternHeight);
}
PASS_ON()

void GetLiquidPattern(const TObject& Obj, int& PatternX, int& PatternY) try {
    CHECK_AS(GetObjectFlag(Obj.Type, LIQUIDPOOL) || GetObjectFlag(Obj.Type, LIQUIDCONTAINER),
             "GetObjectFlag(Obj,LIQUIDPOOL) || GetObjectFlag(Obj,LIQUIDCONTAINER)");
    const int Colour = GetLiquidColour(Obj.Data);
    const TFrameGroup& Group = FirstGroup(Item(Obj.Type));
    PatternX = PatternIndex(Colour % 4, Group.PatternWidth);
    PatternY = PatternIndex(Colour / 4, Group.PatternHeight);
}
PASS_ON()

void GetHangPattern(const TObject& Obj, int& PatternX, int& PatternY) try {
    CHECK_AS(GetObjectFlag(Obj.Type, HANG), "GetObjectFlag(Obj,HANG)");
    const int Columns = FirstGroup(Item(Obj.Type)).PatternWidth;
    PatternX = 1;
    if (Obj.HookState == HOOK_SOUTH && Columns >= 2) PatternX = 2;
    if (Obj.HookState == HOOK_EAST && Columns >= 3) PatternX = 3;
    PatternY = 1;
}
PASS_ON()

int GetLiquidColour(int Liquid) {
    constexpr int Known = static_cast<int>(std::size(LIQUID_COLOURS));
    return In(Liquid, 0, Known - 1) ? LIQUID_COLOURS[Liquid] : UNKNOWN_LIQUID_COLOUR;
}

std::vector<int> GetMarketObjectList() {
    if (!MarketObjectListMade && ObjectProperties != nullptr) {
        BuildMarketObjectList();
        MarketObjectListMade = true;
    }
    return MarketObjectList;
}
