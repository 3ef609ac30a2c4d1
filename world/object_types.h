// The object types of the data file (items, outfits, effects, missiles): loading, and every question about them.
#pragma once
#include <algorithm>
#include <boost/container/small_vector.hpp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "world/animation.h"

class TObject;

// Flag codes of the data file that carry parameters or that the pictures depend on.
enum : int {
    BANK = 0,
    CUMULATIVE = 5,
    WRITE = 8,
    WRITEONCE = 9,
    LIQUIDCONTAINER = 10,
    LIQUIDPOOL = 11,
    HANG = 18,
    LIGHT = 22,
    HEIGHT = 26,
    AUTOMAP = 29,
    LENSHELP = 30,
    FLAGS = 255,  // ends a flag list
};

constexpr int OBJECT_NAME_LENGTH = 30;
constexpr int MAX_SPRITES_PER_FRAME_GROUP = 0x4000;

// How one kind's pictures are arranged in the sprite file and animated.
struct TFrameGroup {
    TFrameGroup() = default;
    // A copy gets an animation of its own, so that two groups never advance each other.
    TFrameGroup(const TFrameGroup& Other);
    TFrameGroup& operator=(const TFrameGroup& Other);
    TFrameGroup(TFrameGroup&&) = default;
    TFrameGroup& operator=(TFrameGroup&&) = default;

    std::uint8_t Width = 0;
    std::uint8_t Height = 0;
    std::uint8_t ExactSize = 0;
    std::uint8_t Layers = 0;
    std::uint8_t PatternWidth = 0;
    std::uint8_t PatternHeight = 0;
    std::uint8_t PatternDepth = 0;
    std::uint8_t Phases = 0;
    TAnimationReference Animation;  // empty unless there are 2 or more phases
    // Held by the loaded tables and never changed, so a copy of the group shares them; valid until the tables
    // are freed.
    std::span<const std::uint32_t> Sprites;
};

// The groups of an entry by FrameGroupID, ascending. Items, effects and missiles have one group and outfits rarely
// more than two: those stay inside the entry. Groups mostly arrive in ascending order, which appends.
class TFrameGroups {
public:
    using value_type = std::pair<int, TFrameGroup>;
    using iterator = value_type*;
    using const_iterator = const value_type*;

    bool empty() const { return Groups.empty(); }
    std::size_t size() const { return Groups.size(); }
    iterator begin() { return Groups.data(); }
    iterator end() { return Groups.data() + Groups.size(); }
    const_iterator begin() const { return Groups.data(); }
    const_iterator end() const { return Groups.data() + Groups.size(); }
    const_iterator find(int ID) const {
        const_iterator At = lowerBound(ID);
        return At != end() && At->first == ID ? At : end();
    }
    // Whether the groups lie inside the entry, owning no memory elsewhere.
    bool keptInside() const { return Groups.size() <= INSIDE; }
    // The first group of a set still empty, new (all zero): the one most entries have, made without a search.
    TFrameGroup& addFirst(int ID) {
        return Groups.emplace_back(std::piecewise_construct, std::forward_as_tuple(ID), std::forward_as_tuple()).second;
    }
    // The group of ID; a new one (all zero) when there was none.
    TFrameGroup& operator[](int ID) {
        // Made in place: a group made aside and moved in is read back wider than it was written, which stalls.
        if (Groups.empty() || Groups.back().first < ID)
            return Groups.emplace_back(std::piecewise_construct, std::forward_as_tuple(ID), std::forward_as_tuple())
                .second;
        const auto At = Groups.begin() + (lowerBound(ID) - begin());
        if (At->first == ID) return At->second;
        return Groups.emplace(At, ID, TFrameGroup())->second;
    }

private:
    const_iterator lowerBound(int ID) const {
        return std::lower_bound(begin(), end(), ID, [](const value_type& Group, int Key) { return Group.first < Key; });
    }
    static constexpr std::size_t INSIDE = 2;
    boost::container::small_vector<value_type, INSIDE> Groups;
};

struct TObjectTypeEntry {
    // Provided, so that a table of entries is built by this alone, without being zeroed first.
    TObjectTypeEntry() {}

    TFrameGroups FrameGroups;
    std::uint8_t Flags[32] = {};  // flag f is bit f mod 8 of byte f div 8
    char Name[OBJECT_NAME_LENGTH] = "unknown";
    // Words in the file, kept as words: a table of ten thousand entries is built faster the fewer lines it covers.
    std::uint16_t Waypoints = 0;
    std::uint16_t MaxTextLength = 0;
    std::uint16_t LightBrightness = 0;
    std::uint16_t LightColour = 0;
    std::uint16_t DisplacementX = 0;
    std::uint16_t DisplacementY = 0;
    std::uint16_t Elevation = 0;
    std::uint16_t AutomapColour = 0;
    std::uint16_t LensHelp = 0;
    std::uint16_t EquipmentSlot = 0;
    std::uint16_t MarketCategory = 21;
    std::uint16_t MarketTradeAs = 0;
    std::uint16_t MarketShowAs = 0;
    std::uint16_t MarketProfessions = 0;
    std::uint16_t MarketMinimumLevel = 0;
};

// The signature of the data file read last; 0 before the first.
extern std::uint32_t ObjectTypeFileSignature;

// The object-type file held in memory, numbers lowest byte first, read record by record through a position the loader
// keeps for each (handed back with moveTo). Reading past the end fails with "out of data" and the file's name, as
// reading the file itself does.
class TObjectTypeReader {
public:
    // Data and FileName must outlive the reader. The sprite ids read are kept in SpriteIDs, made here with room for
    // as many ids as the data could hold, so that the groups can point into it.
    TObjectTypeReader(const std::uint8_t* Data, std::size_t Size, const char* FileName,
                      std::unique_ptr<std::uint32_t[]>& SpriteIDs);

    // Where the next read starts.
    std::size_t position() const { return Position; }
    // The same, as a pointer into the data, and the data's end: for reading a record through a position of one's own,
    // handed back with moveTo.
    const std::uint8_t* here() const { return Data + Position; }
    const std::uint8_t* end() const { return Data + Size; }
    void moveTo(const std::uint8_t* At) {
        if (At < Data || At > Data + Size) outsideTheData();
        Position = static_cast<std::size_t>(At - Data);
    }
    // Where the next sprite id read is kept, and the same after ids have been kept there.
    std::uint32_t* spriteIDsEnd() const { return SpriteIDs + SpriteIDCount; }
    void setSpriteIDsEnd(std::uint32_t* End) { SpriteIDCount = static_cast<std::size_t>(End - SpriteIDs); }
    // The highest of the sprite ids kept so far; 0 for none.
    std::uint32_t highestSpriteID() const;
    // How many records from here, back to back and at most Most, repeat the Length bytes just before here; they are
    // passed over.
    std::size_t skipRepeats(std::size_t Length, std::size_t Most) {
        // Mostly a record differs from the one before within its first word: told here, without a call.
        if (Length >= 8 && Length <= Position && Size - Position >= 8 && Most > 0) {
            std::uint64_t Word, Earlier;
            std::memcpy(&Word, Data + Position, 8);
            std::memcpy(&Earlier, Data + Position - Length, 8);
            if (Word != Earlier) return 0;
        }
        return countRepeats(Length, Most);
    }
    // Room for the phase durations of one animation, used again for each.
    std::vector<TPhaseDuration>& durations() { return Durations; }
    // Where the animations read are made.
    TAnimationArena& animations() { return *Animations; }
    [[noreturn]] void outOfData() const;

private:
    std::size_t countRepeats(std::size_t Length, std::size_t Most);
    [[noreturn]] void outsideTheData() const;

    const std::uint8_t* Data = nullptr;
    std::size_t Size = 0;
    std::size_t Position = 0;
    const char* FileName = nullptr;
    std::uint32_t* SpriteIDs = nullptr;
    std::size_t SpriteIDCount = 0;
    std::vector<TPhaseDuration> Durations;
    TOpenAnimationArena Animations{new TAnimationArena};
};

// The counts would let a file grow far past what any machine holds (65,535 outfits of up to 255 groups of up to
// 16,384 sprite ids each: over a terabyte), so the format sets no bound worth having. The file is read whole, and its
// tables cost as much again: the bound is what the start can read and hold at once without keeping the player or a
// termination signal waiting. Every entry the 16-bit counts allow (65,436 items, 65,535 each of outfits, effects and
// missiles) at 128 bytes, its flags and a group of a few pictures, fits in 32 MiB: a hundred times the largest file
// made so far, read in a few hundredths of a second. A longer file is refused unread ("file too long"), as a
// damaged one is.
constexpr long long MAX_OBJECT_TYPE_FILE_BYTES = 32LL << 20;

// Loading. A file that cannot be read fully throws; fatal codes pass unchanged.
void LoadObjectTypes(const char* FileName);
// Whether a whole object-type file reads without error; the loaded types stay untouched.
bool ObjectTypeFileIsUsable(const char* FileName);
// The data file in the program folder: fatal error 1 when it is missing, 4 when it cannot be read.
void LoadObjectTypeFile();
void InitObjectTypes();
void ExitObjectTypes();
void FreeObjectTypes();
// The highest sprite number the loaded types name; 0 while none are loaded.
std::uint32_t GetHighestSpriteID();
// Kind 0 items, 1 outfits, 2 effects, 3 missiles; only outfits list their frame groups with ids.
void ReadObjectTypeEntry(int Kind, TObjectTypeReader& File, TObjectTypeEntry& Entry);

// Flags.
bool GetEntryFlag(const TObjectTypeEntry& Entry, int Flag);
bool GetObjectFlag(int Type, int Flag);
// The flag set (as in TObjectTypeEntry) of an item type or of the creature pseudo-type, for testing several flags
// of one type at once; null when no such type is loaded, where GetObjectFlag tells the reason.
const std::uint8_t* FindObjectFlags(int Type);
bool GetOutfitFlag(int Number, int Flag);
bool GetEffectFlag(int Number, int Flag);
bool GetMissileLightFlag(int Number);

// Whether the loaded data has an entry of that number: for values from the network, before they are kept.
bool IsObjectType(int Type);
bool IsOutfitType(int Number);
bool IsMissileType(int Number);

// Item types.
const TObjectTypeEntry& GetObjectTypeEntry(int Type);
int GetBankWaypoints(int Type);
int GetObjectLightBrightness(int Type);
int GetObjectLightColour(int Type);
int GetObjectDisplacementX(int Type);
int GetObjectDisplacementY(int Type);
int GetObjectElevation(int Type);
int GetObjectAutomapColour(int Type);
int GetObjectLensHelp(int Type);
int GetObjectEquipmentSlot(int Type);
int GetMarketCategory(int Type);
int GetMarketTradeAs(int Type);
int GetMarketShowAs(int Type);
int GetMarketProfessions(int Type);
int GetMarketMinimumLevel(int Type);
int GetObjectWidth(int Type);
int GetObjectHeight(int Type);
int GetObjectExactSize(int Type);
int GetObjectLayers(int Type);
int GetObjectPatternWidth(int Type);
int GetObjectPatternHeight(int Type);
int GetObjectPatternDepth(int Type);
int GetObjectPhases(int Type);
TAnimationReference GetObjectAnimation(int Type);
// All indexes counted from 1.
std::uint32_t GetObjectSpriteID(int Type, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ, int Phase);

// Outfits; most ask for a frame group (0 standing, 1 moving).
int GetOutfitLightBrightness(int Number);
int GetOutfitLightColour(int Number);
int GetOutfitDisplacementX(int Number);
int GetOutfitDisplacementY(int Number);
int GetOutfitWidth(int Number, int FrameGroupID);
int GetOutfitHeight(int Number, int FrameGroupID);
int GetOutfitLayers(int Number, int FrameGroupID);
int GetOutfitPatternWidth(int Number, int FrameGroupID);
int GetOutfitPatternHeight(int Number, int FrameGroupID);
// 2 when the outfit has pictures of its wearer mounted.
int GetOutfitPatternDepth(int Number, int FrameGroupID);
int GetOutfitExactSize(int Number);
// One bit per add-on the outfit offers.
int GetOutfitAddonMask(int Number);
TAnimationReference GetOutfitAnimation(int Number, int FrameGroupID);
std::vector<int> GetOutfitFrameGroupIDs(int Number);
// PatternX is a look direction counted from 0; the other indexes are counted from 1.
std::uint32_t GetOutfitSpriteID(int Number, int FrameGroupID, int X, int Y, int Layer, int PatternX, int PatternY,
                                int PatternZ, int Phase);

// Effects.
int GetEffectLightBrightness(int Number);
int GetEffectLightColour(int Number);
int GetEffectWidth(int Number);
int GetEffectHeight(int Number);
int GetEffectLayers(int Number);
int GetEffectPatternWidth(int Number);
int GetEffectPatternHeight(int Number);
int GetEffectPhases(int Number);
TAnimationReference GetEffectAnimation(int Number);
// PatternZ is not used: effects have one pattern plane.
std::uint32_t GetEffectSpriteID(int Number, int X, int Y, int Layer, int PatternX, int PatternY, int PatternZ,
                                int Phase);

// Missiles; Direction 0 .. 7 runs clockwise from north.
int GetMissileLightBrightness(int Number);
int GetMissileLightColour(int Number);
int GetMissileWidth(int Number);
int GetMissileHeight(int Number);
int GetMissileLayers(int Number);
std::uint32_t GetMissileSpriteID(int Number, int X, int Y, int Layer, int Direction);

// The pattern an instance shows, counted from 1, for its count, liquid or hook.
void GetCumulativePattern(const TObject& Obj, int& PatternX, int& PatternY);
void GetLiquidPattern(const TObject& Obj, int& PatternX, int& PatternY);
void GetHangPattern(const TObject& Obj, int& PatternX, int& PatternY);
int GetLiquidColour(int Liquid);

// The item types offered in the market, sorted by market name.
std::vector<int> GetMarketObjectList();
