/*
 * Keeps the player's worn items, backpack and chest in memory, and answers client messages by
 * changing them and appending server messages to Replies. Opening a container records a view in
 * OpenContainers that points at the backpack or chest itself, so seek, take and put work on the
 * live contents through the window's id. A move checks its target, then runs take and put; an
 * accepted trade uses the same two. Places share one encoding: x is a map coordinate or
 * NOT_ON_MAP, and in the latter case y tells a body slot from a container window.
 */
#include "tools/testserver/containers_trade.h"

#include <algorithm>

#include "net/message_types.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/wire_numbers.h"

namespace {
// Off the map, y below this is a body slot, and y from here up is a window id plus this offset, so
// 0x42 means window 2.
constexpr int CONTAINER_POSITION = 0x40;
constexpr int BACKPACK_SLOTS = 20;
constexpr int CHEST_PAGE_SLOTS = 20;
// At 20 objects a page this gives pages starting at 0, 20 and 40, the last with only 5 objects.
constexpr int CHEST_OBJECTS = 45;
constexpr int MARK_TYPE_FLAG = 5;

struct TQuest {
    int ID;
    const char* Name;
    bool Completed;
};
constexpr TQuest QUESTS[] = {
    {1, "The Lost Ring", false}, {2, "A Guide's Errand", true}, {3, "Moles in the Meadow", false}};

struct TMission {
    int QuestID;
    const char* Name;
    const char* Description;
};
constexpr TMission MISSIONS[] = {
    {1, "Search the pond", "The ring fell into the pond south-west of the road."},
    {1, "Bring it back", "The guide waits for the ring in the house."},
    {2, "Visit the guide", "You have spoken to the guide."},
    {3, "Count the moles", "Walk the meadow and count the moles you meet."},
};

// What Bob offers for anything.
const std::vector<TDemoObject> BOB_OFFER = {{DEMO_SILVER_COIN, 12}, {DEMO_SWORD, 0}};

bool IsStackable(int Type) {
    return Type == DEMO_COPPER_COIN || Type == DEMO_SILVER_COIN || Type == DEMO_GOLD_COIN || Type == DEMO_ARROW;
}

TBytes Offer(int Type, const std::string& Name, const std::vector<TDemoObject>& Objects) {
    TMessageWriter Writer;
    Writer.byte(Type).string(Name).byte(static_cast<int>(Objects.size()));
    for (const TDemoObject& Object : Objects) WriteDemoObject(Writer, Object);
    return Writer.result();
}
}  // namespace

// Nothing in the message says whether the two optional bytes follow; the reader must conclude it
// from the type. A type judged differently on the two sides would shift every field after it.
void WriteDemoObject(TMessageWriter& Writer, const TDemoObject& Object) {
    Writer.word(Object.Type).byte(NO_MARK);
    if (DemoTypeHasData(Object.Type)) Writer.byte(Object.Data);
    if (DemoTypeIsAnimated(Object.Type)) Writer.byte(0);
}

// WORN is in body slot order, so the backpack as third entry lands in slot 3, DEMO_BACK_SLOT. It
// fills ten of the twelve places and leaves the rest empty.
TBelongings::TBelongings() {
    const TDemoObject WORN[] = {{DEMO_HELMET, 0}, {DEMO_AMULET, 0}, {DEMO_BACKPACK, 0}, {DEMO_ARMOR, 0},
                                {DEMO_SWORD, 0},  {DEMO_SHIELD, 0}, {DEMO_LEGS, 0},     {DEMO_BOOTS, 0},
                                {DEMO_RING, 0},   {DEMO_ARROW, 40}};
    std::copy(std::begin(WORN), std::end(WORN), Worn.begin());
    Backpack = {{DEMO_ROPE, 0}, {DEMO_FLASK, 0}, {DEMO_COPPER_COIN, 30}, {DEMO_BACKPACK, 0}};
    // Three pages: the book, the coins and the torch first, then tools by turns.
    Chest = {{DEMO_BOOK, 0}, {DEMO_SILVER_COIN, 4}, {DEMO_TORCH, 0}};
    constexpr int TOOLS[] = {DEMO_ROPE, DEMO_SHOVEL, DEMO_PICK, DEMO_FISHING_ROD, DEMO_AXE, DEMO_CANDLE};
    // The index runs on from the three objects above, so the first tool is TOOLS[3], the fishing
    // rod, and the last, at index 44, is TOOLS[2].
    for (int Index = static_cast<int>(Chest.size()); Index < CHEST_OBJECTS; ++Index)
        Chest.push_back({TOOLS[Index % std::size(TOOLS)], 0});
}

TBytes TBelongings::containerMessage(int ContainerID) const {
    const TOpenContainer& View = OpenContainers.at(ContainerID);
    const std::vector<TDemoObject>& Contents = *View.Contents;
    const int Total = static_cast<int>(Contents.size());
    TMessageWriter Writer;
    Writer.byte(SCONTAINER).byte(ContainerID);
    WriteDemoObject(Writer, View.Icon);
    Writer.string(View.Name).byte(View.Slots).byte(0).byte(1).byte(View.Paginated ? 1 : 0);
    // At First 40 with 45 objects this is min(5, 20) = 5. Once objects are taken and only 38 are
    // left it would be -2, which max turns into an empty page.
    const int Shown = std::max(0, std::min(Total - View.First, View.Slots));
    Writer.word(Total).word(View.First).byte(Shown);
    for (int Index = View.First; Index < View.First + Shown; ++Index) WriteDemoObject(Writer, Contents[Index]);
    return Writer.result();
}

void TBelongings::enterWorld(std::vector<TBytes>& Replies) const {
    for (int Slot = 1; Slot <= BODY_SLOTS; ++Slot) {
        if (Worn[Slot - 1].Type == 0) continue;
        TMessageWriter Writer;
        Writer.byte(SSETINVENTORY).byte(Slot);
        WriteDemoObject(Writer, Worn[Slot - 1]);
        Replies.push_back(Writer.result());
    }
    TMessageWriter Mark;
    Mark.byte(SAUTOMAPFLAG).word(DEMO_MARK_X).word(DEMO_MARK_Y).byte(DEMO_GROUND_FLOOR).byte(MARK_TYPE_FLAG);
    Mark.string("Crossroads");
    Replies.push_back(Mark.result());
    TMessageWriter Upper;
    Upper.byte(SAUTOMAPFLAG).word(DEMO_UPPER_MARK_X).word(DEMO_UPPER_MARK_Y).byte(DEMO_GROUND_FLOOR - 1);
    Upper.byte(DEMO_UPPER_MARK_TYPE).string("Attic");
    Replies.push_back(Upper.result());
    Replies.push_back(belongingsList());
}

// Ascending by type and data, as the client looks amounts up; stacks count their pieces.
TBytes TBelongings::belongingsList() const {
    std::map<std::pair<int, int>, int> Amounts;
    auto Count = [&Amounts](const TDemoObject& Object) {
        if (Object.Type == 0) return;
        const bool Stack = IsStackable(Object.Type);
        // Stacks share data 0, so stacks of 30 and 12 copper coins become one entry of 42. Types
        // without data get 0 too, so equal objects fall under one key.
        const int Data = Stack || !DemoTypeHasData(Object.Type) ? 0 : Object.Data;
        Amounts[{Object.Type, Data}] += Stack ? Object.Data : 1;
    };
    // The chest is left out because it stands in the house and is not carried.
    for (const TDemoObject& Object : Worn) Count(Object);
    for (const TDemoObject& Object : Backpack) Count(Object);
    TMessageWriter Writer;
    Writer.byte(SPLAYERINVENTORY).word(static_cast<int>(Amounts.size()));
    for (const auto& [Key, Amount] : Amounts) Writer.word(Key.first).byte(Key.second).word(Amount);
    return Writer.result();
}

TBelongings::TOpenContainer* TBelongings::openView(int ContainerID) {
    const auto Entry = OpenContainers.find(ContainerID);
    return Entry == OpenContainers.end() ? nullptr : &Entry->second;
}

std::vector<TDemoObject>* TBelongings::openContents(int ContainerID) {
    TOpenContainer* View = openView(ContainerID);
    return View == nullptr ? nullptr : View->Contents;
}

void TBelongings::seek(TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const int ContainerID = Reader.byte();
    const int Index = Reader.word();
    TOpenContainer* View = openView(ContainerID);
    // The null check must come first. Only page starts are accepted: with 20 slots, 20 and 40 pass
    // while 30 is ignored.
    if (View == nullptr || !View->Paginated || Index % View->Slots != 0) return;
    // Index 0 is exempt so that an emptied container can still show its first, empty page.
    if (Index != 0 && Index >= static_cast<int>(View->Contents->size())) return;
    View->First = Index;
    Replies.push_back(containerMessage(ContainerID));
}

void TBelongings::use(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies) {
    const int x = Reader.word(), y = Reader.word(), z = Reader.byte();
    const int Type = Reader.word();
    Reader.byte();
    const int ContainerID = Reader.byte();
    if (x == NOT_ON_MAP && y == DEMO_BACK_SLOT && Type == DEMO_BACKPACK && Worn[DEMO_BACK_SLOT - 1].Type == Type) {
        // The view points to Backpack and holds no copy, so later changes show through it. An id
        // already in use is taken over by the new view, at the first page.
        OpenContainers[ContainerID] = {&Backpack, {DEMO_BACKPACK, 0}, "backpack", BACKPACK_SLOTS, false, 0};
        Replies.push_back(containerMessage(ContainerID));
        return;
    }
    if (x == NOT_ON_MAP || Type != DEMO_CHEST) return;
    const auto& Stack = Map.field(x, y, z);
    if (std::none_of(Stack.begin(), Stack.end(), [](const TDemoObject& Object) { return Object.Type == DEMO_CHEST; }))
        return;
    OpenContainers[ContainerID] = {&Chest, {DEMO_CHEST, 0}, "chest", CHEST_PAGE_SLOTS, true, 0};
    Replies.push_back(containerMessage(ContainerID));
}

void TBelongings::closeContainer(int ContainerID, std::vector<TBytes>& Replies) {
    if (OpenContainers.erase(ContainerID) == 0) return;
    TMessageWriter Writer;
    Writer.byte(SCLOSECONTAINER).byte(ContainerID);
    Replies.push_back(Writer.result());
}

// Hands the removed object out in Object and queues the message that removes it at the client.
// Each branch checks before it changes anything, so false means no object moved and nothing was
// sent.
bool TBelongings::take(TDemoMap& Map, const TPlace& From, int Type, int Count, TDemoObject& Object,
                       std::vector<TBytes>& Replies) {
    TMessageWriter Writer;
    if (From.x != NOT_ON_MAP) {
        auto& Stack = Map.field(From.x, From.y, From.z);
        const auto Found = std::find_if(Stack.rbegin(), Stack.rend(),
                                        [Type](const TDemoObject& Candidate) { return Candidate.Type == Type; });
        if (Found == Stack.rend() || DemoTypeBlocks(Type) || DemoTypeIsGround(Type)) return false;
        Object = *Found;
        // A reverse iterator's base lies one element further on, so it is advanced once to erase
        // the found object itself.
        Stack.erase(std::next(Found).base());
        Writer.byte(SDELETEONMAP).word(From.x).word(From.y).byte(From.z).byte(From.StackPosition);
    } else if (From.y < CONTAINER_POSITION) {
        if (From.y < 1 || From.y > BODY_SLOTS || Worn[From.y - 1].Type != Type) return false;
        Object = Worn[From.y - 1];
        Worn[From.y - 1] = {};
        Writer.byte(SDELETEINVENTORY).byte(From.y);
    } else {
        const int ContainerID = From.y - CONTAINER_POSITION;
        TOpenContainer* View = openView(ContainerID);
        if (View == nullptr) return false;
        std::vector<TDemoObject>& Contents = *View->Contents;
        // The client names the slot of the page it shows.
        const int Index = View->First + From.z;
        // With First 20 and z 3 the index is 23. z must also stay within the page the window
        // shows.
        if (From.z >= View->Slots || Index >= static_cast<int>(Contents.size()) || Contents[Index].Type != Type)
            return false;
        // Count 10 of a stack of 30 leaves 20 in place and hands out 10. Count 0, or one not below
        // the stack's size, takes the whole entry further down.
        if (IsStackable(Type) && Count > 0 && Count < Contents[Index].Data) {
            Contents[Index].Data -= Count;
            Object = {Type, Count};
            Writer.byte(SCHANGEINCONTAINER).byte(ContainerID).word(Index);
            WriteDemoObject(Writer, Contents[Index]);
            Replies.push_back(Writer.result());
            return true;
        }
        Object = Contents[Index];
        Contents.erase(Contents.begin() + Index);
        Writer.byte(SDELETEINCONTAINER).byte(ContainerID).word(Index);
        // The object that moves up onto the shown page from the next one.
        const int PageEnd = View->First + View->Slots;
        // With 45 objects and First 0, removing index 3 leaves 44, and the object now at index 19
        // was on the next page before. If none moves up, a zero word is sent.
        if (static_cast<int>(Contents.size()) >= PageEnd)
            WriteDemoObject(Writer, Contents[PageEnd - 1]);
        else
            Writer.word(0);
    }
    Replies.push_back(Writer.result());
    return true;
}

bool TBelongings::put(const TPlace& To, const TDemoObject& Object, std::vector<TBytes>& Replies) {
    TMessageWriter Writer;
    if (To.x != NOT_ON_MAP) return false;
    if (To.y < CONTAINER_POSITION) {
        if (To.y < 1 || To.y > BODY_SLOTS || Worn[To.y - 1].Type != 0) return false;
        Worn[To.y - 1] = Object;
        Writer.byte(SSETINVENTORY).byte(To.y);
    } else {
        const int ContainerID = To.y - CONTAINER_POSITION;
        TOpenContainer* View = openView(ContainerID);
        if (View == nullptr) return false;
        // A new object goes to the front; a window that shows a later page gets that page again.
        View->Contents->insert(View->Contents->begin(), Object);
        // Inserting at the front shifts every object by one, so a later page changes throughout,
        // while the first page only needs the new object at index 0.
        if (View->First > 0) {
            Replies.push_back(containerMessage(ContainerID));
            return true;
        }
        Writer.byte(SCREATEINCONTAINER).byte(ContainerID).word(0);
    }
    WriteDemoObject(Writer, Object);
    Replies.push_back(Writer.result());
    return true;
}

void TBelongings::move(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies) {
    TPlace From, To;
    From.x = Reader.word(), From.y = Reader.word(), From.z = Reader.byte();
    const int Type = Reader.word();
    From.StackPosition = Reader.byte();
    To.x = Reader.word(), To.y = Reader.word(), To.z = Reader.byte();
    const int Count = Reader.byte();
    // Only moves onto the body or into an open container are played; the place must be free before anything is taken.
    if (To.x != NOT_ON_MAP) return;
    // put's conditions are tested here beforehand, because take has already changed the contents
    // and queued its reply when put runs. This is also why put's result can be ignored below.
    if (To.y < CONTAINER_POSITION && (To.y < 1 || To.y > BODY_SLOTS || Worn[To.y - 1].Type != 0)) return;
    if (To.y >= CONTAINER_POSITION && openContents(To.y - CONTAINER_POSITION) == nullptr) return;
    TDemoObject Object;
    if (!take(Map, From, Type, Count, Object, Replies)) return;
    put(To, Object, Replies);
    Replies.push_back(belongingsList());
}

void TBelongings::trade(TDemoMap& Map, TMessageReader& Reader, std::vector<TBytes>& Replies) {
    TPlace From;
    From.x = Reader.word(), From.y = Reader.word(), From.z = Reader.byte();
    const int Type = Reader.word();
    From.StackPosition = Reader.byte();
    const std::uint32_t Partner = Reader.quad();
    if (Partner != DEMO_BOB_ID || Trading) return;
    TDemoObject Object;
    if (From.x == NOT_ON_MAP && From.y >= 1 && From.y <= BODY_SLOTS && Worn[From.y - 1].Type == Type) {
        Object = Worn[From.y - 1];
    } else if (From.x == NOT_ON_MAP && From.y >= CONTAINER_POSITION) {
        std::vector<TDemoObject>* Contents = openContents(From.y - CONTAINER_POSITION);
        if (Contents == nullptr || From.z >= static_cast<int>(Contents->size()) || (*Contents)[From.z].Type != Type)
            return;
        Object = (*Contents)[From.z];
    } else {
        return;  // Bob only takes what the player carries
    }
    // The object stays where it is for now; only its place and a copy are remembered, and
    // acceptTrade fetches it from there.
    Trading = true;
    Traded = From;
    TradedObject = Object;
    const TDemoCreature* Player = Map.creature(DEMO_PLAYER_ID);
    Replies.push_back(Offer(SOWNOFFER, Player->Name, {Object}));
    Replies.push_back(Offer(SCOUNTEROFFER, "Bob", BOB_OFFER));
}

// Bob has accepted at once; the player's acceptance ends the trade and the objects change hands.
void TBelongings::acceptTrade(TDemoMap& Map, std::vector<TBytes>& Replies) {
    if (!Trading) return;
    Trading = false;
    TMessageWriter Close;
    Close.byte(SCLOSETRADE);
    Replies.push_back(Close.result());
    TDemoObject Given;
    // Count 0 takes the whole stack. take compares the type again, so if the object has gone and
    // another type lies there, the trade ends with nothing exchanged. Given is dropped, as Bob
    // keeps it.
    if (!take(Map, Traded, TradedObject.Type, 0, Given, Replies)) return;
    // Window ids come from a byte and are never negative, so -1 can mean that no window shows the
    // backpack. With several, the highest id wins, as the map runs in ascending order.
    int OpenBackpack = -1;
    for (const auto& [ContainerID, View] : OpenContainers)
        if (View.Contents == &Backpack) OpenBackpack = ContainerID;
    for (const TDemoObject& Object : BOB_OFFER) {
        TPlace Into;
        Into.x = NOT_ON_MAP;
        Into.y = CONTAINER_POSITION + OpenBackpack;
        // The id test comes first, so a place made from -1 is never used. Each object goes to the
        // front, so the sword ends up before the coins.
        if (OpenBackpack < 0 || !put(Into, Object, Replies)) Backpack.insert(Backpack.begin(), Object);
    }
    Replies.push_back(belongingsList());
}

// Moves nothing, since the offered object never left its place while the trade was open.
void TBelongings::closeTrade(std::vector<TBytes>& Replies) {
    if (!Trading) return;
    Trading = false;
    TMessageWriter Close;
    Close.byte(SCLOSETRADE);
    Replies.push_back(Close.result());
}

void TBelongings::outfits(const TDemoCreature& Player, std::vector<TBytes>& Replies) const {
    TMessageWriter Writer;
    Writer.byte(SOUTFIT).word(Player.Outfit);
    for (int Colour : Player.Colours) Writer.byte(Colour);
    Writer.byte(Player.Addons).word(0);
    // The 2 counts the outfits that follow, each a type, a name and one byte; the Wanderer's byte
    // is on the next line. Another entry needs a higher count.
    Writer.byte(2).word(DEMO_OUTFIT_CITIZEN).string("Citizen").byte(3).word(DEMO_OUTFIT_WANDERER).string("Wanderer");
    Writer.byte(1);
    Writer.byte(0);  // no mounts
    Replies.push_back(Writer.result());
}

void TBelongings::questLog(std::vector<TBytes>& Replies) const {
    TMessageWriter Writer;
    Writer.byte(SQUESTLOG).word(static_cast<int>(std::size(QUESTS)));
    for (const TQuest& Quest : QUESTS) Writer.word(Quest.ID).string(Quest.Name).byte(Quest.Completed ? 1 : 0);
    Replies.push_back(Writer.result());
}

// Collects the missions first because their number is written before them. Quest 1 yields two; an
// unknown quest id still gets an answer, with a count of 0.
void TBelongings::questLine(int QuestID, std::vector<TBytes>& Replies) const {
    std::vector<const TMission*> Missions;
    for (const TMission& Mission : MISSIONS)
        if (Mission.QuestID == QuestID) Missions.push_back(&Mission);
    TMessageWriter Writer;
    Writer.byte(SQUESTLINE).word(QuestID).byte(static_cast<int>(Missions.size()));
    for (const TMission* Mission : Missions) Writer.string(Mission->Name).string(Mission->Description);
    Replies.push_back(Writer.result());
}
