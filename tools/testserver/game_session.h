// The test server's game side as a conversation: the challenge, the check of the game login, world entry with
// the map of the demo world, and the answers to pings, steps, turns, paths and talk. It only turns client messages
// into server messages; the connection carries them.
#pragma once
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"
#include "tools/testserver/dialog_answers.h"
#include "tools/testserver/market.h"
#include "tools/testserver/nightfall.h"
#include "tools/testserver/server_connection.h"
#include "tools/testserver/store_session.h"

// What the game login block carried, as the connection deciphered it.
struct TGameLoginFields {
    std::string SessionKey;
    std::string CharacterName;
    std::uint32_t Timestamp = 0;
    int RandomNumber = 0;
};

class TGameSession {
public:
    // Times are milliseconds of any steady clock.
    TGameSession(std::uint32_t Timestamp, int RandomNumber) : Timestamp(Timestamp), RandomNumber(RandomNumber) {}
    // A silent server answers nothing and moves nothing once the world is entered, as a dead one would.
    void setSilent(bool Value) { Silent = Value; }
    // The full map then names a floor below the deepest, which the client must refuse.
    void setBrokenMap(bool Value) { BrokenMap = Value; }
    // The next step is refused with a snap-back, walkable or not.
    void setSnapBack(bool Value) { SnapBackNext = Value; }
    // The world is entered at night instead of by day.
    void setNight(bool Value) { StartAtNight = Value; }
    void setZeroCoinStep(bool Value) { ZeroCoinStep = Value; }
    void setLongStoreTexts(bool Value) { Store.setLongTexts(Value); }
    void setPvPFramesAllowed(bool Value) { PvPFramesAllowed = Value; }
    void setBugReportsAllowed(bool Value) { BugReportsAllowed = Value; }
    // Tests that walk but do not test the pace: a ground-speed formula under which every step of the player takes
    // a beat or two. Login success sends it, and the server paces the player's steps by it.
    void setFastSteps(bool Value) { SpeedC = Value ? FAST_SPEED_C : NORMAL_SPEED_C; }
    // After world entry a well-formed message with a value the client must refuse or show soundly: "missile",
    // "outfit", "skull", "party", "say-nowhere", "sound-nowhere", "empty-dialog", "long-dialog", "short-dialog" or
    // "outfit-zero"
    // (HostileMessage).
    void setFault(const std::string& Name) { Fault = Name; }
    // Right after world entry, one of each chat message the client reads (chat_script.cpp).
    void setChatScript(bool Value) { ChatScript = Value; }
    // How long after world entry the first VIP logs in.
    void setBuddyLoginDelay(std::int64_t Milliseconds) { BuddyLoginDelay = Milliseconds; }
    void setBuddyAwayPeriod(std::int64_t Milliseconds) { BuddyAwayPeriod = Milliseconds; }
    // How long after world entry the store link arrives.
    void setStoreLinkDelay(std::int64_t Milliseconds) { StoreLinkDelay = Milliseconds; }
    // How long after world entry the tutorial hint arrives.
    void setTutorialHintDelay(std::int64_t Milliseconds) { TutorialHintDelay = Milliseconds; }
    // How long after world entry the unjustified points and the red skull arrive.
    void setUnjustDelay(std::int64_t Milliseconds) { UnjustDelay = Milliseconds; }
    // The store's image address that login success names (the store's image server, store_http.h).
    void setStoreImageUrl(const std::string& Url) { StoreImageUrl = Url; }
    const TNightfall& nightfall() const { return Nightfall; }

    // Message 31, sent without cipher right after the connection stands.
    TBytes challenge() const;
    // Login success and the pending state, or a login error; SessionKeyKnown tells whether the login side issued it.
    std::vector<TBytes> login(const TGameLoginFields& Login, bool SessionKeyKnown);
    // One client message (its type byte first).
    std::vector<TBytes> receive(const TBytes& Message, std::int64_t Now);
    // Due steps of the player's path and now and then a monster's step.
    std::vector<TBytes> tick(std::int64_t Now);
    // The client logged out, or sent what the server cannot take.
    bool ended() const { return Ended; }
    bool loggedIn() const { return LoggedIn; }
    const TDemoMap& map() const { return Map; }
    const TBelongings& belongings() const { return Belongings; }
    TDemoMap& map() { return Map; }
    const TDemoMarket& market() const { return Market; }
    const TDemoStore& store() const { return Store; }
    const TDialogAnswers& dialogs() const { return Dialogs; }

private:
    TBytes fullMap();
    void writeArea(TMessageWriter& Writer, int xmin, int ymin, int xmax, int ymax);
    void writeField(TMessageWriter& Writer, int x, int y, int z, int& Pending);
    void writeCreature(TMessageWriter& Writer, const TDemoCreature& Creature);
    // The player's talk answered by the demo's world (talk_echo.cpp).
    // The mode and text of the talk it read and answered (talk_echo.cpp).
    struct TTalk {
        int Mode = 0;
        std::string Text;
    };
    TTalk answerTalk(TMessageReader& Reader, std::vector<TBytes>& Replies);
    // What a look at a field's object or creature sees, as an information message; empty when nothing is there.
    TBytes look(const TBytes& Message) const;
    void enterWorld(std::vector<TBytes>& Replies);
    void step(int dx, int dy, std::vector<TBytes>& Replies);
    void turn(int Direction, std::vector<TBytes>& Replies);  // 0 north, 1 east, 2 south, 3 west
    void moveMonster(std::vector<TBytes>& Replies);
    bool inView(int x, int y, int z) const;
    int creatureStackPosition(int x, int y, int z) const;
    int stepDuration(int x, int y, int z) const;
    TDemoCreature& player();

    // The NPC speaks now and then while the player can see it (guide_talk.cpp).
    void guideTalk(std::int64_t Now, std::vector<TBytes>& Replies);
    void chatScript(std::vector<TBytes>& Replies);
    // The first monster in view makes a sound or says something, by turns, every quarter of a minute after world
    // entry.
    void passerByTalk(std::int64_t Now, std::vector<TBytes>& Replies);
    // Chat channels (channel_talk.cpp): a join is answered with the channel's open message and a line in it, a
    // leave is logged; now and then a line arrives in every joined channel.
    void joinChannel(int ChannelID, std::vector<TBytes>& Replies);
    void leaveChannel(int ChannelID);
    void channelTalk(std::int64_t Now, std::vector<TBytes>& Replies);
    // The player's own data and VIP list (player_data.cpp): sent at world entry, changed points and skills after
    // the word that trains, and one VIP's login a while after world entry.
    void playerData(std::vector<TBytes>& Replies);
    void train(std::vector<TBytes>& Replies);
    void buddyLogin(std::int64_t Now, std::vector<TBytes>& Replies);
    // The VIP online at world entry goes offline, and comes back a period later, and so on.
    void buddyAway(std::int64_t Now, std::vector<TBytes>& Replies);
    // The side panels' live values (panel_feed.cpp): skills and experience change now and then; unjustified
    // points, open PvP situations and a red skull arrive a while after world entry.
    void panelFeed(std::int64_t Now, std::vector<TBytes>& Replies);
    // The fixed column (fixed_column_feed.cpp): fight settings at world entry, a store link a while after it.
    void fixedColumnEntry(std::vector<TBytes>& Replies);
    void fixedColumnFeed(std::int64_t Now, std::vector<TBytes>& Replies);
    std::int64_t StoreLinkDelay = 60000;
    std::int64_t StoreLinkTime = -1;  // -1: before the first tick in the world
    bool StoreLinkSent = false;
    // One tutorial hint a while after world entry.
    void tutorialHintFeed(std::int64_t Now, std::vector<TBytes>& Replies);
    std::int64_t TutorialHintDelay = 120000;
    std::int64_t TutorialHintTime = -1;  // -1: before the first tick in the world
    bool TutorialHintSent = false;
    std::int64_t NextSkillsTime = -1;  // -1: before the first tick in the world
    std::int64_t UnjustTime = -1;      // -1: sent, or before the first tick in the world
    std::int64_t UnjustDelay = 8000;
    int SkillsRound = 0;
    bool UnjustSent = false;
    // The conditions and blessings change now and then (condition_feed.cpp).
    void conditionFeed(std::int64_t Now, std::vector<TBytes>& Replies);
    std::int64_t NextConditionTime = -1;  // -1: before the first tick in the world
    int ConditionRound = 0;
    std::int64_t BuddyLoginDelay = 60000;
    std::int64_t BuddyLoginTime = -1;  // -1: none to come
    std::int64_t BuddyAwayPeriod = 45000;
    std::int64_t BuddyAwayTime = -1;  // the next change of the away VIP; -1: before world entry
    bool BuddyAway = false;
    std::set<int> JoinedChannels;
    std::int64_t NextChannelTalkTime = 0;
    int ChannelTalkLine = 0;
    std::int64_t NextGuideTalkTime = 0;
    std::int64_t NextPasserByTime = 0;
    int PasserByTurn = 0;
    int GuideLine = 0;
    bool GuideAnswered = false;  // the player stands near the guide, who has answered

    std::uint32_t Timestamp;
    int RandomNumber;
    TDemoMap Map;
    std::set<std::uint32_t> KnownCreatures;
    std::deque<int> PathSteps;
    std::int64_t NextStepTime = 0;
    std::int64_t NextMonsterTime = 0;
    std::uint32_t Statements = 0;
    int MonsterTurn = 0;
    bool LoggedIn = false;
    bool InWorld = false;
    bool Ended = false;
    bool Silent = false;
    bool BrokenMap = false;
    bool SnapBackNext = false;
    bool StartAtNight = false;
    bool ZeroCoinStep = false;
    bool PvPFramesAllowed = true;
    bool BugReportsAllowed = true;
    // The constant term of the ground-speed formula, factor = A * ln(speed + B) + C.
    static constexpr double NORMAL_SPEED_C = -70.0, FAST_SPEED_C = 1930.0;
    double SpeedC = NORMAL_SPEED_C;
    std::string Fault;
    bool ChatScript = false;
    std::string StoreImageUrl = "http://127.0.0.1/store/";
    TNightfall Nightfall;
    TBelongings Belongings;  // what the player carries and trades (containers_trade.cpp)
    TDialogAnswers Dialogs;  // the book, the letter, the list, the outfit and the channels (dialog_answers.cpp)
    // Saying "market" enters it (market.cpp); the store answers its requests in every session (store_session.cpp).
    TDemoMarket Market;
    TDemoStore Store;
};

// The tutorial hint the demo sends a while after world entry: the welcome, which shows its dialog.
constexpr int DEMO_TUTORIAL_HINT = 1;

// The message a fault name stands for, aimed at the player's field and the first monster; empty for another name.
TBytes HostileMessage(const std::string& Name, int PlayerX, int PlayerY, int PlayerZ);
bool IsHostileMessageName(const std::string& Name);

// Step codes of the client's path messages as coordinate changes; false for any other code.
bool DecodeDemoStep(int Code, int& dx, int& dy);
