#include "net/effect_handlers.h"

#include <memory>
#include <string>

#include "app/shared/message_queue.h"
#include "app/shared/message_records.h"
#include "app/shared/preferences.h"
#include "foundation/error.h"
#include "net/frame.h"
#include "net/map_data.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/light.h"
#include "world/map.h"
#include "world/object.h"
#include "world/player.h"

int ExpertPvPMode = 0;

namespace {
std::string TakeNewString() {
    std::unique_ptr<char[]> Text(GetNewString());
    return std::string(Text.get());
}

void ReadWindowPosition(int& rx, int& ry, int& rz) {
    rx = GetWord();
    ry = GetWord();
    rz = GetByte();
    AbsoluteToWindow(rx, ry, rz);
}

// The creature messages read everything first; a creature the client does not know is no error.
template <typename TApply>
void ApplyToCreature(std::uint32_t CreatureID, TApply Apply) {
    if (TCreature* Creature = GetCreature(CreatureID)) Apply(*Creature);
}
}  // namespace

// 130: u8 brightness, u8 colour index
void ReceiveAmbiente() try {
    const int Brightness = GetByte();
    const int Colour = GetByte();
    SetAmbientLight(Brightness, Colour);
}
PASS_ON()

// 131: position, u8 effect type
void ReceiveGraphicalEffect() {
    int rx = 0, ry = 0;
    try {
        int rz = 0;
        ReadWindowPosition(rx, ry, rz);
        const int Type = GetByte();
        AddGraphicalEffect(rx, ry, rz, Type);
    }
    PASS_ON(rx, ry)
}

// 133: start position, target position, u8 missile type
void ReceiveMissileEffect() {
    int sx = 0, sy = 0;
    try {
        int sz = 0, tx = 0, ty = 0, tz = 0;
        ReadWindowPosition(sx, sy, sz);
        ReadWindowPosition(tx, ty, tz);
        const int Type = GetByte();
        AddMissile(sx, sy, sz, tx, ty, tz, Type);
    }
    PASS_ON(sx, sy)
}

// 140: u32 CreatureID, u8 health percent
void ReceiveCreatureHealth() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Health = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.HealthPercent = Health; });
    }
    PASS_ON(CreatureID)
}

// 141: u32 CreatureID, u8 brightness, u8 colour
void ReceiveCreatureLight() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Brightness = GetByte();
        const int Colour = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) {
            Creature.LightIntensity = Brightness;
            Creature.LightColor = Colour;
        });
    }
    PASS_ON(CreatureID)
}

// 142: u32 CreatureID, u16 outfit; outfit != 0: 4 colours and the add-ons, else u16 object type; u16 mount
void ReceiveCreatureOutfit() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int OutfitType = GetWord();
        int OutfitData[4] = {};
        int Addons = 0;
        if (OutfitType != 0) {
            for (int& Colour : OutfitData) Colour = GetByte();
            Addons = GetByte();
        } else {
            OutfitData[0] = GetWord();
        }
        const int Mount = GetWord();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) {
            Creature.OutfitType = OutfitType;
            for (int Index = 0; Index < 4; ++Index) Creature.OutfitData[Index] = OutfitData[Index];
            if (OutfitType != 0) Creature.Addons = Addons;
            Creature.MountType = Mount;
            Creature.updateAnimations();
        });
    }
    PASS_ON(CreatureID)
}

// 143: u32 CreatureID, u16 base speed, u16 speed
void ReceiveCreatureSpeed() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int BaseSpeed = GetWord();
        const int Speed = GetWord();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) {
            if (Creature.CreatureID == GetPlayerID()) {
                PlayerBaseSpeed = BaseSpeed;
                PlayerSpeed = Speed;
            }
            Creature.Speed = Speed;
        });
    }
    PASS_ON(CreatureID)
}

// 144: u32 CreatureID, u8 skull
void ReceiveCreatureSkull() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Skull = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.PKFlag = Skull; });
    }
    PASS_ON(CreatureID)
}

// 145: u32 CreatureID, u8 party flag
void ReceiveCreatureParty() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Party = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.PARTYFlag = Party; });
    }
    PASS_ON(CreatureID)
}

// 146: u32 CreatureID, u8 unpassable
void ReceiveCreatureUnpass() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const bool Unpassable = GetByte() != 0;
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.Unpassable = Unpassable ? 1 : 0; });
    }
    PASS_ON(CreatureID)
}

// 147: u32 CreatureID, u8 mark kind, u8 mark value
void ReceiveCreatureMarks() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Kind = GetByte();
        const int Value = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) {
            if (Kind == TIMED_MARK) {
                Creature.setTimedMark(Value);
                return;
            }
            Creature.HasMark = Value != NO_MARK_INDEX;
            Creature.MarkColor = TColor::fromIndex(Value);
        });
    }
    PASS_ON(CreatureID)
}

// 148: u32 CreatureID, u16 PvP helpers
void ReceiveCreaturePvPHelpers() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Helpers = GetWord();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.PvPHelpers = Helpers; });
    }
    PASS_ON(CreatureID)
}

// 149: u32 CreatureID, u8 creature type
void ReceiveCreatureType() {
    std::uint32_t CreatureID = 0;
    try {
        CreatureID = GetDWord();
        const int Type = GetByte();
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Creature.CreatureType = Type; });
    }
    PASS_ON(CreatureID)
}

// 150: u32 text id, u16 object type with its object data, u16 maximum length, string text, author, date
void ReceiveEditText() try {
    auto Request = std::make_unique<TTextRequest>();
    Request->TextID = GetDWord();
    Request->ObjectType = GetWord();
    // Only to consume exactly the bytes the type's data takes.
    TObject Scratch(Request->ObjectType);
    ReadObjectData(Scratch);
    Request->MaxLength = GetWord();
    Request->Text = TakeNewString();
    Request->Author = TakeNewString();
    Request->Date = TakeNewString();
    PostControlMessage(EDIT_TEXT, Request.release(), 0);  // the message owns it now
}
PASS_ON()

// 151: u8 list type, u32 list id, string text
void ReceiveEditList() try {
    auto Request = std::make_unique<TListRequest>();
    Request->ListType = GetByte();
    Request->ListID = GetDWord();
    Request->Text = TakeNewString();
    PostControlMessage(EDIT_LIST, Request.release(), 0);  // the message owns it now
}
PASS_ON()

// 167: u8 attack mode, u8 chase mode, u8 secure mode, u8 expert PvP mode
void ReceiveSetTactics() try {
    const int AttackMode = GetByte();
    const int ChaseMode = GetByte();
    const int SecureMode = GetByte();
    const int PvPMode = GetByte();
    Preferences.AttackMode = AttackMode;
    Preferences.ChaseMode = ChaseMode;
    Preferences.SecureMode = SecureMode != 0;
    ExpertPvPMode = PvPMode;
}
PASS_ON()

// 168: u8 store link target
void ReceiveSetStoreDeepLink() try {
    const int Target = GetByte();
    static_cast<void>(Target);
}
PASS_ON()
