// The lists a server or a configuration file fills, at the sizes a real server reaches, each beside the same work
// done plainly on standard containers, both timed in every iteration of the same run: "ours_ms" and "baseline_ms"
// per operation, "ratio" = ours / baseline. Five repetitions, with their median, minimum and maximum.
// - a market browse answer of 20,000 offers in full 64 KB frames, read through the frame layer and the handler,
//   and the same answer again over the listed offers; the baseline reads the same frames into a vector indexed by
//   offer id, so ours - baseline is the market's own cost;
// - an NPC offer of 65,535 wares shown in the ware list, and a goods message of 500 goods over it, buying and
//   selling; the baseline matches, sorts and formats the same lines into vectors;
// - a quest log of 13,000 quests, and one of 8,190 quests every other of which has id 0 (a record that the next one
//   takes the place of); the baseline sorts the same records in a vector;
// - a VIP list of 10,000 entries as the server sends it at login, one message each, and 10,000 status changes over
//   it; the baseline reads the same frames into a vector indexed by id and sorts it once at the end;
// - a configuration holding 100,000 white names read; the baseline reads the quoted names into a hash map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/quest_log.h"
#include "chat/buddy_list.h"
#include "chat/ignore_list.h"
#include "chat/market_state.h"
#include "foundation/buffer.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "foundation/xtea.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "gui/listbox.h"
#include "gui/skin.h"
#include "bench/paired_run.h"
#include "net/buddy_handlers.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/market_handlers.h"
#include "net/message_types.h"
#include "panels/npc_trade_wares_window.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// The long server lists are timed in milliseconds.
template <typename TOurs, typename TBaseline>
void RunListPair(benchmark::State& State, TOurs&& Ours, TBaseline&& Baseline) {
    RunPair(State, Ours, Baseline, TPairUnit::MILLISECONDS);
}

void Register(const char* Name, void (*Function)(benchmark::State&)) {
    RegisterPair(Name, Function, TPairUnit::MILLISECONDS);
}

// A fixed sequence of pseudo-random numbers, the same in every run.
struct TSequence {
    std::uint32_t State = 12345;
    std::uint32_t next() {
        State = State * 1103515245u + 12345u;
        return State >> 8;
    }
};

// ---- market browse ----
constexpr std::uint8_t KEY[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
constexpr int BROWSED_TYPE = 3031;
constexpr int MARKET_OFFERS = 20000;
constexpr int OFFERS_PER_FRAME = 2600;  // 24 bytes each: a frame of about 62 KB
constexpr const char* OFFERING_CHARACTER = "Brina Vale";

void PutLittleEndian(std::vector<std::uint8_t>& Bytes, std::uint32_t Value, int Count) {
    for (int Byte = 0; Byte < Count; ++Byte) Bytes.push_back(static_cast<std::uint8_t>(Value >> (8 * Byte)));
}

// One enciphered frame around one message.
std::vector<std::uint8_t> Frame(const std::vector<std::uint8_t>& Payload) {
    TXTEASymmetricKey Cipher;
    Cipher.setKey(KEY);
    int Enciphered = 2 + static_cast<int>(Payload.size());
    while (Enciphered % XTEA_BLOCK_SIZE != 0) ++Enciphered;
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(6 + Enciphered), 0);
    Bytes[0] = static_cast<std::uint8_t>(Enciphered + 4);
    Bytes[1] = static_cast<std::uint8_t>((Enciphered + 4) >> 8);
    Bytes[6] = static_cast<std::uint8_t>(Payload.size());
    Bytes[7] = static_cast<std::uint8_t>(Payload.size() >> 8);
    std::copy(Payload.begin(), Payload.end(), Bytes.begin() + 8);
    for (std::size_t Offset = 6; Offset < Bytes.size(); Offset += XTEA_BLOCK_SIZE)
        XTEAEncryptBlock(Bytes.data() + Offset, Cipher);
    const std::uint32_t Checksum = Adler32(Bytes.data() + 6, static_cast<std::uint32_t>(Enciphered));
    for (int Byte = 0; Byte < 4; ++Byte) Bytes[2 + Byte] = static_cast<std::uint8_t>(Checksum >> (8 * Byte));
    return Bytes;
}

// The browse answer for one item in as many frames as it needs, half buy and half sell offers in each.
std::vector<std::vector<std::uint8_t>> BrowseFrames() {
    std::vector<std::vector<std::uint8_t>> Frames;
    TSequence Random;
    for (int First = 0; First < MARKET_OFFERS; First += OFFERS_PER_FRAME) {
        const int Count = std::min(OFFERS_PER_FRAME, MARKET_OFFERS - First);
        std::vector<std::uint8_t> Message{SMARKETBROWSE};
        PutLittleEndian(Message, BROWSED_TYPE, 2);
        for (const int Side : {0, 1}) {
            const int SideCount = Side == 0 ? Count / 2 : Count - Count / 2;
            PutLittleEndian(Message, static_cast<std::uint32_t>(SideCount), 4);
            for (int Offer = 0; Offer < SideCount; ++Offer) {
                PutLittleEndian(Message, 1800000000u + Random.next() % 2000000u, 4);
                PutLittleEndian(Message, static_cast<std::uint32_t>(First + Side * Count + Offer), 2);
                PutLittleEndian(Message, 1 + Random.next() % 100u, 2);
                PutLittleEndian(Message, 100 + Random.next() % 5000u, 4);
                PutLittleEndian(Message, static_cast<std::uint32_t>(std::strlen(OFFERING_CHARACTER)), 2);
                Message.insert(Message.end(), OFFERING_CHARACTER, OFFERING_CHARACTER + std::strlen(OFFERING_CHARACTER));
            }
        }
        Frames.push_back(Frame(Message));
    }
    return Frames;
}

// Hands each frame to the frame layer as the socket would and calls Handle for each message in it.
template <typename THandle>
void ReceiveFrames(const std::vector<std::vector<std::uint8_t>>& Frames, THandle Handle) {
    for (const std::vector<std::uint8_t>& Bytes : Frames) {
        ResetReceiveBuffer();
        std::memcpy(ReceiveBufferEnd(), Bytes.data(), Bytes.size());
        if (!AddReceivedBytes(static_cast<int>(Bytes.size()))) continue;
        for (int Type = GetCommandType(); Type != -1; Type = GetCommandType()) Handle();
    }
}

// What the browse window does once per frame after an answer: count and read every line.
std::size_t ReadMarketLists() {
    std::size_t Read = 0;
    for (const bool Buy : {true, false})
        for (int Index = 0; Index < GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, Buy); ++Index)
            Read += GetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, Index)->Amount;
    return Read;
}

// The plain way: every offer read from the same frames into a vector, found again through a hash map by id.
struct TPlainOffer {
    std::uint32_t Timestamp = 0;
    std::uint16_t Counter = 0;
    std::uint16_t Amount = 0;
    std::uint32_t Price = 0;
    char Name[30] = "";
};
struct TPlainMarket {
    std::vector<TPlainOffer> Offers[2];
    std::unordered_map<std::uint64_t, std::size_t> ByID[2];

    void clear() {
        for (int Side = 0; Side < 2; ++Side) {
            Offers[Side].clear();
            ByID[Side].clear();
        }
    }
    void receive() {
        GetWord();
        for (int Side = 0; Side < 2; ++Side) {
            const std::uint32_t Count = GetDWord();
            for (std::uint32_t Index = 0; Index < Count; ++Index) {
                TPlainOffer Offer;
                Offer.Timestamp = GetDWord();
                Offer.Counter = GetWord();
                Offer.Amount = GetWord();
                Offer.Price = GetDWord();
                GetString(Offer.Name, sizeof(Offer.Name));
                const std::uint64_t Key = (std::uint64_t{Offer.Timestamp} << 16) | Offer.Counter;
                const auto [Entry, Added] = ByID[Side].emplace(Key, Offers[Side].size());
                if (Added)
                    Offers[Side].push_back(Offer);
                else
                    Offers[Side][Entry->second] = Offer;
            }
        }
    }
};

void StartFrames() {
    SetSymmetricKey(KEY);
    SetConnectionState(GAME_RUNNING);
}

void MarketBrowse(benchmark::State& State, bool Again) {
    // The market takes browse offers only for an item the object types know.
    static const bool TypesLoaded = (LoadObjectTypes((std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat").c_str()), true);
    if (!TypesLoaded || !IsObjectType(BROWSED_TYPE)) {
        State.SkipWithError("the browsed item is no object type of the demo data");
        return;
    }
    const std::vector<std::vector<std::uint8_t>> Frames = BrowseFrames();
    StartFrames();
    TPlainMarket Plain;
    ExitMarket();
    if (Again) {
        ReceiveFrames(Frames, ReceiveMarketBrowse);
        ReceiveFrames(Frames, [&] { Plain.receive(); });
    }
    std::size_t Read = 0;
    RunListPair(
        State,
        [&] {
            if (!Again) ClearAllMarketOffers();
            ReceiveFrames(Frames, ReceiveMarketBrowse);
            Read += ReadMarketLists();
        },
        [&] {
            if (!Again) Plain.clear();
            ReceiveFrames(Frames, [&] { Plain.receive(); });
            Read += Plain.Offers[0].size() + Plain.Offers[1].size();
        });
    benchmark::DoNotOptimize(Read);
    State.counters["offers"] = GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, true) +
                               GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
    if (State.counters["offers"] != MARKET_OFFERS) State.SkipWithError("offers lost");
    ExitMarket();
    SetConnectionState(OFFLINE);
}
void MarketBrowse20000Offers(benchmark::State& State) { MarketBrowse(State, false); }
void MarketBrowseSameAnswerAgain(benchmark::State& State) { MarketBrowse(State, true); }

// ---- NPC trade ----
constexpr int NPC_WARES = 65535;
constexpr int PLAYER_GOODS = 500;
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";

std::vector<TNPCTradeWare> MakeWares() {
    std::vector<TNPCTradeWare> Wares(NPC_WARES);
    TSequence Random;
    for (int Index = 0; Index < NPC_WARES; ++Index) {
        TNPCTradeWare& Ware = Wares[static_cast<std::size_t>(Index)];
        Ware.ObjectType = 100 + Index;
        std::snprintf(Ware.Name, sizeof(Ware.Name), "%c%c ware %d", 'a' + Random.next() % 26, 'a' + Random.next() % 26,
                      Index);
        Ware.Weight = Random.next() % 5000;
        Ware.BuyPrice = Random.next() % 3 == 0 ? 0 : 1 + Random.next() % 10000;
        Ware.SellPrice = Random.next() % 3 == 0 ? 0 : 1 + Random.next() % 5000;
    }
    return Wares;
}

TNPCTradeWare* CopyWares(const std::vector<TNPCTradeWare>& Wares) {
    auto* Array = new TNPCTradeWare[Wares.size()];
    std::copy(Wares.begin(), Wares.end(), Array);
    return Array;
}

// Two goods messages that the benchmark takes in turn, so that every message changes the owned amounts.
std::vector<TNPCTradeGood> MakeGoods(int Round) {
    std::vector<TNPCTradeGood> Goods(PLAYER_GOODS);
    TSequence Random{static_cast<std::uint32_t>(Round + 7)};
    for (TNPCTradeGood& Good : Goods) {
        Good.ObjectType = 100 + static_cast<int>(Random.next() % NPC_WARES);
        Good.Amount = 1 + static_cast<int>(Random.next() % 255);
    }
    return Goods;
}

TNPCTradeGood* CopyGoods(const std::vector<TNPCTradeGood>& Goods) {
    auto* Array = new TNPCTradeGood[Goods.size()];
    std::copy(Goods.begin(), Goods.end(), Array);
    return Array;
}

// The plain way: the lines matched, sorted by name and formatted into vectors, every line every time.
struct TPlainWareList {
    std::vector<TNPCTradeWare> Wares;
    std::vector<std::string> Lines;
    std::vector<bool> Grey;

    void show(bool BuyMode, std::uint64_t Money) {
        std::sort(Wares.begin(), Wares.end(),
                  [](const TNPCTradeWare& a, const TNPCTradeWare& b) { return CompareNoCase(a.Name, b.Name, -1) < 0; });
        Lines.clear();
        Grey.clear();
        for (const TNPCTradeWare& Ware : Wares) {
            const std::uint32_t Price = BuyMode ? Ware.BuyPrice : Ware.SellPrice;
            if (Price == 0) continue;
            char Text[55];
            std::snprintf(Text, sizeof(Text), "%s: %u gold, %u.%02u oz", Ware.Name, Price, Ware.Weight / 100,
                          Ware.Weight % 100);
            Lines.emplace_back(Text);
            Grey.push_back(BuyMode ? Money < Price : Ware.Amount == 0);
        }
    }
    void setGoods(const std::vector<TNPCTradeGood>& Goods, bool BuyMode, std::uint64_t Money) {
        std::unordered_map<int, int> Owned;
        for (const TNPCTradeGood& Good : Goods) Owned.emplace(Good.ObjectType, Good.Amount);
        for (TNPCTradeWare& Ware : Wares) {
            const auto Found = Owned.find(Ware.ObjectType);
            Ware.Amount = Found != Owned.end() ? Found->second : 0;
        }
        show(BuyMode, Money);
    }
};

void StartInterface() {
    static bool Started = false;
    if (Started) return;
    LoadPictureFile((DATA_FOLDER + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitSkins();
    InitFonts();
    SetDefaultPreferences();
    SetPlayerFreeCapacity(1000000);
    Started = true;
}

void NPCTradeWares(benchmark::State& State) {
    StartInterface();
    const std::vector<TNPCTradeWare> Wares = MakeWares();
    CNPCTradeWaresWindow Window(CGUIEventTarget{});
    Window.setSize(190, 400);
    TPlainWareList Plain;
    RunListPair(
        State, [&] { Window.setWares(true, NPC_WARES, CopyWares(Wares)); },
        [&] {
            Plain.Wares = Wares;
            Plain.show(true, 0);
        });
    State.counters["lines"] = Window.getListbox()->getNumberOfLines();
}

void NPCTradeGoods(benchmark::State& State, bool BuyMode) {
    StartInterface();
    const std::vector<TNPCTradeWare> Wares = MakeWares();
    const std::vector<TNPCTradeGood> Goods[2] = {MakeGoods(0), MakeGoods(1)};
    constexpr std::uint64_t MONEY = 5000;
    CNPCTradeWaresWindow Window(CGUIEventTarget{});
    Window.setSize(190, 400);
    Window.setWares(BuyMode, NPC_WARES, CopyWares(Wares));
    TPlainWareList Plain;
    Plain.Wares = Wares;
    int Round = 0, PlainRound = 0;
    RunListPair(
        State,
        [&] {
            const std::vector<TNPCTradeGood>& Message = Goods[Round++ % 2];
            Window.setPlayerGoods(MONEY, PLAYER_GOODS, CopyGoods(Message));
        },
        [&] { Plain.setGoods(Goods[PlainRound++ % 2], BuyMode, MONEY); });
    State.counters["lines"] = Window.getListbox()->getNumberOfLines();
}
void NPCTradeGoodsBuying(benchmark::State& State) { NPCTradeGoods(State, true); }
void NPCTradeGoodsSelling(benchmark::State& State) { NPCTradeGoods(State, false); }

// ---- quest log ----
constexpr int QUESTS = 13000;
constexpr int QUESTS_HALF_ID_ZERO = 8190;

std::vector<std::string> QuestNames() {
    std::vector<std::string> Names;
    TSequence Random;
    for (int Quest = 0; Quest < QUESTS; ++Quest) {
        char Name[50];
        std::snprintf(Name, sizeof(Name), "%c%c%c quest of the %s %d", 'A' + Random.next() % 26,
                      'a' + Random.next() % 26, 'a' + Random.next() % 26, Quest % 2 == 0 ? "north" : "south", Quest);
        Names.emplace_back(Name);
    }
    return Names;
}

struct TPlainQuest {
    std::uint32_t ID;
    std::string Name;
    bool Completed;
};

// Quests of id 0 every IDZeroEvery quests (0: none).
void QuestLog(benchmark::State& State, int Quests, int IDZeroEvery) {
    const std::vector<std::string> Names = QuestNames();
    const auto ID = [IDZeroEvery](int Quest) {
        return IDZeroEvery != 0 && Quest % IDZeroEvery == IDZeroEvery - 1 ? 0u : static_cast<std::uint32_t>(Quest + 1);
    };
    std::vector<TPlainQuest> Plain;
    std::size_t Read = 0;
    RunListPair(
        State,
        [&] {
            ClearQuestLines();
            for (int Quest = 0; Quest < Quests; ++Quest)
                AddQuestLine(ID(Quest), Names[static_cast<std::size_t>(Quest)].c_str(), Quest % 3 == 0);
            Read += static_cast<std::size_t>(GetNumberOfQuestLines()) + GetQuestLine(0).size();
        },
        [&] {
            Plain.clear();
            for (int Quest = 0; Quest < Quests; ++Quest)
                Plain.push_back({ID(Quest), Names[static_cast<std::size_t>(Quest)], Quest % 3 == 0});
            std::stable_sort(Plain.begin(), Plain.end(), [](const TPlainQuest& a, const TPlainQuest& b) {
                return CompareNoCase(a.Name.c_str(), b.Name.c_str(), -1) < 0;
            });
            Read += Plain.size() + Plain.front().Name.size();
        });
    benchmark::DoNotOptimize(Read);
    State.counters["quests"] = GetNumberOfQuestLines();
    ClearQuestLines();
}
void QuestLog13000(benchmark::State& State) { QuestLog(State, QUESTS, 0); }
void QuestLog8190HalfIDZero(benchmark::State& State) { QuestLog(State, QUESTS_HALF_ID_ZERO, 2); }

// ---- VIP list ----
constexpr int BUDDIES = 10000;
constexpr int BUDDY_NAME_LENGTH = 30;  // with the terminator
constexpr int BUDDY_ICONS = 11;
constexpr std::uint32_t HIGHEST_BUDDY_ICON = 255;
constexpr std::uint32_t FIRST_BUDDY_ID = 0x40000000;
constexpr std::size_t BUDDY_FRAME_PAYLOAD = 60000;

void PutString(std::vector<std::uint8_t>& Bytes, const std::string& Text) {
    PutLittleEndian(Bytes, static_cast<std::uint32_t>(Text.size()), 2);
    Bytes.insert(Bytes.end(), Text.begin(), Text.end());
}

// Messages packed into frames of about 60 KB, as a server fills them.
std::vector<std::vector<std::uint8_t>> PackFrames(const std::vector<std::vector<std::uint8_t>>& Messages) {
    std::vector<std::vector<std::uint8_t>> Frames;
    std::vector<std::uint8_t> Payload;
    for (const std::vector<std::uint8_t>& Message : Messages) {
        if (Payload.size() + Message.size() > BUDDY_FRAME_PAYLOAD) {
            Frames.push_back(Frame(Payload));
            Payload.clear();
        }
        Payload.insert(Payload.end(), Message.begin(), Message.end());
    }
    if (!Payload.empty()) Frames.push_back(Frame(Payload));
    return Frames;
}

struct TPlainBuddy {
    std::uint32_t CharacterID = 0;
    std::string Name;
    std::string Description;
    int Icon = 0;
    bool Notify = false;
    int State = BUDDYSTATE_OFFLINE;
};

// One entry message per buddy, a third of them online; names repeat now and then, so that icons decide ties.
std::vector<std::vector<std::uint8_t>> BuddyDataFrames() {
    std::vector<std::vector<std::uint8_t>> Messages;
    TSequence Random;
    for (int Buddy = 0; Buddy < BUDDIES; ++Buddy) {
        std::vector<std::uint8_t> Message{SBUDDYDATA};
        PutLittleEndian(Message, FIRST_BUDDY_ID + static_cast<std::uint32_t>(Buddy), 4);
        char Name[BUDDY_NAME_LENGTH];
        std::snprintf(Name, sizeof(Name), "%c%c%c Vale %u", 'A' + Random.next() % 26, 'a' + Random.next() % 26,
                      'a' + Random.next() % 26, Random.next() % 40);
        PutString(Message, Name);
        PutString(Message, Random.next() % 2 == 0 ? "" : "met at the ferry");
        PutLittleEndian(Message, Random.next() % BUDDY_ICONS, 4);
        Message.push_back(0);
        Message.push_back(Random.next() % 3 == 0 ? BUDDYSTATE_ONLINE : BUDDYSTATE_OFFLINE);
        Messages.push_back(Message);
    }
    return PackFrames(Messages);
}

// Status changes of random buddies: online, offline and pending.
std::vector<std::vector<std::uint8_t>> BuddyStatusFrames() {
    std::vector<std::vector<std::uint8_t>> Messages;
    TSequence Random{777};
    for (int Change = 0; Change < BUDDIES; ++Change) {
        std::vector<std::uint8_t> Message{SBUDDYSTATUSCHANGE};
        PutLittleEndian(Message, FIRST_BUDDY_ID + Random.next() % BUDDIES, 4);
        Message.push_back(static_cast<std::uint8_t>(Random.next() % 3));
        Messages.push_back(Message);
    }
    return PackFrames(Messages);
}

// What the game step does with the names the entry messages post: they go on the talk filter's VIP list.
void WorkOffBuddyNames() {
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        CMessageQueue::TMessageData Message = Queue.pop();
        if (Message.Type == BUDDY_NAME_ADDED) AddToVIPList(Message.Data1.pointer<char>());
        Message.freeData();
    }
}

// What the VIP panel reads when it draws: every shown entry.
std::size_t ReadShownBuddies() {
    std::size_t Read = 0;
    TBuddyManager& List = GetBuddyList();
    for (auto Entry = List.begin(), End = List.getShownEnd(); Entry != End; ++Entry) Read += Entry->getIcon();
    return Read + static_cast<std::size_t>(List.getNumberOfShownBuddies());
}

// The plain way: entries in a vector found by id through a hash map, the names in a hash set, and one stable sort
// of the shown order (online first, then by name, then by icon) when the last message is read.
struct TPlainBuddies {
    std::vector<TPlainBuddy> Buddies;
    std::unordered_map<std::uint32_t, std::size_t> ByID;
    std::unordered_set<std::string> Names;
    std::vector<std::size_t> Shown;

    void clear() {
        Buddies.clear();
        ByID.clear();
        Names.clear();
    }
    TPlainBuddy& entry(std::uint32_t CharacterID) {
        const auto [Found, Added] = ByID.emplace(CharacterID, Buddies.size());
        if (Added) {
            Buddies.emplace_back();
            Buddies.back().CharacterID = CharacterID;
        }
        return Buddies[Found->second];
    }
    void receiveData() {
        const std::uint32_t CharacterID = GetDWord();
        char Name[BUDDY_NAME_LENGTH], Description[TBuddyData::MAX_DESCRIPTION_LENGTH];
        GetString(Name, sizeof(Name));
        GetString(Description, sizeof(Description));
        const int Icon = static_cast<int>(std::min(GetDWord(), HIGHEST_BUDDY_ICON));
        const bool Notify = GetByte() != 0;
        const int State = GetByte();
        TPlainBuddy& Buddy = entry(CharacterID);
        Buddy.Name = Name;
        Buddy.Description = Description;
        Buddy.Icon = Icon;
        Buddy.Notify = Notify;
        Buddy.State = State;
        Names.emplace(Name);
    }
    void receiveStatus() {
        const std::uint32_t CharacterID = GetDWord();
        const int State = GetByte();
        const auto Found = ByID.find(CharacterID);
        if (Found != ByID.end()) Buddies[Found->second].State = State;
    }
    std::size_t sort() {
        Shown.resize(Buddies.size());
        for (std::size_t Index = 0; Index < Shown.size(); ++Index) Shown[Index] = Index;
        std::stable_sort(Shown.begin(), Shown.end(), [this](std::size_t a, std::size_t b) {
            const TPlainBuddy &A = Buddies[a], &B = Buddies[b];
            const bool OnlineA = A.State == BUDDYSTATE_ONLINE, OnlineB = B.State == BUDDYSTATE_ONLINE;
            if (OnlineA != OnlineB) return OnlineA;
            if (const int Order = std::strcmp(A.Name.c_str(), B.Name.c_str()); Order != 0) return Order < 0;
            return A.Icon < B.Icon;
        });
        std::size_t Read = Shown.size();
        for (const std::size_t Index : Shown) Read += static_cast<std::size_t>(Buddies[Index].Icon);
        return Read;
    }
};

void ClearBuddies() {
    TBuddyManager& List = GetBuddyList();
    List.clear();
    ClearVIPList();
}

void VIPList(benchmark::State& State, bool StatusChanges) {
    const std::vector<std::vector<std::uint8_t>> DataFrames = BuddyDataFrames();
    const std::vector<std::vector<std::uint8_t>> StatusFrames = BuddyStatusFrames();
    StartFrames();
    ClearBuddies();
    TPlainBuddies Plain;
    if (StatusChanges) {
        ReceiveFrames(DataFrames, ReceiveBuddyData);
        WorkOffBuddyNames();
        ReceiveFrames(DataFrames, [&] { Plain.receiveData(); });
    }
    std::size_t Read = 0;
    RunListPair(
        State,
        [&] {
            if (StatusChanges) {
                ReceiveFrames(StatusFrames, ReceiveBuddyStatusChange);
            } else {
                ClearBuddies();
                ReceiveFrames(DataFrames, ReceiveBuddyData);
                WorkOffBuddyNames();
            }
            Read += ReadShownBuddies();
        },
        [&] {
            if (StatusChanges) {
                ReceiveFrames(StatusFrames, [&] { Plain.receiveStatus(); });
            } else {
                Plain.clear();
                ReceiveFrames(DataFrames, [&] { Plain.receiveData(); });
            }
            Read += Plain.sort();
        });
    benchmark::DoNotOptimize(Read);
    State.counters["entries"] = GetBuddyList().getNumberOfShownBuddies();
    if (State.counters["entries"] != BUDDIES) State.SkipWithError("entries lost");
    ClearBuddies();
    SetConnectionState(OFFLINE);
}
void VIPList10000Entries(benchmark::State& State) { VIPList(State, false); }
void VIPList10000StatusChanges(benchmark::State& State) { VIPList(State, true); }

// ---- white names in the configuration ----
constexpr int WHITE_NAMES = 100000;

// A user folder of its own for the configuration file, removed at the end.
struct TTemporaryFolderForBench {
    TTemporaryFolderForBench() {
        char Template[] = "/tmp/olvek-bench-XXXXXX";
        if (mkdtemp(Template) != nullptr) Path = Template;
    }
    ~TTemporaryFolderForBench() {
        if (!Path.empty()) std::filesystem::remove_all(Path);
    }
    std::string Path;
};

void WhiteNames100000(benchmark::State& State) {
    TTemporaryFolderForBench Folder;
    InitPaths(Folder.Path);
    const std::string File = Folder.Path + "/Olvek.cfg";
    {
        std::ofstream Out(File, std::ios::binary);
        Out << "White = {";
        for (int Name = 0; Name < WHITE_NAMES; ++Name) Out << (Name == 0 ? "\"" : ",\"") << "Player " << Name << '"';
        Out << "}\r\n";
    }
    RegisterIgnoreConfigSections();
    std::unordered_map<std::string, int> Plain;
    RunListPair(
        State,
        [&] {
            ClearWhiteList();
            int Version = 0;
            if (!ReadConfiguration(Version)) State.SkipWithError("configuration not read");
        },
        [&] {
            // Each quoted name, found again in lower case through a hash map.
            Plain.clear();
            std::ifstream In(File, std::ios::binary);
            const std::string Text((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
            for (std::size_t Quote = Text.find('"'); Quote != std::string::npos;) {
                const std::size_t End = Text.find('"', Quote + 1);
                std::string Key = Text.substr(Quote + 1, End - Quote - 1);
                for (char& Character : Key) Character = ToLower(Character);
                Plain.emplace(std::move(Key), static_cast<int>(Plain.size()));
                Quote = Text.find('"', End + 1);
            }
        });
    std::unique_ptr<char[]> Text(GetWhiteListText());
    State.counters["names"] = static_cast<double>(std::count(Text.get(), Text.get() + std::strlen(Text.get()), '\n'));
    State.counters["plain_names"] = static_cast<double>(Plain.size());
    ClearWhiteList();
    ClearConfigSections();
    SetDefaultPreferences();
}

const bool REGISTERED = [] {
    Register("MarketBrowse20000Offers", MarketBrowse20000Offers);
    Register("MarketBrowseSameAnswerAgain", MarketBrowseSameAnswerAgain);
    Register("NPCTradeWares65535", NPCTradeWares);
    Register("NPCTradeGoods500Buying", NPCTradeGoodsBuying);
    Register("NPCTradeGoods500Selling", NPCTradeGoodsSelling);
    Register("QuestLog13000", QuestLog13000);
    Register("QuestLog8190HalfIDZero", QuestLog8190HalfIDZero);
    Register("VIPList10000Entries", VIPList10000Entries);
    Register("VIPList10000StatusChanges", VIPList10000StatusChanges);
    Register("WhiteNames100000", WhiteNames100000);
    return true;
}();
}  // namespace
