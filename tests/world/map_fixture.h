// A small object-type file with one type per stack class and a few effect types, and a window set up afresh for
// each test with the creature reports recorded.
#pragma once
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/support.h"
#include "world/effects.h"
#include "world/frame_time.h"
#include "world/map.h"
#include "world/object_types.h"

enum : int {
    GROUND = 100,
    LAYER_1 = 101,
    LAYER_2 = 102,
    LAYER_3 = 103,
    COMMON_A = 104,
    COMMON_B = 105,
    HANGING = 106,
    HOOK_SOUTH = 107,
    HOOK_EAST = 108,
    LAST_ITEM = 108,
};

enum : int {
    EFFECT_PLAIN = 1,       // no animation
    EFFECT_QUEUED = 2,      // flag 38: joins the end of the field's list
    EFFECT_PLAYS_ONCE = 3,  // two phases of 100 ms, one pass
    EFFECT_ENDLESS = 4,     // two phases of 100 ms, endless
    LAST_EFFECT = 4,
};

constexpr int PLAYER_ID = 0x10000001;
constexpr int MONSTER_ID = 0x40000005;

struct TTestType {
    std::vector<int> Flags;
    int LoopCount = -1;  // -1: a single phase, no animation
};

class TObjectTypeFileWriter {
public:
    void byte(int Value) { Bytes.push_back(static_cast<char>(Value)); }
    void word(int Value) { byte(Value & 0xFF), byte((Value >> 8) & 0xFF); }
    void quad(std::uint32_t Value) { word(Value & 0xFFFF), word(Value >> 16); }

    void entry(const TTestType& Kind) {
        for (int Flag : Kind.Flags) {
            byte(Flag);
            if (Flag == BANK) word(100);  // ground speed
        }
        byte(FLAGS);
        const int Phases = Kind.LoopCount < 0 ? 1 : 2;
        for (int Size : {1, 1, 1, 1, 1, 1}) byte(Size);  // width, height, layers, pattern x, y, z
        byte(Phases);
        if (Phases > 1) {
            byte(0);  // asynchronous
            quad(static_cast<std::uint32_t>(Kind.LoopCount));
            byte(0);  // start at the first phase
            for (int Phase = 0; Phase < Phases; ++Phase) quad(100), quad(100);
        }
        for (int Sprite = 0; Sprite < Phases; ++Sprite) quad(1);
    }

    std::vector<char> Bytes;
};

inline void LoadMapTestObjectTypes(const std::string& FileName) {
    const std::vector<TTestType> Items = {
        {{BANK}}, {{1}}, {{2}}, {{3}}, {{}}, {{}}, {{HANG}}, {{19}}, {{20}},
    };
    const std::vector<TTestType> EffectTypes = {{{}}, {{38}}, {{}, 1}, {{}, 0}};
    TObjectTypeFileWriter File;
    File.quad(0x12345678);
    File.word(LAST_ITEM);
    File.word(1);  // outfits
    File.word(LAST_EFFECT);
    File.word(1);  // missiles
    for (const TTestType& Kind : Items) File.entry(Kind);
    File.byte(FLAGS);
    File.byte(0);  // an outfit without frame groups
    for (const TTestType& Kind : EffectTypes) File.entry(Kind);
    File.entry({});
    std::ofstream(FileName, std::ios::binary).write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    LoadObjectTypes(FileName.c_str());
}

// Writes and loads a file whose item types, from 100 on, are Items, with one plain outfit, effect and missile.
inline void LoadItemTestTypes(const std::string& FileName, const std::vector<TTestType>& Items) {
    TObjectTypeFileWriter File;
    File.quad(0x12345678);
    File.word(99 + static_cast<int>(Items.size()));
    File.word(1);  // outfits
    File.word(1);  // effects
    File.word(1);  // missiles
    for (const TTestType& Kind : Items) File.entry(Kind);
    File.byte(FLAGS);
    File.byte(0);  // an outfit without frame groups
    File.entry({});
    File.entry({});
    std::ofstream(FileName, std::ios::binary).write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    LoadObjectTypes(FileName.c_str());
}

class TMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadMapTestObjectTypes(Folder.file("types.dat"));
        InitMapWindow();
        MapCenterX = 100, MapCenterY = 100, MapCenterZ = 7;  // the player's floor is window floor 0
        SetCreatureRemoval([this](std::uint32_t CreatureID) { Reported.push_back(CreatureID); });
        CurrentFrameTime = 1000;
    }

    void TearDown() override {
        SetCreatureRemoval(nullptr);
        ClearMap();
        FreeObjectTypes();
    }

    // Appends in the given order, bottom first.
    static void Stack(int rx, int ry, int rz, const std::vector<TObject>& Objects) {
        for (const TObject& Object : Objects) AppendMapObject(rx, ry, rz, Object);
    }

    static std::vector<int> Types(int rx, int ry, int rz) {
        std::vector<int> Result;
        const TMapPoint& Point = GetMapPoint(rx, ry, rz);
        for (int Slot = 0; Slot < Point.getObjectCount(); ++Slot) Result.push_back(Point.getObject(Slot).Type);
        return Result;
    }

    // The types as the iterator hands them out, in draw order.
    static std::vector<int> DrawnTypes(int rx, int ry, int rz) {
        std::vector<int> Result;
        for (TObject Object = GetFirstMapObject(rx, ry, rz); Object.Type != EMPTY_ITEM; Object = GetNextMapObject())
            Result.push_back(Object.Type);
        return Result;
    }

    static std::vector<int> FieldEffects(int rx, int ry, int rz) {
        std::vector<int> Result;
        for (int Effect = GetFirstMapEffect(rx, ry, rz); Effect != -1; Effect = GetNextMapEffect())
            Result.push_back(Effect);
        return Result;
    }

    static TObject Creature(int ID) { return TObject(CREATURE, ID); }

    TTemporaryFolder Folder;
    std::vector<std::uint32_t> Reported;
};
