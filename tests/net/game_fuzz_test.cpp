// Random and mutated server messages against a client in the running game: every one is either handled or ends
// the connection with an error of ours; none may crash or corrupt memory.
#include <random>

#include "net/stored_error_reports.h"
#include "tests/net/game_fixture.h"
#include "world/inventory.h"

namespace {
// Keeps the tools of the fuzz test together: corpus supplies well-formed messages, mutate damages
// them, survives judges the outcome, and restoreRunningGame undoes what a frame did to the global
// client state before the next one is sent.
struct GameFuzz : GameFixture {
    // The fixed seed makes each run draw the same sequence with the same standard library, so a
    // round that failed can be run again. An added or removed draw changes all frames after it.
    std::mt19937 Random{20261212};

    // Gives 0 to Limit - 1. Limit must be at least 1, since a distribution from 0 to -1 is not
    // allowed; callers that pass a size check for empty first or add one.
    int below(int Limit) { return std::uniform_int_distribution<int>(0, Limit - 1)(Random); }

    // Whole, sensible messages to start from. Purely random bytes tend to fail at the first field,
    // while a message with one or two damaged places gets further into its handler. A message type
    // that is missing here is reached only by random bytes or a changed type byte, so a new
    // handler deserves an entry.
    std::vector<TWire> corpus() {
        const int X = PLAYER_X, Y = PLAYER_Y, Z = PLAYER_Z;
        std::vector<TWire> Messages = {
            TWire().byte(SCREATEONMAP).position(X, Y - 1, Z).byte(255).word(DEMO_GOLD_COIN).byte(255).byte(9),
            TWire().byte(SCREATEONMAP).position(X + 2, Y, Z).byte(255).word(DEMO_GRASS).byte(255),
            TWire().byte(SCHANGEONMAP).position(X, Y, Z).byte(0).word(DEMO_STONE_FLOOR).byte(255),
            TWire()
                .byte(SCHANGEONMAP)
                .word(0xFFFF)
                .quad(TEST_MONSTER_ID)
                .word(99)
                .quad(TEST_MONSTER_ID)
                .byte(1)
                .byte(0),
            TWire().byte(SDELETEONMAP).position(X + 1, Y, Z).byte(1),
            TWire().byte(SMOVECREATURE).position(X + 1, Y, Z).byte(1).position(X + 1, Y + 1, Z),
            TWire().byte(SMOVECREATURE).word(0xFFFF).quad(TEST_MONSTER_ID).position(X + 2, Y, Z),
            TWire().byte(SFIELDDATA).position(X, Y + 1, Z).word(0).word(DEMO_WATER).byte(255).byte(1).word(0xFF00),
            TWire().byte(STOPROW).emptyFields(MAPSIZE_X * MAPSIZE_Z),
            TWire().byte(STOPFLOOR).emptyFields(6 * FLOOR_FIELDS),
            TWire().byte(SBOTTOMFLOOR).emptyFields(3 * FLOOR_FIELDS),
            TWire().byte(SAMBIENTE).byte(100).byte(30),
            TWire().byte(SGRAPHICALEFFECT).position(X, Y, Z).byte(DEMO_EFFECT_SPARKLE),
            TWire().byte(SMISSILEEFFECT).position(X, Y, Z).position(X + 2, Y + 1, Z).byte(DEMO_MISSILE_FIREBALL),
            TWire()
                .byte(142)
                .quad(TEST_MONSTER_ID)
                .word(DEMO_OUTFIT_OGRE)
                .byte(1)
                .byte(2)
                .byte(3)
                .byte(4)
                .byte(3)
                .word(0),
            TWire().byte(SCREATURESPEED).quad(TEST_PLAYER_ID).word(200).word(300),
            TWire().byte(SCREATUREMARKS).quad(TEST_MONSTER_ID).byte(1).byte(12),
            TWire()
                .byte(SEDITTEXT)
                .quad(1)
                .word(DEMO_LETTER)
                .byte(255)
                .word(100)
                .string("hello")
                .string("me")
                .string("now"),
            TWire().byte(SEDITLIST).byte(0).quad(2).string("list"),
            TWire().byte(SSETTACTICS).byte(1).byte(1).byte(1).byte(1),
            TWire()
                .byte(23)
                .quad(TEST_PLAYER_ID)
                .word(50)
                .byte(0)
                .quad(2147483647u)
                .byte(0)
                .quad(2147483647u)
                .byte(0)
                .quad(2147483647u)
                .byte(1)
                .byte(1)
                .byte(1)
                .string("")
                .word(1),
            TWire().byte(SDEAD).byte(0).byte(50),
            TWire().byte(SPLAYERDATABASIC).byte(1).quad(2000000000).byte(2).word(1).byte(0),
            TWire()
                .byte(SPLAYERDATACURRENT)
                .word(150).word(185).quad(4000).quad(4500).quad(4200).quad(0).word(8).byte(42)
                .word(100).word(0).word(0).word(50).word(150).word(35).word(40).byte(3).byte(2).byte(17)
                .byte(100).word(2520).word(220).word(60).word(720).word(30).byte(1),
            TWire().byte(SPLAYERSKILLS).append(TWire().word(10).word(10).byte(50)).append(TWire().word(11).word(10)
                .byte(60)).append(TWire().word(12).word(10).byte(0)).append(TWire().word(13).word(10).byte(0))
                .append(TWire().word(14).word(10).byte(0)).append(TWire().word(15).word(10).byte(0))
                .append(TWire().word(16).word(10).byte(0)).append(TWire().quad(0).quad(0).quad(0).quad(0).quad(0)
                .quad(0)),
            TWire().byte(SPREMIUMTRIGGER).byte(2).byte(8).byte(15),
            TWire().byte(SUNJUSTIFIEDPOINTS).byte(10).byte(1).byte(20).byte(2).byte(30).byte(3).byte(4),
            TWire().byte(SBUDDYDATA).quad(77).string("Anna").string("note").quad(3).byte(1).byte(0),
            TWire().byte(SBUDDYSTATUSCHANGE).quad(77).byte(1),
            TWire().byte(SMARKETENTER).quad(500).quad(0).byte(1).word(1).word(DEMO_SWORD).word(2),
            TWire()
                .byte(SMARKETBROWSE)
                .word(DEMO_SWORD)
                .quad(1)
                .quad(1800000000)
                .word(1)
                .word(3)
                .quad(90)
                .string("B")
                .quad(0),
            TWire()
                .byte(SMARKETBROWSE)
                .word(0xFFFF)
                .quad(0)
                .quad(1)
                .quad(1800000000)
                .word(2)
                .word(DEMO_AXE)
                .word(1)
                .quad(5)
                .byte(3),
            TWire()
                .byte(SSHOWMODALDIALOG)
                .quad(1)
                .string("T")
                .string("x")
                .byte(1)
                .string("Go")
                .byte(1)
                .byte(1)
                .string("A")
                .byte(2)
                .byte(1)
                .byte(1)
                .byte(0),
            TWire()
                .byte(SPREMIUMSHOP)
                .byte(1)
                .quad(10)
                .quad(5)
                .word(2)
                .string("A")
                .string("")
                .byte(0)
                .byte(0)
                .string("")
                .string("B")
                .string("")
                .byte(0)
                .byte(0)
                .string("A"),
            TWire()
                .byte(SPREMIUMSHOPOFFERS)
                .string("B")
                .word(1)
                .quad(3)
                .string("P")
                .string(" d ")
                .quad(9)
                .byte(2)
                .quad(1)
                .quad(20)
                .byte(1)
                .string("r")
                .byte(1)
                .string("p")
                .word(0),
            TWire().byte(STRANSACTIONHISTORY).quad(0).quad(1).byte(1).quad(1).byte(0).quad(5).string("x"),
            TWire().byte(SWORLDENTERED),
            TWire().byte(SPING),
        };
        // The full map is part of the corpus too, so that damaged map data is tried as well as the
        // single rows, floors and fields above.
        Messages.push_back(smallMap());
        // What the player carries and trades, and the lists for the side panels.
        Messages.push_back(TWire()
                               .byte(SCONTAINER)
                               .byte(1)
                               .word(DEMO_BACKPACK)
                               .byte(255)
                               .string("bag")
                               .byte(4)
                               .byte(0)
                               .byte(1)
                               .byte(0)
                               .word(2)
                               .word(0)
                               .byte(2)
                               .word(DEMO_SWORD)
                               .byte(255)
                               .word(DEMO_GOLD_COIN)
                               .byte(255)
                               .byte(3));
        // Refers to container 1, which the message before it opens. The test picks messages at
        // random, so this one often comes while no such container is open, and that has to be
        // handled as well.
        Messages.push_back(TWire().byte(SCREATEINCONTAINER).byte(1).word(0).word(DEMO_ROPE).byte(255));
        Messages.push_back(TWire().byte(SDELETEINCONTAINER).byte(1).word(1).word(0));
        Messages.push_back(TWire().byte(SSETINVENTORY).byte(5).word(DEMO_SWORD).byte(255));
        Messages.push_back(
            TWire().byte(SNPCOFFER).string("Guide").word(1).word(DEMO_ROPE).byte(0).string("rope").quad(1).quad(2).quad(3));
        Messages.push_back(TWire().byte(SPLAYERGOODS).quad(30).quad(0).byte(1).word(DEMO_ROPE).byte(1));
        Messages.push_back(TWire().byte(SOWNOFFER).string("Hero").byte(1).word(DEMO_SWORD).byte(255));
        Messages.push_back(TWire().byte(SCOUNTEROFFER).string("Bob").byte(1).word(DEMO_AXE).byte(255));
        // Closes a trade that the two offers above may or may not have opened, depending on what
        // was drawn before it in the frame.
        Messages.push_back(TWire().byte(SCLOSETRADE));
        Messages.push_back(TWire()
                               .byte(SOUTFIT)
                               .word(DEMO_OUTFIT_CITIZEN)
                               .byte(1)
                               .byte(2)
                               .byte(3)
                               .byte(4)
                               .byte(0)
                               .word(0)
                               .byte(1)
                               .word(DEMO_OUTFIT_WANDERER)
                               .string("Wanderer")
                               .byte(1)
                               .byte(0));
        Messages.push_back(TWire().byte(SAUTOMAPFLAG).position(X, Y, Z).byte(3).string("here"));
        // The entries follow their number, here 1. Damage to that number makes the reader expect
        // entries the frame does not hold.
        Messages.push_back(TWire().byte(SQUESTLOG).word(1).word(7).string("quest").byte(1));
        Messages.push_back(TWire().byte(SQUESTLINE).word(7).byte(1).string("mission").string("text"));
        Messages.push_back(TWire().byte(SPLAYERINVENTORY).word(1).word(DEMO_ROPE).byte(0).word(2));
        return Messages;
    }

    // Works on its own copy, so the corpus stays intact for later rounds. One to four changes are
    // made one after the other, each to the result of the last, and each kind is equally likely.
    std::vector<std::uint8_t> mutate(std::vector<std::uint8_t> Bytes) {
        const int Changes = 1 + below(4);
        for (int Change = 0; Change < Changes; ++Change) {
            switch (below(5)) {
                case 0:
                    // Overwrites one byte with any value, which may happen to be the one it had.
                    // The check for empty is needed because an earlier cut can leave nothing.
                    if (!Bytes.empty())
                        Bytes[below(static_cast<int>(Bytes.size()))] = static_cast<std::uint8_t>(below(256));
                    break;
                case 1:
                    // Cuts the end off: the new size is 0 to Size - 1, so at least one byte goes
                    // and perhaps all of them.
                    if (!Bytes.empty()) Bytes.resize(below(static_cast<int>(Bytes.size())));
                    break;
                case 2:
                    // Inserts one byte and moves the rest along, so later fields are read out of
                    // place. The + 1 allows the place behind the last byte and also keeps the
                    // limit at 1 for an empty message.
                    Bytes.insert(Bytes.begin() + below(static_cast<int>(Bytes.size()) + 1),
                                 static_cast<std::uint8_t>(below(256)));
                    break;
                case 3:
                    // Flips exactly one bit, 1 << 0 to 1 << 7, so the value does change, unlike in
                    // the first case.
                    if (!Bytes.empty())
                        Bytes[below(static_cast<int>(Bytes.size()))] ^= static_cast<std::uint8_t>(1 << below(8));
                    break;
                default:
                    // Replaces the type byte, which hands the fields of one message to the handler
                    // of another. A message of one byte is left as it is, since it has no fields
                    // to hand over.
                    if (Bytes.size() > 1) Bytes[0] = static_cast<std::uint8_t>(below(256));
                    break;
            }
        }
        return Bytes;
    }

    // Handles the frame; an error of ours ends the connection and counts as a good outcome, anything else fails.
    bool survives(const TWire& Frame) {
        try {
            receive(Frame);
            return true;
        } catch (const TMyException&) {
            return true;
        } catch (...) {
            // Reached by exceptions of any other type, such as those of the standard library. A
            // crash is not caught here; it ends the test program.
            return false;
        }
    }

    // Brings back the state each round starts from. The order matters: buffer, connection state
    // and key must be right before the map at the end is received, because that goes through the
    // same path as any other frame.
    void restoreRunningGame() {
        // A frame that was refused stays in the buffer and would make the map below fail.
        ResetReceiveBuffer();
        // Messages put in the queue for dialogs would otherwise pile up over thousands of rounds.
        GetControlMessageQueue().clear();
        ClearInventory();
        ClearErrorReports();
        SetConnectionState(GAME_RUNNING);
        // A damaged login success message can leave another player id behind.
        PlayerID = TEST_PLAYER_ID;
        // A mutated challenge sends a game login, which draws a new key.
        SetSymmetricKey(KEY);
        // Runs outside survives, so an error here is not taken as a good outcome but leaves the
        // test as a failure.
        receive(smallMap());
    }
};
}  // namespace

TEST_F(GameFuzz, MutatedAndRandomMessagesEndAtMostTheConnection) {
    const std::vector<TWire> Corpus = corpus();
    restoreRunningGame();
    int Failures = 0;
    // Of the 4000 rounds every tenth, starting with round 0, sends plain random bytes; the other
    // 3600 send damaged messages.
    for (int Round = 0; Round < 4000; ++Round) {
        TWire Frame;
        if (Round % 10 == 0) {
            // Gives 0 to 63 bytes, so an empty frame is tried as well.
            const int Size = below(64);
            for (int Index = 0; Index < Size; ++Index) Frame.byte(below(256));
        } else {
            // One to three damaged messages share a frame. When one was cut short, its handler
            // goes on reading in the next, which brings in field values no single change would
            // make.
            const int Count = 1 + below(3);
            for (int Index = 0; Index < Count; ++Index) {
                Frame.append(TWire{mutate(Corpus[below(static_cast<int>(Corpus.size()))].Bytes)});
            }
        }
        if (!survives(Frame)) {
            // The round number is enough to find the frame again, as the seed is fixed.
            ADD_FAILURE() << "round " << Round;
            // Goes on after the first five failures and stops at the sixth, so that one common
            // fault does not flood the output.
            if (++Failures > 5) break;
        }
        restoreRunningGame();
    }
}
