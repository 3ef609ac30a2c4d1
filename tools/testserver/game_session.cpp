/*
 * Plays one client's session: it checks the login against the challenge, turns client messages
 * into replies, and moves the world on as time passes. The order is challenge, login, then receive
 * and tick; tick does nothing until a CENTERWORLD message has brought the player into the world.
 * Time comes in as Now, and due times are kept as members. Map, holding fields and creatures, is
 * shared by movement, looks and map messages, while KnownCreatures remembers which creatures were
 * already sent in full. Areas of the map go through writeArea, writeField and writeCreature,
 * measured from the player's current place.
 */
#include "tools/testserver/game_session.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "net/message_types.h"
#include "tools/testserver/bob_talk.h"
#include "tools/testserver/client_message_log.h"
#include "tools/testserver/descriptions.h"
#include "tools/testserver/menu_answers.h"
#include "tools/testserver/player_data.h"
#include "tools/forge/data_set.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int MAP_WIDTH = 18, MAP_HEIGHT = 14, MAP_FLOORS = 8;
// The player's place in the window: 8 columns to the west and 9 to the east, 6 rows to the north
// and 7 to the south.
constexpr int CENTER_X = 8, CENTER_Y = 6;
constexpr int OBJECTS_PER_FIELD = 10;
constexpr int SKIP_LIMIT = 255;
// A word from here up closes a field; its low byte says how many empty fields follow, which is why
// a run stops at 255.
constexpr int FIELD_END = 0xFF00;
constexpr int NEW_CREATURE = 97, SHORT_CREATURE = 99;
constexpr int STEP_GRANULARITY = 50;
constexpr int COIN_STEP = 25;  // the store's coins move in this step
// The ground-speed formula sent with the login: factor = A * ln(speed + B) + C.
constexpr double SPEED_A = 50.0, SPEED_B = 0.0;
constexpr int MONSTER_STEP_MS = 2000;
constexpr int PASSER_BY_DELAY_MS = 15000;
constexpr int CHANNEL_TALK_DELAY_MS = 20000;
constexpr int TALK_SAY = 1;
constexpr int ANIMAL_SOUND = 36;  // the message mode of a creature's low sound

// Sends the number of places and then the scaled value, shifted so that negative values fit an
// unsigned quad: 50.0 with 3 places becomes 50000 + 2147483647 = 2147533647.
void WriteDouble(TMessageWriter& Writer, double Value, int Places) {
    Writer.byte(Places);
    Writer.quad(static_cast<std::uint32_t>(std::llround(Value * std::pow(10.0, Places)) + 2147483647ll));
}

void WritePosition(TMessageWriter& Writer, int x, int y, int z) { Writer.word(x).word(y).byte(z); }

// Grounds first, then the other items that lie in layers, the creatures, and the plain items: the order the
// client keeps, so that the stack position of a creature is the same on both sides.
int StackRank(int Type) {
    // DemoTypeIsLayered is true for grounds as well, so they have to be picked out first.
    if (DemoTypeIsGround(Type)) return 0;
    return DemoTypeIsLayered(Type) ? 1 : 2;
}

}  // namespace

// Builds one named test message around the given place. An unknown name matches no branch and
// gives an empty result, which IsHostileMessageName relies on.
TBytes HostileMessage(const std::string& Name, int PlayerX, int PlayerY, int PlayerZ) {
    constexpr int NO_SUCH_MISSILE = DEMO_MISSILE_COUNT + 1;
    constexpr int NO_SUCH_OBJECT_TYPE = 9999;
    constexpr int NO_SUCH_FLAG = 255;
    TMessageWriter Writer;
    if (Name == "missile") {
        Writer.byte(SMISSILEEFFECT);
        WritePosition(Writer, PlayerX, PlayerY, PlayerZ);
        WritePosition(Writer, PlayerX + 1, PlayerY, PlayerZ);
        Writer.byte(NO_SUCH_MISSILE);
    } else if (Name == "outfit") {
        Writer.byte(SCREATUREOUTFIT).quad(DEMO_FIRST_MONSTER_ID).word(0).word(NO_SUCH_OBJECT_TYPE).word(0);
    } else if (Name == "skull" || Name == "party") {
        Writer.byte(Name == "skull" ? SCREATURESKULL : SCREATUREPARTY).quad(DEMO_FIRST_MONSTER_ID).byte(NO_SUCH_FLAG);
    } else if (Name == "say-nowhere" || Name == "sound-nowhere") {
        // A statement made at a place whose x is 0, no field of any map.
        const bool Say = Name == "say-nowhere";
        Writer.byte(STALK).quad(7).string("cave mole").word(1).byte(Say ? TALK_SAY : ANIMAL_SOUND);
        WritePosition(Writer, 0, Say ? PlayerY : 0, Say ? PlayerZ : 0);
        Writer.string(Say ? "hi" : "moo");
    } else if (Name == "empty-dialog") {
        // No title, no text, no buttons and no choices; Escape and Enter answer 0.
        Writer.byte(SSHOWMODALDIALOG).quad(1).string("").string("").byte(0).byte(0).byte(0).byte(0).byte(0);
    } else if (Name == "long-dialog") {
        // Texts longer than the frame's title, its buttons and its window: a 1,000-character title, a 20,000-character
        // text and a 500-character button, which answers 1.
        Writer.byte(SSHOWMODALDIALOG).quad(2).string("Ferry" + std::string(995, '~')).string(std::string(20000, 'w'));
        Writer.byte(1).string("Go" + std::string(498, '!')).byte(1).byte(0).byte(0).byte(0).byte(0);
    } else if (Name == "forget-player") {
        // A new creature on the field north-west of the player that takes the record of the player's own creature.
        Writer.byte(SFIELDDATA);
        WritePosition(Writer, PlayerX - 1, PlayerY - 1, PlayerZ);
        // The first id names the creature to drop, where writeCreature sends 0; the new one, 50
        // past the first monster, belongs to no creature BuildDemoMap adds. The rest follows the
        // order of writeCreature and has to change with it.
        Writer.word(0).word(NEW_CREATURE).quad(DEMO_PLAYER_ID).quad(DEMO_FIRST_MONSTER_ID + 50).byte(0).string("moth");
        Writer.byte(100).byte(2).word(DEMO_OUTFIT_MOLE).byte(0).byte(0).byte(0).byte(0).byte(0).word(0);
        Writer.byte(0).byte(0).word(100).byte(0).byte(0).byte(0).byte(1).byte(0).byte(NO_MARK).word(0).byte(1);
        Writer.word(FIELD_END);
    } else if (Name == "short-dialog") {
        // Four buttons under a three-letter question: a row wider than the frame's least width.
        Writer.byte(SSHOWMODALDIALOG).quad(3).string("Ferry").string("Go?").byte(4);
        // Each button answers with its first letter, Y, N, M or L, so the labels need different
        // initials.
        for (const char* Button : {"Yes", "No", "Maybe", "Later"}) Writer.string(Button).byte(Button[0]);
        Writer.byte(0).byte('N').byte('Y').byte(0);
    } else if (Name == "outfit-zero") {
        // The current outfit 0 is no fault; an outfit of type 0 to choose is.
        Writer.byte(SOUTFIT).word(0).byte(1).byte(2).byte(3).byte(4).byte(0).word(0);
        Writer.byte(1).word(0).string("none").byte(0).byte(0);
    }
    return Writer.result();
}

bool IsHostileMessageName(const std::string& Name) { return !HostileMessage(Name, 0, 0, 0).empty(); }

// Codes run anticlockwise from east: 1 is east, 3 north, 5 west, 7 south, with the diagonals
// between; y grows to the south. Any other code returns false and leaves dx and dy untouched.
bool DecodeDemoStep(int Code, int& dx, int& dy) {
    static constexpr int DX[] = {1, 1, 0, -1, -1, -1, 0, 1};
    static constexpr int DY[] = {0, -1, -1, -1, 0, 1, 1, 1};
    if (Code < 1 || Code > 8) return false;
    dx = DX[Code - 1];
    dy = DY[Code - 1];
    return true;
}

TBytes TGameSession::challenge() const {
    TMessageWriter Writer;
    Writer.byte(SLOGINCHALLENGE).quad(Timestamp).byte(RandomNumber);
    return Writer.result();
}

std::vector<TBytes> TGameSession::login(const TGameLoginFields& Login, bool SessionKeyKnown) {
    TMessageWriter Writer;
    // The client has to send back the timestamp and random number from challenge. A mismatch, an
    // unknown key or an empty name gives the error message and ends the session.
    if (!SessionKeyKnown || Login.CharacterName.empty() || Login.Timestamp != Timestamp ||
        Login.RandomNumber != RandomNumber) {
        Writer.byte(SLOGINERROR).string("Your login could not be checked. Please log in again.");
        Ended = true;
        return {Writer.result()};
    }
    // The world is made afresh, with the player named after the character. player() may be called
    // only from here on, as it dereferences the lookup without a test.
    Map = BuildDemoMap(Login.CharacterName);
    LoggedIn = true;
    Writer.byte(SLOGINSUCCESS).quad(DEMO_PLAYER_ID).word(STEP_GRANULARITY);
    // The same A, B and C feed stepDuration, so the client can work out the step times the server
    // uses.
    WriteDouble(Writer, SPEED_A, 3);
    WriteDouble(Writer, SPEED_B, 3);
    WriteDouble(Writer, SpeedC, 3);
    Writer.byte(BugReportsAllowed ? 1 : 0).byte(PvPFramesAllowed ? 1 : 0).byte(1).string(StoreImageUrl).word(ZeroCoinStep ? 0 : COIN_STEP);
    TMessageWriter Pending;
    Pending.byte(SPENDINGSTATEENTERED);
    return {Writer.result(), Pending.result()};
}

TDemoCreature& TGameSession::player() { return *Map.creature(DEMO_PLAYER_ID); }

std::vector<TBytes> TGameSession::receive(const TBytes& Message, std::int64_t Now) {
    std::vector<TBytes> Replies;
    if (!LoggedIn || Message.empty()) {
        Ended = true;
        return Replies;
    }
    // Silence begins only once the world is entered, so login and entry still go through; after
    // that even a ping stays unanswered.
    if (Silent && InWorld) return Replies;
    // A message that does not hold together is logged as such and let go; the session plays on.
    if (!DecodesAsClientMessage(Message)) return Replies;
    // The dialogs come first, or using the book or letter would go to Belongings.use below.
    if (Dialogs.answer(Message, Map, player(), Replies)) return Replies;
    TMessageReader Reader(Message);
    const int Type = Reader.byte();
    int dx = 0, dy = 0;
    switch (Type) {
        case CENTERWORLD:
            // A repeated CENTERWORLD sends no second map but pushes the monster and talk times
            // back; the buddy times are set only while negative.
            if (!InWorld) {
                Nightfall.start(Now, StartAtNight);
                enterWorld(Replies);
            }
            NextMonsterTime = Now + MONSTER_STEP_MS;
            NextPasserByTime = Now + PASSER_BY_DELAY_MS;
            NextChannelTalkTime = Now + CHANNEL_TALK_DELAY_MS;
            if (BuddyLoginTime < 0) BuddyLoginTime = Now + BuddyLoginDelay;
            if (BuddyAwayTime < 0) BuddyAwayTime = Now + BuddyAwayPeriod;
            break;
        case CJOINCHANNEL:
            joinChannel(Reader.word(), Replies);
            break;
        case CLEAVECHANNEL:
            leaveChannel(Reader.word());
            break;
        case CLOGOUT:
            Ended = true;
            break;
        case CPING: {
            TMessageWriter Writer;
            Writer.byte(SPINGBACK);
            Replies.push_back(Writer.result());
            break;
        }
        case CPINGBACK:
        case CPERFORMANCEMETRICS:
        case CSETTACTICS:
            break;
        case CGOPATH: {
            const int Count = Reader.byte();
            PathSteps.clear();
            for (int Index = 0; Index < Count; ++Index) PathSteps.push_back(Reader.byte());
            // A step still under way keeps its time: with NextStepTime 5000 and Now 4800 the new
            // path starts at 5000. A time already past is moved up to Now.
            if (Now >= NextStepTime) NextStepTime = Now;
            break;
        }
        case CSTOPWALKING:
            PathSteps.clear();
            break;
        case CTURNNORTH:
        case CTURNEAST:
        case CTURNSOUTH:
        case CTURNWEST:
            // The four types must be consecutive in this order, giving 0 to 3 as in Direction.
            turn(Type - CTURNNORTH, Replies);
            break;
        case CTALK: {
            const TTalk Talk = answerTalk(Reader, Replies);
            // The tests are independent, so one text can bring several replies. Only the shop and
            // Bob need the plain say mode.
            if (Talk.Text == TRAIN_WORD) train(Replies);
            if (Talk.Mode == TALK_SAY && Talk.Text == "trade") Belongings.openShop(Replies);
            if (Talk.Text == "market") Replies.push_back(Market.enter());
            if (Talk.Text == "dialog") Replies.push_back(TDemoMarket::dialog());
            // A short question of four buttons, a row wider than the frame's least width.
            if (Talk.Text == "ask") Replies.push_back(HostileMessage("short-dialog", 0, 0, 0));
            if (Talk.Text == "list") Replies.push_back(Dialogs.list());
            if (Talk.Mode == TALK_SAY && NamesBob(Talk.Text))
                if (const TDemoCreature* Bob = Map.creature(DEMO_BOB_ID); Bob != nullptr)
                    Replies.push_back(BobAnswer(*Bob, player(), ++Statements));
            break;
        }
        case CUSEOBJECT:
            Belongings.use(Map, Reader, Replies);
            break;
        case CMOVEOBJECT:
            Belongings.move(Map, Reader, Replies);
            break;
        case CCLOSECONTAINER:
            Belongings.closeContainer(Reader.byte(), Replies);
            break;
        case CSEEKINCONTAINER:
            Belongings.seek(Reader, Replies);
            break;
        case CTRADEOBJECT:
            Belongings.trade(Map, Reader, Replies);
            break;
        case CACCEPTTRADE:
            Belongings.acceptTrade(Map, Replies);
            break;
        case CCLOSETRADE:
            Belongings.closeTrade(Replies);
            break;
        case CBUYOBJECT:
            Belongings.buy(Reader, Replies);
            break;
        case CSELLOBJECT:
            Belongings.sell(Reader, Replies);
            break;
        case CREQUESTOUTFIT:
            Belongings.outfits(player(), Replies);
            break;
        case CREQUESTQUESTLOG:
            Belongings.questLog(Replies);
            break;
        case CREQUESTQUESTLINE:
            Belongings.questLine(Reader.word(), Replies);
            break;
        case CLOOKATOBJECT:
            if (TBytes Answer = look(Message); !Answer.empty()) Replies.push_back(Answer);
            break;
        case CLOOKATCREATURE:
            if (const TDemoCreature* Creature = Map.creature(Reader.quad()); Creature != nullptr)
                Replies.push_back(InformationMessage(DescribeDemoCreature(*Creature)));
            break;
        default:
            if (Market.answer(Message, Replies) || Store.answer(Message, Replies)) break;
            if (AnswerMenuAction(Message, Map, Replies)) break;
            if (Type >= 101 && Type <= 109 && Type != CSTOPWALKING) {
                // The table turns walking types into step codes: 101 gives 3, north, and 106 gives
                // 2, north-east. The 0 at 105 is no direction.
                static constexpr int CODES[] = {3, 1, 7, 5, 0, 2, 8, 6, 4};  // 101 north .. 109 north-west
                DecodeDemoStep(CODES[Type - 101], dx, dy);
                PathSteps.clear();
                step(dx, dy, Replies);
                NextStepTime = Now + stepDuration(player().x, player().y, player().z);
            }
            // Anything else the demo does not play: read and let go.
            break;
    }
    return Replies;
}

std::vector<TBytes> TGameSession::tick(std::int64_t Now) {
    std::vector<TBytes> Replies;
    if (!InWorld || Silent) return Replies;
    // The next time is counted from Now, so a step with a duration ends the loop until a later
    // tick; on a ground of 0 waypoints the next step follows at once. A refused step empties the
    // path and ends the loop too.
    while (!PathSteps.empty() && Now >= NextStepTime) {
        int dx = 0, dy = 0;
        const int Code = PathSteps.front();
        PathSteps.pop_front();
        if (!DecodeDemoStep(Code, dx, dy)) {
            PathSteps.clear();
            break;
        }
        step(dx, dy, Replies);
        NextStepTime = Now + stepDuration(player().x, player().y, player().z);
    }
    if (Now >= NextMonsterTime) {
        // Counted from Now, not from the missed time, so a late tick does not make monsters catch
        // up.
        NextMonsterTime = Now + MONSTER_STEP_MS;
        moveMonster(Replies);
    }
    if (TBytes Light = Nightfall.turn(Now); !Light.empty()) Replies.push_back(Light);
    guideTalk(Now, Replies);
    passerByTalk(Now, Replies);
    channelTalk(Now, Replies);
    buddyLogin(Now, Replies);
    buddyAway(Now, Replies);
    panelFeed(Now, Replies);
    fixedColumnFeed(Now, Replies);
    conditionFeed(Now, Replies);
    tutorialHintFeed(Now, Replies);
    return Replies;
}

TBytes TGameSession::look(const TBytes& Message) const {
    TMessageReader Reader(Message);
    Reader.byte();
    const int x = Reader.word(), y = Reader.word(), z = Reader.byte();
    const int Type = Reader.word();
    std::string Description;
    if (Type == SHORT_CREATURE) {
        if (const TDemoCreature* Creature = Map.creatureAt(x, y, z)) Description = DescribeDemoCreature(*Creature);
    } else {
        for (const TDemoObject& Object : Map.field(x, y, z)) {
            // The type must really lie on that field; otherwise the description stays empty and
            // nothing is sent.
            if (Object.Type == Type) Description = DescribeDemoObject(Type);
        }
    }
    if (Description.empty()) return {};
    return InformationMessage(Description);
}

void TGameSession::enterWorld(std::vector<TBytes>& Replies) {
    InWorld = true;
    // World entry first: the client clears its game screen on it, and the map must come after that.
    TMessageWriter Entered;
    Entered.byte(SWORLDENTERED);
    Replies.push_back(Entered.result());
    Replies.push_back(fullMap());
    Replies.push_back(Nightfall.light());
    Belongings.enterWorld(Replies);
    // Some faults name the first monster by id, so the map that introduces it has to go out before
    // them.
    if (!Fault.empty()) Replies.push_back(HostileMessage(Fault, player().x, player().y, player().z));
    if (ChatScript) chatScript(Replies);
    playerData(Replies);
    fixedColumnEntry(Replies);
    TutorialHintTime = -1;
    TutorialHintSent = false;
}

// Runs in two stages: the first call only sets the due time, a later one sends the hint, once.
// With a first call at 1000 and a delay of 500, a call at 1400 sends nothing and one at 1500 sends
// it.
void TGameSession::tutorialHintFeed(std::int64_t Now, std::vector<TBytes>& Replies) {
    if (TutorialHintSent) return;
    if (TutorialHintTime < 0) {
        TutorialHintTime = Now + TutorialHintDelay;
        return;
    }
    if (Now < TutorialHintTime) return;
    TutorialHintSent = true;
    TMessageWriter Writer;
    Writer.byte(STUTORIALHINT).byte(DEMO_TUTORIAL_HINT);
    Replies.push_back(Writer.result());
}

TBytes TGameSession::fullMap() {
    TMessageWriter Writer;
    const TDemoCreature& Player = player();
    Writer.byte(SFULLMAP);
    constexpr int BELOW_THE_DEEPEST_FLOOR = 16;
    // BrokenMap changes only the floor in the heading; the fields that follow are still taken from
    // the player's real place.
    WritePosition(Writer, Player.x, Player.y, BrokenMap ? BELOW_THE_DEEPEST_FLOOR : Player.z);
    writeArea(Writer, 0, 0, MAP_WIDTH - 1, MAP_HEIGHT - 1);
    return Writer.result();
}

// The demo world lies on the surface, so the client holds the eight floors from the ground level up.
void TGameSession::writeArea(TMessageWriter& Writer, int xmin, int ymin, int xmax, int ymax) {
    const TDemoCreature& Player = player();
    int Pending = -1;
    for (int rz = 0; rz < MAP_FLOORS; ++rz) {
        // d is how many floors a field lies above the player, and each floor up is shifted one
        // field south-east. With the player at 1012, 1012, 7, the first corner for rz 2 is x 1012
        // - 8 + 2 = 1006, y 1012 - 6 + 2 = 1008, z 5.
        const int d = rz - (7 - Player.z);
        for (int rx = xmin; rx <= xmax; ++rx) {
            for (int ry = ymin; ry <= ymax; ++ry) {
                writeField(Writer, rx + Player.x - CENTER_X + d, ry + Player.y - CENTER_Y + d, Player.z - d, Pending);
            }
        }
    }
    if (Pending >= 0) Writer.word(FIELD_END + Pending);
}

// Pending counts the empty fields after the last written one; -1 before the first.
void TGameSession::writeField(TMessageWriter& Writer, int x, int y, int z, int& Pending) {
    const auto& Stack = Map.field(x, y, z);
    const TDemoCreature* Creature = Map.creatureAt(x, y, z);
    const bool Empty = Stack.empty() && Creature == nullptr;
    // Three empty fields after a written one raise Pending to 3, and the next written field first
    // sends 0xFF03. At 255 the run is full: 0xFFFF goes out and this empty field starts a new run.
    // An area of 18 * 14 * 8 = 2016 empty fields takes seven such words and a last 0xFFDF.
    if (Empty && Pending >= 0 && Pending < SKIP_LIMIT) {
        ++Pending;
        return;
    }
    if (Pending >= 0) Writer.word(FIELD_END + Pending);
    Pending = 0;
    // An empty field is nothing but its terminator, written when the next field opens or the area ends.
    if (Empty) return;
    Writer.word(0);  // the field's leading value, which the client skips
    int Entries = 0;
    auto WriteObject = [&](const TDemoObject& Object) {
        if (Entries >= OBJECTS_PER_FIELD) return;
        Writer.word(Object.Type).byte(NO_MARK);
        // Whether these two bytes follow depends on the type alone, so the client's item data has
        // to agree with the forge's.
        if (DemoTypeHasData(Object.Type)) Writer.byte(Object.Data);
        if (DemoTypeIsAnimated(Object.Type)) Writer.byte(0);
        ++Entries;
    };
    for (int Rank = 0; Rank <= 2; ++Rank) {
        // The creature goes between the layered objects and the plain ones, even when no plain
        // item lies there; creatureStackPosition counts on this.
        if (Rank == 2 && Creature) {
            writeCreature(Writer, *Creature);
            ++Entries;
        }
        for (const auto& Object : Stack) {
            if (StackRank(Object.Type) == Rank) WriteObject(Object);
        }
    }
}

void TGameSession::writeCreature(TMessageWriter& Writer, const TDemoCreature& Creature) {
    // The short form works only for a creature sent in full before; the set is filled on the first
    // sending and not emptied here.
    if (KnownCreatures.count(Creature.ID)) {
        Writer.word(SHORT_CREATURE).quad(Creature.ID).byte(Creature.Direction).byte(Creature.ID != DEMO_PLAYER_ID);
        return;
    }
    KnownCreatures.insert(Creature.ID);
    Writer.word(NEW_CREATURE).quad(0).quad(Creature.ID).byte(0).string(Creature.Name);
    Writer.byte(Creature.Health).byte(Creature.Direction).word(Creature.Outfit);
    for (int Colour : Creature.Colours) Writer.byte(Colour);
    Writer.byte(Creature.Addons).word(0);  // no mount
    Writer.byte(Creature.LightBrightness).byte(Creature.LightColour).word(Creature.Speed);
    Writer.byte(0).byte(0).byte(0);  // skull, party, guild
    Writer.byte(Creature.CreatureType).byte(Creature.CreatureType == 2 ? 1 : 0).byte(NO_MARK).word(0);
    Writer.byte(Creature.ID != DEMO_PLAYER_ID);
}

bool TGameSession::inView(int x, int y, int z) const {
    const TDemoCreature& Player = *const_cast<TDemoMap&>(Map).creature(DEMO_PLAYER_ID);
    if (z != Player.z) return false;
    const int rx = x - Player.x + CENTER_X, ry = y - Player.y + CENTER_Y;
    // For a player at 1012, 1012 the window spans x 1004 to 1021 and y 1006 to 1019.
    return rx >= 0 && rx < MAP_WIDTH && ry >= 0 && ry < MAP_HEIGHT;
}

// The client keeps a creature right above the grounds and the layered items of its field.
int TGameSession::creatureStackPosition(int x, int y, int z) const {
    int Position = 0;
    for (const auto& Object : Map.field(x, y, z)) {
        if (StackRank(Object.Type) < 2) ++Position;
    }
    // Objects are written only up to the tenth entry, so the position is held to 9.
    return std::min(Position, OBJECTS_PER_FIELD - 1);
}

int TGameSession::stepDuration(int x, int y, int z) const {
    const auto& Stack = Map.field(x, y, z);
    const int Waypoints = Stack.empty() ? 0 : DemoGroundWaypoints(Stack.front().Type);
    const TDemoCreature& Player = *const_cast<TDemoMap&>(Map).creature(DEMO_PLAYER_ID);
    // With speed 220 and SpeedC 0 the factor is 50 * ln(220) + 0.5, cut to 270; the minimum of 1
    // keeps the division below valid. A ground of 150 waypoints would take 150000 / 270 = 555 ms,
    // rounded up to 600.
    const int Factor = std::max(1, static_cast<int>(SPEED_A * std::log(Player.Speed + SPEED_B) + SpeedC + 0.5));
    const int Duration = Waypoints * 1000 / Factor;
    return (Duration + STEP_GRANULARITY - 1) / STEP_GRANULARITY * STEP_GRANULARITY;
}

void TGameSession::step(int dx, int dy, std::vector<TBytes>& Replies) {
    TDemoCreature& Player = player();
    const int tx = Player.x + dx, ty = Player.y + dy;
    // SnapBackNext refuses one step, whatever the field, and is then cleared. The player keeps his
    // place and direction.
    if (SnapBackNext || !Map.walkable(tx, ty, Player.z)) {
        SnapBackNext = false;
        PathSteps.clear();
        TMessageWriter Writer;
        Writer.byte(SSNAPBACK).byte(Player.Direction);
        Replies.push_back(Writer.result());
        return;
    }
    TMessageWriter Move;
    Move.byte(SMOVECREATURE);
    WritePosition(Move, Player.x, Player.y, Player.z);
    // Taken before the player moves, as the message names the creature by its old place.
    Move.byte(creatureStackPosition(Player.x, Player.y, Player.z));
    WritePosition(Move, tx, ty, Player.z);
    Replies.push_back(Move.result());
    // On a diagonal the x direction wins: a step north-east faces east.
    Player.Direction = dx > 0 ? 1 : dx < 0 ? 3 : dy < 0 ? 0 : 2;
    // The rows that come into view, read by the client after its window has moved.
    if (dy < 0) {
        // The player moves one axis at a time because writeArea measures from his place. On floor
        // 7, a step north-east from 1012, 1012 sends the top row, y 1005, with him at 1012, 1011,
        // then the right column, x 1022, with him at 1013, 1011.
        Player.y -= 1;
        TMessageWriter Row;
        Row.byte(STOPROW);
        writeArea(Row, 0, 0, MAP_WIDTH - 1, 0);
        Replies.push_back(Row.result());
    }
    if (dx > 0) {
        Player.x += 1;
        TMessageWriter Row;
        Row.byte(SRIGHTROW);
        writeArea(Row, MAP_WIDTH - 1, 0, MAP_WIDTH - 1, MAP_HEIGHT - 1);
        Replies.push_back(Row.result());
    }
    if (dy > 0) {
        Player.y += 1;
        TMessageWriter Row;
        Row.byte(SBOTTOMROW);
        writeArea(Row, 0, MAP_HEIGHT - 1, MAP_WIDTH - 1, MAP_HEIGHT - 1);
        Replies.push_back(Row.result());
    }
    if (dx < 0) {
        Player.x -= 1;
        TMessageWriter Row;
        Row.byte(SLEFTROW);
        writeArea(Row, 0, 0, 0, MAP_HEIGHT - 1);
        Replies.push_back(Row.result());
    }
}

// Monsters take turns; one steps to a free neighbouring field when both fields are in the player's view, so that
// the client sees the whole move.
// As a game server answers a turn: the player's creature on its field, changed to face the new way.
void TGameSession::turn(int Direction, std::vector<TBytes>& Replies) {
    TDemoCreature& Player = player();
    // Set before writeCreature runs, since the new direction travels in the creature's record,
    // short or full.
    Player.Direction = Direction;
    TMessageWriter Change;
    Change.byte(SCHANGEONMAP);
    WritePosition(Change, Player.x, Player.y, Player.z);
    Change.byte(creatureStackPosition(Player.x, Player.y, Player.z));
    writeCreature(Change, Player);
    Replies.push_back(Change.result());
}

void TGameSession::moveMonster(std::vector<TBytes>& Replies) {
    static constexpr int DX[] = {0, 1, 0, -1};
    static constexpr int DY[] = {-1, 0, 1, 0};
    auto& Creatures = Map.creatures();
    // With the player alone the modulo below would divide by zero.
    if (Creatures.size() < 2) return;
    // Runs through 1 to size - 1, leaving out the player at index 0. With the map's six creatures
    // the turn after 5 is 5 % 5 + 1 = 1; the turns of the guide and Bob pass without a move.
    MonsterTurn = MonsterTurn % static_cast<int>(Creatures.size() - 1) + 1;
    TDemoCreature& Monster = Creatures[MonsterTurn];
    if (Monster.CreatureType != 1) return;
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
        // Tries the current direction first, then the others clockwise; if all four fail the
        // monster waits for its next turn.
        const int Direction = (Monster.Direction + Attempt) % 4;
        const int tx = Monster.x + DX[Direction], ty = Monster.y + DY[Direction];
        if (!Map.walkable(tx, ty, Monster.z)) continue;
        if (!inView(Monster.x, Monster.y, Monster.z) || !inView(tx, ty, Monster.z)) continue;
        TMessageWriter Move;
        Move.byte(SMOVECREATURE);
        WritePosition(Move, Monster.x, Monster.y, Monster.z);
        Move.byte(creatureStackPosition(Monster.x, Monster.y, Monster.z));
        WritePosition(Move, tx, ty, Monster.z);
        Replies.push_back(Move.result());
        Monster.x = tx;
        Monster.y = ty;
        // Turn back next time now and then, so that monsters wander about their place.
        Monster.Direction = (Direction + 1 + (MonsterTurn & 1)) % 4;
        return;
    }
}
