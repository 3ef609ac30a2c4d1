#include "net/effect_handlers.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "chat/premium.h"
#include "foundation/error.h"
#include "net/frame.h"
#include "net/map_data.h"
#include "net/message_types.h"
#include "net/session_hooks.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/light.h"
#include "world/map.h"
#include "world/object.h"
#include "world/object_types.h"
#include "world/player.h"

int ExpertPvPMode = 0;
bool ShowExpertButtons = false;

namespace {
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

// The creature messages that carry one value for one field of the record: u32 CreatureID, then the value.
struct TCreatureValueMessage {
    int Type;
    bool Word;                 // the value is a u16, else a u8
    void (*Check)(int Value);  // null: every value is drawn
    void (*Store)(TCreature& Creature, int Value);
};

constexpr TCreatureValueMessage CREATURE_VALUE_MESSAGES[] = {
    {SCREATUREHEALTH, false, nullptr, [](TCreature& Creature, int Health) { Creature.HealthPercent = Health; }},
    {SCREATURESKULL, false, CheckCreatureSkull, [](TCreature& Creature, int Skull) { Creature.PKFlag = Skull; }},
    {SCREATUREPARTY, false, CheckCreatureParty, [](TCreature& Creature, int Party) { Creature.PARTYFlag = Party; }},
    {SCREATUREUNPASS, false, nullptr,
     [](TCreature& Creature, int Unpassable) { Creature.Unpassable = Unpassable != 0 ? 1 : 0; }},
    {SCREATUREPVPHELPERS, true, nullptr, [](TCreature& Creature, int Helpers) { Creature.PvPHelpers = Helpers; }},
    {SCREATURETYPE, false, nullptr, [](TCreature& Creature, int Type) { Creature.CreatureType = Type; }},
};

void ReceiveCreatureValue(int Type) {
    const auto Message = std::find_if(std::begin(CREATURE_VALUE_MESSAGES), std::end(CREATURE_VALUE_MESSAGES),
                                      [Type](const TCreatureValueMessage& Row) { return Row.Type == Type; });
    std::uint32_t CreatureID = 0;
    try {
        CHECK(Message != std::end(CREATURE_VALUE_MESSAGES), Type);
        CreatureID = GetDWord();
        const int Value = Message->Word ? GetWord() : GetByte();
        if (Message->Check != nullptr) Message->Check(Value);
        ApplyToCreature(CreatureID, [&](TCreature& Creature) { Message->Store(Creature, Value); });
    }
    PASS_ON(CreatureID)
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
        // 0 is left to the world model's own check.
        CHECK_AS(Type == 0 || IsMissileType(Type), "IsMissileType(Type)", Type);
        AddMissile(sx, sy, sz, tx, ty, tz, Type);
    }
    PASS_ON(sx, sy)
}

// 140: health percent; 144: skull; 145: party flag; 146: unpassable; 148: PvP helpers (u16); 149: creature type
void ReceiveCreatureHealth() { ReceiveCreatureValue(SCREATUREHEALTH); }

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
        CheckCreatureOutfit(OutfitType, OutfitType == 0 ? OutfitData[0] : 0, Mount);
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

void ReceiveCreatureSkull() { ReceiveCreatureValue(SCREATURESKULL); }

void ReceiveCreatureParty() { ReceiveCreatureValue(SCREATUREPARTY); }

void ReceiveCreatureUnpass() { ReceiveCreatureValue(SCREATUREUNPASS); }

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

void ReceiveCreaturePvPHelpers() { ReceiveCreatureValue(SCREATUREPVPHELPERS); }

void ReceiveCreatureType() { ReceiveCreatureValue(SCREATURETYPE); }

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
    PostControlMessage(SHOW_TEXT, Request.release(), 0);  // the message owns it now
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
    ShowFightSettings();
}
PASS_ON()

// 168: u8 store link target
void ReceiveSetStoreDeepLink() try {
    const int Target = GetByte();
    TPremiumManager::getInstance()->setStoreDeepLink(Target);
}
PASS_ON()
