/*
 * Runs one client connection of the game from the challenge to the logout. ServeGame copies the
 * options into a TGameSession, sends the challenge in plain, reads the login and sets its cipher
 * key on the connection; every later message goes through that key. From then on it is a single
 * loop: client messages go into the session, and whatever the session returns is sent back.
 * Options that concern only the first login of the run are remembered in function-local statics,
 * which outlive the connection. Malformed logins leave ServeGame as std::runtime_error, while a
 * lost connection simply returns.
 */
#include "tools/testserver/game_side.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>
#include <stdexcept>

#include "net/message_types.h"
#include "tools/testserver/client_message_log.h"
#include "tools/testserver/game_session.h"
#include "tools/testserver/login_side.h"
#include "tools/testserver/wire_numbers.h"

namespace {
// How long the server waits for a client message before it lets the world move on.
constexpr int TICK_MS = 50;

// The login as read from the wire. Key goes to the connection, the last four fields go on to the
// session, and the rest is only logged.
struct TGameLogin {
    int Code = 0;
    int Version = 0;
    std::uint32_t Version2 = 0;
    int DataSignature = 0;
    std::uint8_t Key[KEY_SIZE] = {};
    int GameMaster = 0;
    std::string SessionKey;
    std::string CharacterName;
    std::uint32_t Timestamp = 0;
    int RandomNumber = 0;
};

// Reads the fields in wire order, so no read can be moved. The plain part ends with a 128-byte
// enciphered block, which holds the cipher key, session key and character name.
TGameLogin ReadGameLogin(const TBytes& Payload, const TPrivateKey& Key) {
    TMessageReader Reader(Payload);
    if (Reader.byte() != GAME_LOGIN) throw std::runtime_error("the first message is not a game login");
    TGameLogin Login;
    Login.Code = Reader.word();
    Login.Version = Reader.word();
    Login.Version2 = Reader.quad();
    Login.DataSignature = Reader.word();
    Reader.byte();
    TBytes Plain;
    // Plain is looked at only once decipher has succeeded. A first byte other than 0 counts as a
    // failed decipherment too.
    if (!Key.decipher(Reader.block(128), Plain) || Plain[0] != 0) {
        throw std::runtime_error("the game login block does not decipher");
    }
    if (Reader.left() != 0) throw std::runtime_error("the game login is longer than its fields");
    TMessageReader Block(Plain);
    // Steps over the zero byte checked above, so that the key starts at the second byte of the
    // block.
    Block.byte();
    const TBytes NewKey = Block.block(KEY_SIZE);
    std::copy(NewKey.begin(), NewKey.end(), Login.Key);
    Login.GameMaster = Block.byte();
    Login.SessionKey = Block.string();
    Login.CharacterName = Block.string();
    Login.Timestamp = Block.quad();
    Login.RandomNumber = Block.byte();
    return Login;
}

// A steady clock, so that changes to the system time neither hurry nor stall the session's due
// times.
std::int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Stops at the first failed send and drops the rest. An empty list counts as success, so a tick
// with nothing due keeps the connection going.
bool SendAll(TServerConnection& Connection, const std::vector<TBytes>& Messages) {
    for (const TBytes& Message : Messages) {
        if (!Connection.send(Message)) return false;
    }
    return true;
}
// The first game login of the run waits on the list; the client leaves this connection when it tries again.
bool AnswerWithWaitingList(TServerConnection& Connection, const TGameOptions& Options) {
    static bool Answered = false;
    if (Options.LoginWaitSeconds < 0 || Answered) return false;
    Answered = true;
    TMessageWriter Wait;
    Wait.byte(SLOGINWAIT)
        .string("Testland is full.\nYou are number 3 on the waiting list.")
        .byte(Options.LoginWaitSeconds);
    if (!Connection.send(Wait.result())) return true;
    std::fprintf(stderr, "put the game login on the waiting list for %d seconds\n", Options.LoginWaitSeconds);
    // Pings are answered, so that the wait is not taken for a lost connection.
    TBytes Message;
    // Result starts at 0, so the first pass skips the body and goes on to read. The loop runs
    // until readFrame reports a negative result or a ping cannot be answered; messages other than
    // pings are ignored.
    for (int Result = 0; Result >= 0; Result = Connection.readFrame(Message, TICK_MS)) {
        if (Result > 0 && !Message.empty() && Message[0] == CPING &&
            !Connection.send(TMessageWriter().byte(SPINGBACK).result()))
            break;
    }
    return true;
}

// The first game login of the run gets the login error or advice the options name; an error ends the login, after
// an advice it goes on.
bool EndedByLoginText(TServerConnection& Connection, const TGameOptions& Options) {
    static bool Sent = false;
    if (Options.LoginText.empty() || Sent) return false;
    Sent = true;
    const bool Advice = Options.LoginText == "advice-empty";
    // "error-empty" and "advice-empty" both fall through to the empty string. The other two carry
    // one character each, the NUL given with its length because a plain literal would end before
    // it.
    const std::string Text = Options.LoginText == "error-nul"         ? std::string(1, '\0')
                             : Options.LoginText == "error-line-feed" ? std::string(1, '\n')
                                                                      : std::string();
    // A failed send also returns true, since there is no connection left to go on with.
    if (!Connection.send(TMessageWriter().byte(Advice ? SLOGINADVICE : SLOGINERROR).string(Text).result())) return true;
    std::fprintf(stderr, "sent the login text %s\n", Options.LoginText.c_str());
    return !Advice;
}
}  // namespace

bool IsEmptyLoginTextName(const std::string& Name) {
    for (const char* Known : {"refusal-empty", "error-empty", "error-nul", "error-line-feed", "advice-empty"})
        if (Name == Known) return true;
    return false;
}

void ServeGame(TServerConnection& Connection, const TPrivateKey& Key, const TGameOptions& Options) {
    std::random_device Random;
    // The random number is cut to 0 to 255 because the login brings it back as a single byte.
    TGameSession Session(static_cast<std::uint32_t>(std::time(nullptr)), static_cast<int>(Random() & 0xFF));
    Session.setSilent(Options.Silent);
    Session.setBrokenMap(Options.BrokenMap);
    Session.setSnapBack(Options.SnapBack);
    Session.setNight(Options.Night);
    Session.setZeroCoinStep(Options.ZeroCoinStep);
    Session.setLongStoreTexts(Options.LongStoreTexts);
    Session.setPvPFramesAllowed(!Options.NoPvPFrames);
    Session.setBugReportsAllowed(!Options.NoBugReports);
    Session.setFastSteps(Options.FastSteps);
    // Only the first world entry of the run meets the fault: the client's next login must get in.
    static bool FaultSent = false;
    if (!FaultSent && !Options.Fault.empty()) {
        Session.setFault(Options.Fault);
        FaultSent = true;
    }
    Session.setChatScript(Options.Chat);
    // The LL suffix makes the product 64 bits wide before it is handed over: 60 seconds become
    // 60000 milliseconds.
    Session.setBuddyLoginDelay(Options.BuddyLoginSeconds * 1000LL);
    Session.setBuddyAwayPeriod(Options.BuddyAwaySeconds * 1000LL);
    Session.setStoreLinkDelay(Options.StoreLinkSeconds * 1000LL);
    Session.setTutorialHintDelay(Options.TutorialHintSeconds * 1000LL);
    Session.setUnjustDelay(Options.UnjustSeconds * 1000LL);
    // An empty option keeps the session's own default address.
    if (!Options.StoreImageUrl.empty()) Session.setStoreImageUrl(Options.StoreImageUrl);
    if (!Connection.sendPlain(Session.challenge())) return;
    TBytes Request;
    if (!Connection.readPlainFrame(Request)) throw std::runtime_error("no game login after the challenge");
    const TGameLogin Login = ReadGameLogin(Request, Key);
    // Must come after the login is read, which arrives without this key, and before the first send
    // below, whose replies need it.
    Connection.setKey(Login.Key);
    if (!Options.RecordFile.empty()) Connection.recordTo(Options.RecordFile);
    const auto& Issued = IssuedSessionKeys();
    const bool Known = std::find(Issued.begin(), Issued.end(), Login.SessionKey) != Issued.end();
    // The session key is a secret of the login: only whether it was one of ours is logged.
    std::fprintf(stderr,
                 "game login: code %d, versions %d %u, data signature %04x, game master %d, session key %s, "
                 "character '%s', timestamp %u, random number %d\n",
                 Login.Code, Login.Version, Login.Version2, Login.DataSignature, Login.GameMaster,
                 Known ? "accepted" : "unknown", Login.CharacterName.c_str(), Login.Timestamp, Login.RandomNumber);
    // The waiting list is asked first, and when it answers, the login text is not touched. With
    // both options set, the first login gets the list and the next one the text.
    if (AnswerWithWaitingList(Connection, Options) || EndedByLoginText(Connection, Options)) return;
    TGameLoginFields Fields{Login.SessionKey, Login.CharacterName, Login.Timestamp, Login.RandomNumber};
    // The replies go out before ended() is checked, so a login error still reaches the client.
    if (!SendAll(Connection, Session.login(Fields, Known)) || Session.ended()) return;
    while (!Session.ended()) {
        TBytes Message;
        // Waits at most TICK_MS; 0 means no message came in that time, a negative result ends the
        // loop.
        const int Result = Connection.readFrame(Message, TICK_MS);
        if (Result < 0) break;
        if (Result > 0) {
            std::fprintf(stderr, "game message %s\n", DescribeClientMessage(Message).c_str());
            if (!SendAll(Connection, Session.receive(Message, NowMilliseconds()))) break;
        }
        // Runs on every pass, after a message as well as after a quiet wait, so a busy client
        // cannot hold up the world. Passes may therefore follow each other faster than TICK_MS,
        // and the session has to go by the time it is given, not by the number of ticks.
        if (!SendAll(Connection, Session.tick(NowMilliseconds()))) break;
    }
    std::fprintf(stderr, "game session ended\n");
}
