/*
 * Sends server messages about creatures, light, effects, text windows and tactics to a client in
 * the running game and checks what state they leave behind. Each test chains its messages in a
 * TWire and hands them to receive, which makes one frame of them, so a handler that reads too few
 * or too many bytes spoils the messages after it. Results are read back from the creature record,
 * the global light and player values, the effect list, the control message queue or the recorded
 * hooks.
 */
#include "net/effect_handlers.h"

#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "net/map_data.h"
#include "tests/net/game_fixture.h"
#include "tests/net/recorded_hooks.h"
#include "world/effects.h"
#include "world/light.h"

namespace {
struct CreatureState : GameFixture {
    void SetUp() override {
        // The base comes first: it starts the world and enters the game with KEY, and the map
        // below can only be received after that. The map makes the monster known to the client.
        GameFixture::SetUp();
        receive(smallMap());
    }
    // Looks the creature up at every call and dereferences the result unchecked, so a test may use
    // it only while the client knows the monster.
    TCreature& monster() { return *GetCreature(TEST_MONSTER_ID); }
};
}  // namespace

// The closing health message for the known monster is the probe: if a handler above it skipped its
// fields or read past them on finding no creature, the 42 would not arrive where it is expected.
TEST_F(CreatureState, MessagesForUnknownCreaturesAreReadWholeAndDropped) {
    const std::uint32_t Unknown = 777;
    TWire Messages;
    Messages.byte(SCREATUREHEALTH).quad(Unknown).byte(5);
    Messages.byte(SCREATURELIGHT).quad(Unknown).byte(5).byte(6);
    // An outfit message has two lengths. A type other than zero is followed by five single bytes,
    // a type of zero by one object type as a word, and both forms end with the mount. The next
    // line sends the short form, so both have to be read whole.
    Messages.byte(SCREATUREOUTFIT).quad(Unknown).word(3).byte(1).byte(2).byte(3).byte(4).byte(5).word(0);
    Messages.byte(SCREATUREOUTFIT).quad(Unknown).word(0).word(DEMO_CHEST).word(0);
    Messages.byte(SCREATURESPEED).quad(Unknown).word(1).word(2);
    Messages.byte(SCREATURESKULL).quad(Unknown).byte(1);
    Messages.byte(SCREATUREPARTY).quad(Unknown).byte(1);
    Messages.byte(SCREATUREUNPASS).quad(Unknown).byte(1);
    Messages.byte(SCREATUREMARKS).quad(Unknown).byte(1).byte(1);
    Messages.byte(SCREATUREPVPHELPERS).quad(Unknown).word(1);
    Messages.byte(SCREATURETYPE).quad(Unknown).byte(1);
    Messages.byte(SCREATUREHEALTH).quad(TEST_MONSTER_ID).byte(42);
    receive(Messages);
    EXPECT_EQ(monster().HealthPercent, 42);
}

TEST_F(CreatureState, CreatureMessagesStoreTheirValues) {
    TWire Messages;
    Messages.byte(SCREATURELIGHT).quad(TEST_MONSTER_ID).byte(5).byte(6);
    Messages.byte(SCREATUREOUTFIT).quad(TEST_MONSTER_ID).word(0).word(DEMO_CHEST).word(0);
    Messages.byte(SCREATURESPEED).quad(TEST_MONSTER_ID).word(100).word(150);
    Messages.byte(SCREATURESKULL).quad(TEST_MONSTER_ID).byte(3);
    Messages.byte(SCREATUREPARTY).quad(TEST_MONSTER_ID).byte(4);
    // The 7 is expected back as 1 below: the field keeps only whether the byte was set, not its
    // value.
    Messages.byte(SCREATUREUNPASS).quad(TEST_MONSTER_ID).byte(7);
    Messages.byte(SCREATUREPVPHELPERS).quad(TEST_MONSTER_ID).word(900);
    Messages.byte(SCREATURETYPE).quad(TEST_MONSTER_ID).byte(2);
    Messages.byte(SCREATUREMARKS).quad(TEST_MONSTER_ID).byte(0).byte(5);
    receive(Messages);
    EXPECT_EQ(monster().LightIntensity, 5);
    EXPECT_EQ(monster().LightColor, 6);
    EXPECT_EQ(monster().OutfitType, 0);
    EXPECT_EQ(monster().OutfitData[0], DEMO_CHEST);
    EXPECT_EQ(monster().Speed, 150);
    EXPECT_EQ(PlayerSpeed, 220);  // another creature's speed leaves the player's alone
    EXPECT_EQ(monster().PKFlag, 3);
    EXPECT_EQ(monster().PARTYFlag, 4);
    EXPECT_EQ(monster().Unpassable, 1);
    EXPECT_EQ(monster().PvPHelpers, 900);
    EXPECT_EQ(monster().CreatureType, 2);
    EXPECT_TRUE(monster().HasMark);
    // The mark was sent as colour index 5 and is kept as a colour, whose blue part is checked
    // here.
    EXPECT_EQ(monster().MarkColor.B, 255);

    // The byte after the creature picks the mark: 0 is the lasting one, 1 the timed one. With
    // colour 255 the first message takes the lasting mark away, while the second stores the raw
    // 255 as the timed colour and must not bring HasMark back.
    receive(TWire()
                .byte(SCREATUREMARKS)
                .quad(TEST_MONSTER_ID)
                .byte(0)
                .byte(255)
                .byte(SCREATUREMARKS)
                .quad(TEST_MONSTER_ID)
                .byte(1)
                .byte(255));
    EXPECT_FALSE(monster().HasMark);
    EXPECT_EQ(monster().TimedMarkColor, 255);
    // The same colour as the hidden mark, yet a shown one: the byte decides, not the colour.
    receive(TWire().byte(SCREATUREMARKS).quad(TEST_MONSTER_ID).byte(0).byte(183));
    EXPECT_TRUE(monster().HasMark);
    EXPECT_EQ(monster().MarkColor, TColor::fromIndex(NO_MARK_INDEX));

    // The first word is the base speed, the second the current one. For the player's own creature
    // both also reach the player globals, which the monster's 150 above left at 220.
    receive(TWire().byte(SCREATURESPEED).quad(TEST_PLAYER_ID).word(200).word(260));
    EXPECT_EQ(PlayerBaseSpeed, 200);
    EXPECT_EQ(PlayerSpeed, 260);
}

TEST_F(CreatureState, LightEffectsAndMissiles) {
    // The numbers are message types: 130 carries brightness and colour, 131 a position and an
    // effect, 133 two positions and a missile type.
    receive(TWire()
                .byte(130)
                .byte(40)
                .byte(215)
                .byte(131)
                .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
                .byte(DEMO_EFFECT_FIRE)
                .byte(133)
                .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
                .position(PLAYER_X + 3, PLAYER_Y, PLAYER_Z)
                .byte(DEMO_MISSILE_ARROW));
    EXPECT_EQ(AmbienteBrightness, 40);
    EXPECT_EQ(AmbienteColor.R, 255);
    int Graphical = 0, Missiles = 0;
    // Counts over the whole effect list, as the place an effect is put in is not fixed here; each
    // comparison adds 0 or 1.
    for (const TEffect& Effect : Effects) {
        Graphical += Effect.Status == EFFECT_GRAPHICAL;
        Missiles += Effect.Status == EFFECT_MISSILE;
    }
    EXPECT_EQ(Graphical, 1);
    EXPECT_EQ(Missiles, 1);
    // Missile type 0 is below the valid range and has to end in an error that names the broken
    // condition.
    EXPECT_FAILS_WITH(receive(TWire()
                                  .byte(133)
                                  .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
                                  .position(PLAYER_X + 1, PLAYER_Y, PLAYER_Z)
                                  .byte(0)),
                      "Type>0");
}

// Values that drawing would look up and not find fail where they are read, and nothing of them is kept.
TEST_F(CreatureState, ValuesTheDataOrTheIconsLackFailAtOnceAndChangeNothing) {
    // Each case pairs one bad message with the condition its error must quote. The missile type is
    // the first one past the demo data, and the 7 in the last case is the first value above the
    // range 0 to 6.
    struct {
        const char* Reason;
        TWire Message;
    } Cases[] = {
        {"IsMissileType(Type)", TWire()
                                    .byte(SMISSILEEFFECT)
                                    .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
                                    .position(PLAYER_X + 1, PLAYER_Y, PLAYER_Z)
                                    .byte(DEMO_MISSILE_COUNT + 1)},
        {"IsObjectType(ObjectType)", TWire().byte(SCREATUREOUTFIT).quad(TEST_MONSTER_ID).word(0).word(9999).word(0)},
        {"IsOutfitType(OutfitType)",
         TWire().byte(SCREATUREOUTFIT).quad(TEST_MONSTER_ID).word(999).byte(1).byte(2).byte(3).byte(4).byte(0).word(0)},
        {"IsOutfitType(Mount)", TWire().byte(SCREATUREOUTFIT).quad(TEST_MONSTER_ID).word(0).word(0).word(999)},
        {"In(PKFlag,0,6)", TWire().byte(SCREATURESKULL).quad(TEST_MONSTER_ID).byte(255)},
        {"In(PARTYFlag,0,11)", TWire().byte(SCREATUREPARTY).quad(TEST_MONSTER_ID).byte(255)},
        // Not even a creature out of view may carry them: the message is wrong whoever it is for.
        {"In(PKFlag,0,6)", TWire().byte(SCREATURESKULL).quad(777).byte(7)},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Reason);
        // This has to be a copy: monster() returns a reference, and a reference kept here would be
        // compared with itself after the message. Taking it anew in each round ties a change to
        // the case that made it.
        const TCreature Before = monster();
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Reason);
        EXPECT_EQ(monster().OutfitType, Before.OutfitType);
        EXPECT_EQ(monster().OutfitData[0], Before.OutfitData[0]);
        EXPECT_EQ(monster().MountType, Before.MountType);
        EXPECT_EQ(monster().PKFlag, Before.PKFlag);
        EXPECT_EQ(monster().PARTYFlag, Before.PARTYFlag);
    }
    // The refused missile belongs to no creature, so the loop above cannot notice it; the effect
    // list has to show that none was started.
    int Missiles = 0;
    for (const TEffect& Effect : Effects) Missiles += Effect.Status == EFFECT_MISSILE;
    EXPECT_EQ(Missiles, 0);
}

TEST_F(CreatureState, TextRequestsTakeTheObjectDataAndGoToTheDialog) {
    // The 255 and 12 after the coin type belong to the object. Left unread, they would shift the
    // length 512 and the three strings behind it.
    receive(TWire()
                .byte(150)
                .quad(9)
                .word(DEMO_GOLD_COIN)
                .byte(255)
                .byte(12)
                .word(512)
                .string("text")
                .string("Ann")
                .string("today")
                .byte(151)
                .byte(1)
                .quad(4)
                .string("a, b"));
    CMessageQueue& Queue = GetControlMessageQueue();
    // Stops the test on a wrong count, because the pop and peek below rely on two entries, in the
    // order the messages came.
    ASSERT_EQ(Queue.size(), 2);
    CMessageQueue::TMessageData Text = Queue.pop();
    ASSERT_EQ(Text.Type, SHOW_TEXT);
    const TTextRequest& Request = *Text.Data1.pointer<TTextRequest>();
    EXPECT_EQ(Request.TextID, 9u);
    EXPECT_EQ(Request.MaxLength, 512);
    EXPECT_EQ(Request.Text, "text");
    EXPECT_EQ(Request.Author, "Ann");
    EXPECT_EQ(Request.Date, "today");
    // Request refers to data held by the popped entry, so it is released only after the last check
    // on it.
    Text.freeData();
    EXPECT_EQ(Queue.peek().Type, EDIT_LIST);
    EXPECT_EQ(Queue.peek().Data1.pointer<TListRequest>()->Text, "a, b");
}

TEST_F(CreatureState, TacticsTakeAnyNonZeroSecureModeAsOn) {
    // Starts from off, so the true below can only come from the message, whose third value is a 7
    // and not a 1.
    Preferences.SecureMode = false;
    ClearRecordedHooks();
    receive(TWire().byte(SSETTACTICS).byte(3).byte(1).byte(7).byte(2));
    EXPECT_EQ(Preferences.AttackMode, 3);
    EXPECT_EQ(Preferences.ChaseMode, 1);
    EXPECT_TRUE(Preferences.SecureMode);
    EXPECT_EQ(ExpertPvPMode, 2);
    // The combat buttons are told after the values are stored.
    EXPECT_EQ(RecordedSidePanelSteps(), (std::vector<std::string>{"fight settings"}));
}
