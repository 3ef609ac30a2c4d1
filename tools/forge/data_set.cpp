/*
 * Numbers the sprites of a data set and turns the set into the bytes of an object-type data file.
 * NumberSprites must run first, because the encoder copies each group's first sprite id as it
 * stands. Both walk items, outfits, effects and missiles in the same order, and the writing
 * functions append to one shared byte buffer. Input that the format cannot hold, such as a long
 * market name, ends in a std::runtime_error.
 */
#include "tools/forge/data_set.h"

#include <stdexcept>

namespace {

class TByteWriter {
public:
    void byte(int Value) { Bytes.push_back(static_cast<std::uint8_t>(Value)); }
    // Low byte first: 300 is written as 44, 1. Only the low 16 bits are kept.
    void word(int Value) {
        byte(Value & 0xFF);
        byte(Value >> 8 & 0xFF);
    }
    void quad(std::uint32_t Value) {
        for (int Shift = 0; Shift < 32; Shift += 8) byte(static_cast<int>(Value >> Shift & 0xFF));
    }
    std::vector<std::uint8_t> Bytes;
};

constexpr int MARKET_NAME_LIMIT = 30;

void WriteMarket(TByteWriter& Writer, const TForgeType& Type) {
    // The longest name that passes has 29 characters.
    if (Type.Name.size() >= MARKET_NAME_LIMIT) throw std::runtime_error("market name too long: " + Type.Name);
    Writer.byte(FLAG_MARKET);
    Writer.word(Type.Market.Category);
    Writer.word(Type.Market.TradeAs);
    Writer.word(Type.Market.ShowAs);
    Writer.word(static_cast<int>(Type.Name.size()));
    for (char Character : Type.Name) Writer.byte(Character);
    Writer.word(Type.Market.Professions);
    Writer.word(Type.Market.MinimumLevel);
}

void WriteFrameGroup(TByteWriter& Writer, const TForgeFrameGroup& Group) {
    Writer.byte(Group.Width);
    Writer.byte(Group.Height);
    // The size byte exists only for groups larger than one field; 2 x 2 fields give 64.
    if (Group.Width > 1 || Group.Height > 1) Writer.byte(Group.exactSize());
    Writer.byte(Group.Layers);
    Writer.byte(Group.PatternWidth);
    Writer.byte(Group.PatternHeight);
    Writer.byte(Group.PatternDepth);
    Writer.byte(Group.Phases);
    if (Group.Phases > 1) {
        const TForgeAnimation& Animation = Group.Animation;
        // The durations are written without a count, so a reader relies on Phases to know how many
        // pairs follow.
        if (static_cast<int>(Animation.Durations.size()) != Group.Phases) {
            throw std::runtime_error("one duration per phase needed");
        }
        Writer.byte(Animation.Type);
        Writer.quad(static_cast<std::uint32_t>(Animation.LoopCount));
        // A random start, -1, becomes the byte 255.
        Writer.byte(Animation.StartPhase);
        for (const auto& [Minimum, Maximum] : Animation.Durations) {
            Writer.quad(Minimum);
            Writer.quad(Maximum);
        }
    }
    for (int Sprite = 0; Sprite < Group.spriteCount(); ++Sprite) Writer.quad(Group.FirstSprite + Sprite);
}

// Outfits list their groups with count and ids; the other kinds have group 0 alone, without either.
void WriteType(TByteWriter& Writer, const TForgeType& Type, bool Outfit) {
    // No parameter count is written, so Words must hold exactly as many values as the flag's code
    // calls for.
    for (const TForgeFlag& Flag : Type.Flags) {
        Writer.byte(Flag.Code);
        for (int Word : Flag.Words) Writer.word(Word);
    }
    if (Type.InMarket) WriteMarket(Writer, Type);
    Writer.byte(FLAG_END);
    if (Outfit) {
        Writer.byte(static_cast<int>(Type.FrameGroups.size()));
        for (const auto& [ID, Group] : Type.FrameGroups) {
            Writer.byte(ID);
            WriteFrameGroup(Writer, Group);
        }
        return;
    }
    if (Type.FrameGroups.size() != 1 || Type.FrameGroups.count(0) == 0) {
        throw std::runtime_error("only outfits have more frame groups than group 0: " + Type.Name);
    }
    WriteFrameGroup(Writer, Type.FrameGroups.at(0));
}

int MaxItemType(const TForgeDataSet& DataSet) {
    // The map is sorted by id, so its first key is the smallest and its last the largest.
    if (DataSet.Items.empty() || DataSet.Items.begin()->first < FIRST_ITEM_TYPE) {
        throw std::runtime_error("item types start at 100");
    }
    return DataSet.Items.rbegin()->first;
}

// Stands in for an unused id: no flags and one picture, sprite 0, which is empty.
TForgeType UnusedType() {
    TForgeType Type;
    Type.FrameGroups[0] = TForgeFrameGroup{};
    return Type;
}

// Next is shared by reference across calls, so each group's run begins where the last one ended: a
// first group of 4 sprites takes 1 to 4, and the next starts at 5.
void NumberTypes(std::vector<TForgeType*> Types, std::uint32_t& Next) {
    for (TForgeType* Type : Types) {
        for (auto& [ID, Group] : Type->FrameGroups) {
            Group.FirstSprite = Next;
            Next += Group.spriteCount();
        }
    }
}

template <typename Container>
std::vector<TForgeType*> Pointers(Container& Types) {
    std::vector<TForgeType*> Result;
    for (auto& Type : Types) Result.push_back(&Type);
    return Result;
}

}  // namespace

void NumberSprites(TForgeDataSet& DataSet) {
    // Id 0 stays free, since unused types point to it as the empty sprite.
    std::uint32_t Next = 1;
    std::vector<TForgeType*> Items;
    for (auto& [ID, Type] : DataSet.Items) Items.push_back(&Type);
    NumberTypes(Items, Next);
    NumberTypes(Pointers(DataSet.Outfits), Next);
    NumberTypes(Pointers(DataSet.Effects), Next);
    NumberTypes(Pointers(DataSet.Missiles), Next);
}

std::vector<std::uint8_t> EncodeDataFile(const TForgeDataSet& DataSet) {
    const int MaxItem = MaxItemType(DataSet);
    TByteWriter Writer;
    Writer.quad(DataSet.Signature);
    // Items are announced by their highest id, the other kinds by their count.
    Writer.word(MaxItem);
    Writer.word(static_cast<int>(DataSet.Outfits.size()));
    Writer.word(static_cast<int>(DataSet.Effects.size()));
    Writer.word(static_cast<int>(DataSet.Missiles.size()));
    const TForgeType Unused = UnusedType();
    // The ids are implied by position alone, so each gap must be filled: with items 100 and 102,
    // an unused type is written for 101.
    for (int ID = FIRST_ITEM_TYPE; ID <= MaxItem; ++ID) {
        const auto Found = DataSet.Items.find(ID);
        WriteType(Writer, Found != DataSet.Items.end() ? Found->second : Unused, false);
    }
    for (const TForgeType& Outfit : DataSet.Outfits) WriteType(Writer, Outfit, true);
    for (const TForgeType& Effect : DataSet.Effects) WriteType(Writer, Effect, false);
    for (const TForgeType& Missile : DataSet.Missiles) WriteType(Writer, Missile, false);
    // A member is not moved implicitly on return; without std::move the whole buffer would be
    // copied.
    return std::move(Writer.Bytes);
}
