// The object-type file (Olvek.dat): the check of a received file and the load must agree, and every type that
// loads has pictures to draw and animations that stay on their phases.
#include <algorithm>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "world/frame_time.h"
#include "world/object_types.h"

namespace {
constexpr int FIRST_ITEM_TYPE = 100;
constexpr std::size_t HEADER_SIZE = 12;
constexpr std::size_t SMALLEST_ENTRY = 12;  // the flag list's end, a frame group of one and its sprite

int HeaderWord(const std::uint8_t* Data, std::size_t Offset) { return Data[Offset] | Data[Offset + 1] << 8; }

void CheckDrawable(const TObjectTypeEntry& Entry) {
    for (const auto& [ID, Group] : Entry.FrameGroups) {
        if (Group.Width == 0 || Group.Height == 0 || Group.Layers == 0 || Group.Phases == 0) {
            FailInput("a loaded frame group has a picture in every dimension");
        }
        if (!Group.Animation) continue;
        for (CurrentFrameTime = 0; CurrentFrameTime < 5000; CurrentFrameTime += 97) {
            Group.Animation->update(CurrentFrameTime, 0);
            const int Phase = Group.Animation->getPhase();
            if (Phase < 1 || Phase > Group.Phases) FailInput("an animation stays on its phases");
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    // A file that names more entries than it could hold fails once its tables are made, which the unit tests
    // show; making tables of up to 65,535 entries for every such input would leave little time for the rest.
    if (Size >= HEADER_SIZE) {
        const int Items = std::max(HeaderWord(Data, 4) - FIRST_ITEM_TYPE + 1, 0);
        const std::size_t Entries = Items + HeaderWord(Data, 6) + HeaderWord(Data, 8) + HeaderWord(Data, 10);
        if (Entries * SMALLEST_ENTRY > Size) return 0;
    }
    const std::string Path = WriteInputFile("Olvek.dat", Data, Size);
    CurrentFrameTime = 0;
    const bool Usable = ObjectTypeFileIsUsable(Path.c_str());
    const bool Loaded = RunRefusing([&] { LoadObjectTypes(Path.c_str()); });
    // The check asks more than the load (what drawing needs), never less.
    if (Usable && !Loaded) FailInput("a file the check of a received file accepts loads");
    if (Usable) {
        const int Missiles = HeaderWord(Data, 10);
        for (int Missile = 1; Missile <= Missiles; ++Missile)
            for (int Direction = 0; Direction < 8; ++Direction)
                if (!RunRefusing([&] { GetMissileSpriteID(Missile, 1, 1, 1, Direction); }))
                    FailInput("every missile of an accepted file can be drawn in every direction");
    }
    if (!Loaded || Size < HEADER_SIZE) return 0;
    const int MaxItemType = HeaderWord(Data, 4);
    for (int Type = FIRST_ITEM_TYPE; Type <= MaxItemType; ++Type) CheckDrawable(GetObjectTypeEntry(Type));
    FreeObjectTypes();
    return 0;
}
