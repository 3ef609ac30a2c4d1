/*
 * Checks the functions that turn a player's actions into messages for the server. The fixture puts
 * a collecting function in place of the network, so a test calls a send function and then compares
 * the collected bytes with the expected ones. Tables of cases cover the layout of the messages,
 * and a decoder from the test server reads the same bytes back as a second opinion. Further tests
 * cover requests that are refused, dropped or sent once, the side effects on targets and planned
 * steps, and the cutting of long texts. Much of the input is global state, so it is set again
 * before each test.
 */
#include "net/client_messages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "net/effect_handlers.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/client_message_log.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// The largest message a frame of the send buffer carries, its type byte included.
constexpr std::size_t LARGEST_MESSAGE = 2038;

// Runs each test in a started game world and gathers what is sent. The send functions read and
// change globals that outlive a test, so both ends of the fixture put them back.
class TClientMessagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        StartGameWorldForTest(Folder.path());
        Preferences = TPreferences();
        ExpertPvPMode = 0;
        AttackTargetID = FollowTargetID = 0;
        // Requests for a target count up from here, so the first one after set-up carries 1.
        TargetSequenceNumber = 0;
        OutfitRequestPending = QuestLogRequestPending = false;
        // No quest carries -1, so the first request for a quest line differs from the remembered
        // one and goes out.
        LastRequestedQuestID = -1;
        // Installed as the last step, so Sent holds nothing from the set-up itself. The function
        // keeps a pointer to the fixture and must be removed before the fixture ends.
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        // Goes first, so that nothing sent while the world is taken down reaches this fixture, and
        // no pointer to it is left behind for the next test.
        SetClientMessageSender(nullptr);
        ClearPlayerStepQueue();
        AttackTargetID = FollowTargetID = 0;
        Preferences = TPreferences();
        EndGameWorldForTest();
    }

    // Fills the global step list directly, without the path search. The count decides how much of
    // the list is valid: a shorter list leaves old steps behind it, and an empty one just sets the
    // count to 0.
    static void Queue(const std::vector<int>& Steps) {
        for (int i = 0; i < static_cast<int>(Steps.size()); ++i) PlayerSteps[i] = Steps[i];
        PlayerStepCount = static_cast<int>(Steps.size());
    }

    // Being a member, the folder is destroyed only after TearDown has ended the world that was
    // started on its path.
    TTemporaryFolder Folder;
    // One element for each message, in sending order, with the type byte first.
    std::vector<TMessage> Sent;
};

// One send call with the bytes it must produce. Expected starts with the type byte; Logged leaves
// the number out, since it is put in front from Expected.
struct TCase {
    const char* Name;
    std::function<void()> Send;
    TMessage Expected;
    // What the test server logs for it, after the type number.
    std::string Logged;
};

// Every message is checked byte for byte, and the test server reads back exactly the fields that were sent.
void ExpectSentAndDecoded(const std::vector<TCase>& Cases, std::vector<TMessage>& Sent) {
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        Case.Send();
        // Compares the whole list, so a second message fails the case just as a wrong byte does. A
        // mismatch leaves the function and skips the remaining cases.
        ASSERT_EQ(Sent, std::vector<TMessage>{Case.Expected});
        // Decodes the expected bytes, which the line above has shown equal to the sent ones. For
        // {0x67} the full log line is "103 CGOSOUTH".
        EXPECT_EQ(DescribeClientMessage(Case.Expected), std::to_string(Case.Expected[0]) + " " + Case.Logged);
    }
}
}  // namespace

TEST_F(TClientMessagesTest, WalkingObjectContainerAndTradeMessagesCarryTheirFieldsInOrder) {
    constexpr int COIN = DEMO_GOLD_COIN;  // 137 = 0x89
    // Numbers wider than a byte go out lowest byte first: type 3000 is 0x0BB8 and is sent as 0xB8,
    // 0x0B. A text is a 16-bit length followed by its bytes, so "Hi" becomes 2, 0, 'H', 'i'. An x
    // of 65535 marks a place that is not on the map; y then tells which one, as in 0x42 = 0x40 + 2
    // for container window 2. The log prints a text's length in brackets and a line break as \x0a.
    const std::vector<TCase> Cases = {
        {"one step",
         [] {
             // A single step has a message type of its own and carries neither a count nor a step
             // code: 7 is sent as the lone byte 0x67.
             Queue({7});
             SendGoPath();
         },
         {0x67},
         "CGOSOUTH"},
        {"a path",
         [] {
             // From two steps on the path form is used: the type, the number of steps, then one
             // code for each step in walking order.
             Queue({1, 1, 8});
             SendGoPath();
         },
         {0x64, 3, 1, 1, 8},
         "CGOPATH steps=3 step=1 step=1 step=8"},
        {"stop", [] { SendStopWalking(); }, {105}, "CSTOPWALKING"},
        {"turn", [] { SendTurnWest(); }, {114}, "CTURNWEST"},
        {"equip", [] { SendEquipObject(0x0BB8, 3); }, {119, 0xB8, 0x0B, 3}, "CEQUIPOBJECT type=3000 data=3"},
        {"move",
         [] { SendMoveObject(0x1234, 0x0102, 7, COIN, 2, 0x1235, 0x0103, 6, 5); },
         {CMOVEOBJECT, 0x34, 0x12, 0x02, 0x01, 7, COIN, 0, 2, 0x35, 0x12, 0x03, 0x01, 6, 5},
         "CMOVEOBJECT from=4660,258,7 type=137 stack=2 to=4661,259,6 count=5"},
        {"look at an NPC's ware",
         [] { SendLookAtNPCTradeObject(300, 1); },
         {121, 0x2C, 1, 1},
         "CLOOKATNPCTRADEOBJECT type=300 data=1"},
        {"buy",
         [] { SendBuyObject(300, 0, 100, 1, 0); },
         {122, 0x2C, 1, 0, 100, 1, 0},
         "CBUYOBJECT type=300 data=0 amount=100 ignorecapacity=1 backpacks=0"},
        {"sell",
         [] { SendSellObject(300, 2, 7, 0); },
         {123, 0x2C, 1, 2, 7, 0},
         "CSELLOBJECT type=300 data=2 amount=7 keepequipped=0"},
        {"close NPC trade", [] { SendCloseNPCTrade(); }, {124}, "CCLOSENPCTRADE"},
        {"trade",
         [] { SendTradeObject(0xFFFF, 0x41, 3, 0x0C00, 3, 0x10000001); },
         {CTRADEOBJECT, 0xFF, 0xFF, 0x41, 0, 3, 0x00, 0x0C, 3, 0x01, 0, 0, 0x10},
         "CTRADEOBJECT at=65535,65,3 type=3072 stack=3 creature=268435457"},
        {"look at a trade offer",
         [] { SendLookAtTradeObject(1, 4); },
         {126, 1, 4},
         "CLOOKATTRADEOBJECT side=1 position=4"},
        {"accept trade", [] { SendAcceptTrade(); }, {127}, "CACCEPTTRADE"},
        {"close trade", [] { SendCloseTrade(); }, {128}, "CCLOSETRADE"},
        {"use from container window 2 at index 5",
         [] { SendUseObject(0xFFFF, 0x42, 5, 0x0101, 5, 2); },
         {CUSEOBJECT, 0xFF, 0xFF, 0x42, 0, 5, 1, 1, 5, 2},
         "CUSEOBJECT at=65535,66,5 type=257 stack=5 container=2"},
        {"use with",
         [] { SendUseTwoObjects(0xFFFF, 3, 0, 0x0102, 0, 101, 99, 7, 0x0103, 2); },
         {CUSETWOOBJECTS, 0xFF, 0xFF, 3, 0, 0, 2, 1, 0, 101, 0, 99, 0, 7, 3, 1, 2},
         "CUSETWOOBJECTS from=65535,3,0 type=258 stack=0 to=101,99,7 type=259 stack=2"},
        {"use on creature",
         [] { SendUseOnCreature(100, 100, 7, 0x0102, 1, 0x40000005); },
         {CUSEONCREATURE, 100, 0, 100, 0, 7, 2, 1, 1, 5, 0, 0, 0x40},
         "CUSEONCREATURE at=100,100,7 type=258 stack=1 creature=1073741829"},
        {"rotate",
         [] { SendRotateObject(1, 2, 3, 4, 5); },
         {133, 1, 0, 2, 0, 3, 4, 0, 5},
         "CROTATEOBJECT at=1,2,3 type=4 stack=5"},
        {"close container", [] { SendCloseContainer(3); }, {135, 3}, "CCLOSECONTAINER container=3"},
        {"up container", [] { SendUpContainer(15); }, {136, 15}, "CUPCONTAINER container=15"},
        {"edit text",
         [] { SendEditText(0x01020304, "Hi"); },
         {137, 4, 3, 2, 1, 2, 0, 'H', 'i'},
         "CEDITTEXT object=16909060 text=\"Hi\" (2)"},
        {"edit list",
         [] { SendEditList(1, 9, "a\nb"); },
         {138, 1, 9, 0, 0, 0, 3, 0, 'a', '\n', 'b'},
         "CEDITLIST type=1 id=9 text=\"a\\x0ab\" (3)"},
        {"wrap",
         [] { SendWrapObject(1, 2, 3, 4, 5); },
         {139, 1, 0, 2, 0, 3, 4, 0, 5},
         "CWRAPOBJECT at=1,2,3 type=4 stack=5"},
        {"look",
         [] { SendLookAtObject(300, 2, 15, 0x0104, 9); },
         {CLOOKATOBJECT, 0x2C, 1, 2, 0, 15, 4, 1, 9},
         "CLOOKATOBJECT at=300,2,15 type=260 stack=9"},
        {"look at creature", [] { SendLookAtCreature(7); }, {141, 7, 0, 0, 0}, "CLOOKATCREATURE creature=7"},
        {"browse field",
         [] { SendBrowseField(1000, 1001, 7); },
         {203, 0xE8, 3, 0xE9, 3, 7},
         "CBROWSEFIELD at=1000,1001,7"},
        {"seek in container",
         [] { SendSeekInContainer(2, 300); },
         {204, 2, 0x2C, 1},
         "CSEEKINCONTAINER container=2 index=300"},
    };
    ExpectSentAndDecoded(Cases, Sent);
}

TEST_F(TClientMessagesTest, TalkChannelPartyCombatOutfitBuddyReportAndQuestMessagesCarryTheirFieldsInOrder) {
    // SendSetTactics takes no arguments and reads these four values when it is called. They differ
    // from one another, so the expected bytes 3, 1, 0, 2 would show a swapped field.
    Preferences.AttackMode = 3;
    Preferences.ChaseMode = 1;
    Preferences.SecureMode = false;
    ExpertPvPMode = 2;
    // Each colour is sent as one byte, so 0x101 arrives as 1. The array must live until the cases
    // have run, because the outfit case refers to it instead of copying it.
    const int Colors[] = {0x101, 2, 3, 4};
    // Some fields depend on the kind of message. Channel talk keeps mode 33 for channels 10000 to
    // 19999 and changes to 35 at 9999 and 20000, while channel calls keep their mode. A bug report
    // adds a position for the map, two texts for a typo and nothing for a technical fault,
    // whatever else is passed. Only the statement report ends with the statement number, and the
    // bot report leaves out the translation too. The switch for shared experience takes four
    // bytes, the one for mounting takes one.
    const std::vector<TCase> Cases = {
        {"join aggression", [] { SendJoinAggression(5); }, {142, 5, 0, 0, 0}, "CJOINAGGRESSION creature=5"},
        {"say", [] { SendTalk(TALK_SAY, "hi"); }, {150, 1, 2, 0, 'h', 'i'}, "CTALK mode=1 text=\"hi\" (2)"},
        {"to an NPC", [] { SendTalk(TALK_TO_NPC, ""); }, {150, 12, 0, 0}, "CTALK mode=12 text=\"\" (0)"},
        {"broadcast",
         [] { SendTalk(TALK_GAMEMASTER_BROADCAST, "x"); },
         {150, 13, 1, 0, 'x'},
         "CTALK mode=13 text=\"x\" (1)"},
        {"private",
         [] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bo", "x"); },
         {150, 5, 2, 0, 'B', 'o', 1, 0, 'x'},
         "CTALK mode=5 addressee=\"Bo\" (2) text=\"x\" (1)"},
        {"game master's private",
         [] { SendPrivateTalk(TALK_GAMEMASTER_MESSAGE, "B", ""); },
         {150, 16, 1, 0, 'B', 0, 0},
         "CTALK mode=16 addressee=\"B\" (1) text=\"\" (0)"},
        {"channel 10000",
         [] { SendChannelTalk(TALK_CHANNEL_MESSAGE, 10000, "x"); },
         {150, 33, 0x10, 0x27, 1, 0, 'x'},
         "CTALK mode=33 channel=10000 text=\"x\" (1)"},
        {"channel 19999",
         [] { SendChannelTalk(TALK_CHANNEL_MESSAGE, 19999, ""); },
         {150, 33, 0x1F, 0x4E, 0, 0},
         "CTALK mode=33 channel=19999 text=\"\" (0)"},
        {"channel 9999",
         [] { SendChannelTalk(TALK_CHANNEL_MESSAGE, 9999, ""); },
         {150, 35, 0x0F, 0x27, 0, 0},
         "CTALK mode=35 channel=9999 text=\"\" (0)"},
        {"channel 20000",
         [] { SendChannelTalk(TALK_CHANNEL_MESSAGE, 20000, ""); },
         {150, 35, 0x20, 0x4E, 0, 0},
         "CTALK mode=35 channel=20000 text=\"\" (0)"},
        {"channel call",
         [] { SendChannelTalk(TALK_CHANNEL_CALL, 1, ""); },
         {150, 7, 1, 0, 0, 0},
         "CTALK mode=7 channel=1 text=\"\" (0)"},
        {"game master's channel call",
         [] { SendChannelTalk(TALK_GAMEMASTER_CHANNELCALL, 2, ""); },
         {150, 14, 2, 0, 0, 0},
         "CTALK mode=14 channel=2 text=\"\" (0)"},
        {"channels", [] { SendRequestChannels(); }, {151}, "CREQUESTCHANNELS"},
        {"join channel", [] { SendJoinChannel(0x1234); }, {152, 0x34, 0x12}, "CJOINCHANNEL channel=4660"},
        {"leave channel", [] { SendLeaveChannel(3); }, {153, 3, 0}, "CLEAVECHANNEL channel=3"},
        {"private channel",
         [] { SendOpenPrivateChannel("Al"); },
         {154, 2, 0, 'A', 'l'},
         "COPENPRIVATECHANNEL name=\"Al\" (2)"},
        {"edit guild message", [] { SendRequestEditGuildMessage(); }, {155}, "CREQUESTEDITGUILDMESSAGE"},
        {"close NPC channel", [] { SendCloseNPCChannel(); }, {158}, "CCLOSENPCCHANNEL"},
        {"tactics", [] { SendSetTactics(); }, {160, 3, 1, 0, 2}, "CSETTACTICS attack=3 chase=1 secure=0 pvp=2"},
        {"invite", [] { SendInviteToParty(0x01000002); }, {163, 2, 0, 0, 1}, "CINVITETOPARTY character=16777218"},
        {"join party", [] { SendJoinParty(1); }, {164, 1, 0, 0, 0}, "CJOINPARTY character=1"},
        {"revoke", [] { SendRevokePartyInvitation(1); }, {165, 1, 0, 0, 0}, "CREVOKEPARTYINVITATION character=1"},
        {"pass leadership", [] { SendPassPartyLeadership(1); }, {166, 1, 0, 0, 0}, "CPASSPARTYLEADERSHIP character=1"},
        {"leave party", [] { SendLeaveParty(); }, {167}, "CLEAVEPARTY"},
        {"shared experience on",
         [] { SendSetSharedExperience(true); },
         {0xa8, 1, 0, 0, 0},
         "CSHAREDEXPERIENCE enable=1"},
        {"own channel", [] { SendCreatePrivateChannel(); }, {170}, "CCREATEPRIVATECHANNEL"},
        {"invite to channel",
         [] { SendInviteToChannel("B", 9); },
         {171, 1, 0, 'B', 9, 0},
         "CINVITETOCHANNEL name=\"B\" (1) channel=9"},
        {"exclude",
         [] { SendExcludeFromChannel("B", 9); },
         {172, 1, 0, 'B', 9, 0},
         "CEXCLUDEFROMCHANNEL name=\"B\" (1) channel=9"},
        {"cancel", [] { SendCancel(); }, {190}, "CCANCEL"},
        {"set outfit",
         [&Colors] { SendSetOutfit(0x0180, Colors, 3, 0x0201); },
         {211, 0x80, 1, 1, 2, 3, 4, 3, 1, 2},
         "CSETOUTFIT outfit=384 head=1 primary=2 secondary=3 detail=4 addons=3 mount=513"},
        {"mount", [] { SendMount(true); }, {212, 1}, "CMOUNT mount=1"},
        {"add buddy", [] { SendAddBuddy("Cy"); }, {220, 2, 0, 'C', 'y'}, "CADDBUDDY name=\"Cy\" (2)"},
        {"remove buddy", [] { SendRemoveBuddy(4); }, {221, 4, 0, 0, 0}, "CREMOVEBUDDY character=4"},
        {"edit buddy",
         [] { SendEditBuddy(4, "d", 255, true); },
         {222, 4, 0, 0, 0, 1, 0, 'd', 255, 0, 0, 0, 1},
         "CEDITBUDDY character=4 description=\"d\" (1) icon=255 notify=1"},
        {"map bug",
         [] { SendBugReport(BUG_MAP, "t", 1, 2, 3, nullptr, nullptr); },
         {230, 0, 1, 0, 't', 1, 0, 2, 0, 3},
         "CBUGREPORT category=0 text=\"t\" (1) at=1,2,3"},
        {"typo",
         [] { SendBugReport(BUG_TYPO, "t", 0, 0, 0, "a", "b"); },
         {230, 1, 1, 0, 't', 1, 0, 'a', 1, 0, 'b'},
         "CBUGREPORT category=1 text=\"t\" (1) typo=\"a\" (1) correction=\"b\" (1)"},
        {"technical",
         [] { SendBugReport(BUG_TECHNICAL, "t", 1, 2, 3, "a", "b"); },
         {230, 2, 1, 0, 't'},
         "CBUGREPORT category=2 text=\"t\" (1)"},
        {"thanks", [] { SendThankYou(6); }, {231, 6, 0, 0, 0}, "CTHANKYOU statement=6"},
        {"error report",
         [] { SendErrorReport("T", "D", "x", ""); },
         {232, 1, 0, 'T', 1, 0, 'D', 1, 0, 'x', 0, 0},
         "CERRORFILEENTRY title=\"T\" (1) date=\"D\" (1) text=\"x\" (1) comment=\"\" (0)"},
        {"name report",
         [] { SendRuleViolationReport(REPORT_NAME, 4, "N", "c", "t", 9); },
         {242, 0, 4, 1, 0, 'N', 1, 0, 'c', 1, 0, 't'},
         "CRULEVIOLATIONREPORT kind=0 reason=4 name=\"N\" (1) comment=\"c\" (1) translation=\"t\" (1)"},
        {"statement report",
         [] { SendRuleViolationReport(REPORT_STATEMENT, 4, "N", "c", "t", 9); },
         {242, 1, 4, 1, 0, 'N', 1, 0, 'c', 1, 0, 't', 9, 0, 0, 0},
         "CRULEVIOLATIONREPORT kind=1 reason=4 name=\"N\" (1) comment=\"c\" (1) translation=\"t\" (1) statement=9"},
        {"bot report",
         [] { SendRuleViolationReport(REPORT_BOT, 0, "N", "c", "t", 9); },
         {242, 2, 0, 1, 0, 'N', 1, 0, 'c'},
         "CRULEVIOLATIONREPORT kind=2 reason=0 name=\"N\" (1) comment=\"c\" (1)"},
        {"quest line", [] { SendRequestQuestLine(5); }, {241, 5, 0}, "CREQUESTQUESTLINE quest=5"},
    };
    ExpectSentAndDecoded(Cases, Sent);
}

TEST_F(TClientMessagesTest, MarketAndDialogMessagesCarryTheirFieldsInOrder) {
    // Browsing sends one 16-bit number: 65535 for the own history, 65534 for the own offers,
    // otherwise the object type, so the 3031 passed along with the history request is dropped. In
    // a new offer the kind is 0 for buying and 1 for selling, the amount takes two bytes and the
    // price four: amount 100 and price 50 become 0x64, 0 and 0x32, 0, 0, 0.
    const std::vector<TCase> Cases = {
        {"leave", [] { SendLeaveMarket(); }, {244}, "CLEAVEMARKET"},
        {"own history whatever the type",
         [] { SendBrowseMarket(MARKETOFFERTYPE_HISTORY, 3031); },
         {245, 0xFF, 0xFF},
         "CBROWSEMARKET what=65535"},
        {"own offers",
         [] { SendBrowseMarket(MARKETOFFERTYPE_OWNOFFER, 0); },
         {245, 0xFE, 0xFF},
         "CBROWSEMARKET what=65534"},
        {"an item's offers",
         [] { SendBrowseMarket(MARKETOFFERTYPE_BROWSEOFFER, 3031); },
         {245, 0xd7, 0x0b},
         "CBROWSEMARKET what=3031"},
        {"buy offer",
         [] { SendCreateMarketOffer(true, 3031, 100, 50, false); },
         {0xf6, 0x00, 0xd7, 0x0b, 0x64, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00},
         "CCREATEMARKETOFFER kind=0 type=3031 amount=100 price=50 anonymous=0"},
        {"anonymous sell offer",
         [] { SendCreateMarketOffer(false, 1, 2, 3, true); },
         {246, 1, 1, 0, 2, 0, 3, 0, 0, 0, 1},
         "CCREATEMARKETOFFER kind=1 type=1 amount=2 price=3 anonymous=1"},
        {"cancel an offer of time 0",
         [] {
             // An offer is named by time and counter together. A time of 0 with counter 3 is still
             // a real offer and must pass the check that refuses an empty id.
             SendCancelMarketOffer({0, 3});
         },
         {247, 0, 0, 0, 0, 3, 0},
         "CCANCELMARKETOFFER timestamp=0 counter=3"},
        {"accept",
         [] {
             // The time takes four bytes, the counter two and the amount two, so 0x01020304, 1 and
             // 2 become 4, 3, 2, 1, then 1, 0, then 2, 0.
             SendAcceptMarketOffer({0x01020304, 1}, 2);
         },
         {248, 4, 3, 2, 1, 1, 0, 2, 0},
         "CACCEPTMARKETOFFER timestamp=16909060 counter=1 amount=2"},
        {"dialog answer",
         [] { SendModalDialogAnswer(7, 255, 1); },
         {249, 7, 0, 0, 0, 255, 1},
         "CMODALDIALOGANSWER dialog=7 button=255 choice=1"},
    };
    ExpectSentAndDecoded(Cases, Sent);
}

// Wrong calls by the program itself must fail loudly, with the failed condition as the reason.
// Naming the condition in each case keeps a request from passing the test by failing somewhere
// else.
TEST_F(TClientMessagesTest, RefusedRequestsFailTheirCheckAndSendNothing) {
    const struct {
        const char* Name;
        std::function<void()> Send;
        const char* Reason;
    } Cases[] = {
        {"an empty walk",
         [] {
             // No steps at all is a failed check, whereas a step with an unknown code is dropped
             // without one, as the quiet test below shows.
             Queue({});
             SendGoPath();
         },
         "Steps>0"},
        {"private talk as a say", [] { SendTalk(TALK_PRIVATE_MESSAGE, "x"); }, "(TalkMode == TALK_SAY) || "},
        {"a say without text", [] { SendTalk(TALK_SAY, nullptr); }, "Text != NULL"},
        {"a say as private talk", [] { SendPrivateTalk(TALK_SAY, "a", "x"); }, "(TalkMode == TALK_PRIVATE_MESSAGE)"},
        {"a say in a channel", [] { SendChannelTalk(TALK_SAY, 1, "x"); }, "(TalkMode == TALK_CHANNEL_CALL)"},
        {"no colours", [] { SendSetOutfit(1, nullptr, 0, 0); }, "Colors!=NULL"},
        {"no buddy name", [] { SendAddBuddy(nullptr); }, "Name!=NULL"},
        {"browsing no item", [] { SendBrowseMarket(MARKETOFFERTYPE_BROWSEOFFER, 0); },
         "(OfferType != MARKETOFFERTYPE_BROWSEOFFER) || (ObjectType > 0)"},
        {"browsing no list", [] { SendBrowseMarket(7, 0); }, "Temp != 0"},
        {"an offer of no item", [] { SendCreateMarketOffer(true, 0, 1, 1, false); }, "ObjectType > 0"},
        {"an offer of nothing", [] { SendCreateMarketOffer(true, 1, 0, 1, false); }, "Amount != 0"},
        {"an offer for nothing", [] { SendCreateMarketOffer(true, 1, 1, 0, false); }, "PricePerObject != 0"},
        {"cancelling no offer", [] { SendCancelMarketOffer({}); }, "!OfferID.isNull()"},
        {"accepting no offer", [] { SendAcceptMarketOffer({}, 1); }, "!OfferID.isNull()"},
        {"accepting nothing",
         [] {
             // The time of 1 makes this a real id although the counter is 0, so the amount is what
             // the failure has to name.
             SendAcceptMarketOffer({1, 0}, 0);
         },
         "Amount > 0"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        EXPECT_FAILS_WITH(Case.Send(), Case.Reason);
        // The check has to come before the message is handed over; a failure after that would
        // leave it in the list.
        EXPECT_TRUE(Sent.empty());
    }
}

// An unmovable object, and reports missing what the server needs, send nothing and fail nothing.
TEST_F(TClientMessagesTest, SomeRequestsAreLetGoQuietly) {
    SetStatusMessage(nullptr);
    // The object type decides the refusal, and the player is told through the status line instead
    // of by a failure. The positions are ordinary ones on the map.
    SendMoveObject(1000, 1000, 7, DEMO_BOULDER, 1, 1001, 1000, 7, 1);
    EXPECT_STREQ(GetStatusMessage(), "You cannot move this object.");
    // 9 is not a step code, so the lone step has no message to go out as.
    Queue({9});
    SendGoPath();  // no step code
    // The kinds of report are numbered 0 to 2, so 3 is unknown. Each of the next three calls
    // spoils one other argument: the reason, the name, then the comment.
    SendRuleViolationReport(3, 1, "N", "c", "t", 0);
    SendRuleViolationReport(REPORT_NAME, -1, "N", "c", "t", 0);
    SendRuleViolationReport(REPORT_NAME, 1, "", "c", "t", 0);
    SendRuleViolationReport(REPORT_NAME, 1, "N", "", "t", 0);
    // The list is not cleared in between, so this one check covers all the calls above.
    EXPECT_TRUE(Sent.empty());
}

// One request of a kind at a time; the quest line asked for last is not asked for again.
TEST_F(TClientMessagesTest, PendingRequestsAreSentOnce) {
    // The first call raises OutfitRequestPending and the second one finds it raised and is
    // dropped. The quest log works the same way with a flag of its own.
    SendRequestOutfit();
    SendRequestOutfit();
    SendRequestQuestLog();
    SendRequestQuestLog();
    // Quest lines are held back by number and not by a flag: 5 is sent once, and 6 goes out right
    // after it because it differs from LastRequestedQuestID.
    SendRequestQuestLine(5);
    SendRequestQuestLine(5);
    SendRequestQuestLine(6);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{210}, {240}, {241, 5, 0}, {241, 6, 0}}));
    // Lowering the flag is all that is needed to let the next request through.
    OutfitRequestPending = false;
    SendRequestOutfit();
    EXPECT_EQ(Sent.back(), TMessage{210});
}

// Attack and follow share one counter, so the server's answer names the request it belongs to; a target drops the
// planned steps, stopping does not.
TEST_F(TClientMessagesTest, TargetRequestsCountOneSequence) {
    // The counter is raised before it is sent, so the first request carries 0x100, which is 0, 1,
    // 0, 0 in the message. Starting at 0xFF also shows the carry into the second byte.
    TargetSequenceNumber = 0x000000FF;
    Queue({1, 1});
    // A target of 0 means to stop attacking. It is sent and counted like any other request.
    SendAttack(0);
    EXPECT_EQ(PlayerStepCount, 2);
    SendAttack(0x40000005);
    EXPECT_EQ(PlayerStepCount, 0);
    SendFollow(0);
    SendAttack(7);
    // After the type come four bytes of creature and four of counter. The counter runs from 0x100
    // to 0x103 across both types, without a gap for the follow request in between.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{CATTACK, 0, 0, 0, 0, 0, 1, 0, 0},
                                           {CATTACK, 5, 0, 0, 0x40, 1, 1, 0, 0},
                                           {CFOLLOW, 0, 0, 0, 0, 2, 1, 0, 0},
                                           {CATTACK, 7, 0, 0, 0, 3, 1, 0, 0}}));
}

// The message that ends the following or chasing must come before the step. Following ends with a
// follow request for creature 0; chasing ends with new tactics whose chase mode is 0, and the
// attack goes on.
TEST_F(TClientMessagesTest, AStepEndsFollowingAndChasingFirst) {
    const struct {
        const char* Name;
        std::uint32_t Attacked, Followed;
        // Decides whether a step ends the chase. With the option off, the third case sends the
        // step alone although it attacks with chase mode 1.
        bool AutoChaseOff;
        int ChaseMode;
        // The tactics bytes 2, 0, 1, 0 are the default attack mode, the chase mode now off, secure
        // mode on and the PvP mode from set-up.
        std::vector<TMessage> Expected;
    } Cases[] = {
        {"following", 0, 5, true, 0, {{CFOLLOW, 0, 0, 0, 0, 1, 0, 0, 0}, {0x67}}},
        {"chasing", 5, 0, true, 1, {{CSETTACTICS, 2, 0, 1, 0}, {0x67}}},
        {"chasing on", 5, 0, false, 1, {{0x67}}},
        {"attacking standing", 5, 0, true, 0, {{0x67}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        // Counting starts again for each case, so the follow request carries 1 wherever its case
        // stands in the table.
        TargetSequenceNumber = 0;
        AttackTargetID = Case.Attacked;
        FollowTargetID = Case.Followed;
        Preferences.AutoChaseOff = Case.AutoChaseOff;
        // Has to be set for each case, because ending a chase also changes the stored preference.
        Preferences.ChaseMode = Case.ChaseMode;
        Queue({7});
        SendGoPath();
        EXPECT_EQ(Sent, Case.Expected);
        EXPECT_EQ(FollowTargetID, 0u);
        // The attacked creature survives the step: in the chasing case it is still 5 after the
        // tactics have gone out.
        EXPECT_EQ(AttackTargetID, Case.Followed != 0 ? 0u : Case.Attacked);
    }
    // Stopping ends a chase the same way as a step does. This part relies on the last case above,
    // which left AutoChaseOff on and no followed creature.
    Preferences.ChaseMode = 1;
    AttackTargetID = 5;
    Sent.clear();
    SendStopWalking();
    EXPECT_EQ(Sent, (std::vector<TMessage>{{CSETTACTICS, 2, 0, 1, 0}, {CSTOPWALKING}}));
    // The stored mode changes together with the sent one, so the preference agrees with what the
    // server was told.
    EXPECT_EQ(Preferences.ChaseMode, 0);
}

// An object action from the map drops the planned steps; one off the map leaves them.
TEST_F(TClientMessagesTest, ObjectActionsOnTheMapDropThePlannedSteps) {
    // Which position counts depends on the action. A move looks at its origin only: from a
    // container to the map keeps the steps. Use with another object also drops them when just the
    // target is on the map. Trading and using on a creature drop them even from a container, while
    // rotating and looking keep them even on the map.
    const struct {
        const char* Name;
        std::function<void()> Send;
        bool Drops;
    } Cases[] = {
        {"move on the map", [] { SendMoveObject(1000, 1000, 7, DEMO_GOLD_COIN, 1, 0xFFFF, 3, 0, 1); }, true},
        {"move from a container", [] { SendMoveObject(0xFFFF, 0x40, 0, DEMO_GOLD_COIN, 1, 1000, 1000, 7, 1); }, false},
        {"use on the map", [] { SendUseObject(1000, 1000, 7, 1, 1, 0); }, true},
        {"use in a container", [] { SendUseObject(0xFFFF, 0x40, 0, 1, 1, 0); }, false},
        {"wrap on the map", [] { SendWrapObject(1000, 1000, 7, 1, 1); }, true},
        {"use with, target on the map", [] { SendUseTwoObjects(0xFFFF, 3, 0, 1, 0, 1000, 1000, 7, 2, 1); }, true},
        {"use with, both off the map", [] { SendUseTwoObjects(0xFFFF, 3, 0, 1, 0, 0xFFFF, 0x40, 0, 2, 1); }, false},
        {"trade from a container", [] { SendTradeObject(0xFFFF, 0x40, 0, 1, 1, 9); }, true},
        {"use on a creature from a container", [] { SendUseOnCreature(0xFFFF, 0x40, 0, 1, 1, 9); }, true},
        {"rotate", [] { SendRotateObject(1000, 1000, 7, 1, 1); }, false},
        {"look", [] { SendLookAtObject(1000, 1000, 7, 1, 1); }, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Two steps are queued afresh for each case, since the case before may have dropped them.
        // A count of 0 or 2 afterwards tells the two outcomes apart.
        Queue({1, 2});
        Case.Send();
        EXPECT_EQ(PlayerStepCount, Case.Drops ? 0 : 2);
    }
}

// Free texts are cut to what one frame of the send buffer holds, however long the server let them be; the guild
// message to its own limit.
TEST_F(TClientMessagesTest, FreeTextsAreCutToFitTheSendBuffer) {
    // Far longer than a message can be, yet 60000 still fits the 16-bit length of a text, so the
    // cut is due to the buffer and not to the length field.
    const std::string Long(60000, 'x');
    // Points into Long, which outlives the calls below. The cases copy the pointer only.
    const char* Text = Long.c_str();
    // The guild message has 300 letters and keeps 255: one byte of type, two of length and the
    // text make 258. The other cases must fill the frame exactly, also those with several long
    // texts, where the cut has to leave room for the fields that follow.
    const struct {
        const char* Name;
        std::function<void()> Send;
        // Counts the whole message, type byte and length fields included.
        std::size_t Size;
    } Cases[] = {
        {"guild message", [] { SendGuildMessage(std::string(300, 'g').c_str()); }, 1 + 2 + 255},
        {"edited text", [Text] { SendEditText(1, Text); }, LARGEST_MESSAGE},
        {"edited list", [Text] { SendEditList(1, 2, Text); }, LARGEST_MESSAGE},
        {"say", [Text] { SendTalk(TALK_SAY, Text); }, LARGEST_MESSAGE},
        {"private", [Text] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, Text, Text); }, LARGEST_MESSAGE},
        {"channel", [Text] { SendChannelTalk(TALK_CHANNEL_MESSAGE, 1, Text); }, LARGEST_MESSAGE},
        {"channel invitation", [Text] { SendInviteToChannel(Text, 1); }, LARGEST_MESSAGE},
        {"buddy", [Text] { SendEditBuddy(1, Text, 2, false); }, LARGEST_MESSAGE},
        {"map bug", [Text] { SendBugReport(BUG_MAP, Text, 1, 2, 3, nullptr, nullptr); }, LARGEST_MESSAGE},
        {"typo", [Text] { SendBugReport(BUG_TYPO, Text, 1, 2, 3, Text, Text); }, LARGEST_MESSAGE},
        {"error report", [Text] { SendErrorReport(Text, Text, Text, Text); }, LARGEST_MESSAGE},
        {"statement report", [Text] { SendRuleViolationReport(REPORT_STATEMENT, 1, Text, Text, Text, 7); },
         LARGEST_MESSAGE},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Sent.clear();
        Case.Send();
        // Stops the test here if nothing was sent, since the lines below read the first element.
        ASSERT_EQ(Sent.size(), 1u);
        EXPECT_EQ(Sent.front().size(), Case.Size);
        // Still readable field by field: the fields after a cut text are all there.
        EXPECT_TRUE(DecodesAsClientMessage(Sent.front())) << DescribeClientMessage(Sent.front());
    }
    Sent.clear();
    SendEditText(0x01020304, Text);
    // Of the 2038 bytes the type takes 1, the object number 4 and the text length 2, which leaves
    // 2031 for the text. The log prints that number in brackets, so this also checks that the
    // length field holds the cut length and not 60000.
    EXPECT_NE(DescribeClientMessage(Sent.front()).find(" (2031)"), std::string::npos);
}
