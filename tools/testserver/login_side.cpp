/*
 * Takes the first message of a login connection apart, then picks one of several answers by the
 * options and the account. The request carries two RSA blocks: one holds the session's symmetric
 * key, the account name and the password, the other the token and some client details. The key is
 * set on the connection before any reply goes out. Parsing and sending report trouble by
 * exceptions, which leave ServeLogin and end only that connection. Keys given out with a character
 * list are kept in a list shared through IssuedSessionKeys.
 */
#include "tools/testserver/login_side.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "net/message_types.h"
#include "tools/testserver/wire_numbers.h"

namespace {
constexpr int SYSTEM_INFORMATION_SIZE = 47;
constexpr int NO_SYSTEM_INFORMATION = 255;
constexpr int SESSION_KEY_BYTES = 12;
constexpr const char* WORLD_NAME = "Testland";
constexpr const char* WORLD_HOST = "127.0.0.1";

struct TReplyName {
    const char* Name;
    ELoginReply Reply;
};

// ParseLoginReply searches this table. The names also stand in the usage text of main.cpp, so a
// new reply has to be added in both places.
constexpr TReplyName REPLY_NAMES[] = {
    {"characters", ELoginReply::CHARACTERS},
    {"failure", ELoginReply::FAILURE},
    {"refused", ELoginReply::REFUSED},
    {"statistics", ELoginReply::STATISTICS},
    {"token", ELoginReply::TOKEN},
    {"client-update", ELoginReply::CLIENT_UPDATE},
    {"unknown-information", ELoginReply::UNKNOWN_INFORMATION},
    {"motd", ELoginReply::MESSAGE_OF_THE_DAY},
    {"survey", ELoginReply::SURVEY},
    {"unknown-type", ELoginReply::UNKNOWN_TYPE},
};

struct TLoginRequest {
    int Code = 0;
    int Version = 0;
    std::uint32_t Version2 = 0;
    std::uint32_t Signatures[3] = {};
    std::uint8_t Key[KEY_SIZE] = {};
    std::string Account;
    std::string Password;
    bool SystemInformation = false;
    int Direct3D9 = 0;
    int OpenGL = 0;
    std::string GraphicsText1;
    std::string GraphicsText2;
    std::string Token;
    int StayLoggedIn = 0;
    std::uint32_t FeaturesEDX = 0;
    std::uint32_t FeaturesECX = 0;
};

// The block's first byte keeps the number below the modulus; anything else is not a block of ours.
TBytes Decipher(const TPrivateKey& Key, const TBytes& Block) {
    TBytes Plain;
    if (!Key.decipher(Block, Plain) || Plain[0] != 0) throw std::runtime_error("an RSA block does not decipher");
    return Plain;
}

// Reads the fields strictly in wire order, since the reader only moves forward. The two blocks are
// deciphered on the way, but their contents are taken apart only after the outer message has
// proved to have the right length.
TLoginRequest ReadLoginRequest(const TBytes& Payload, const TPrivateKey& Key) {
    TMessageReader Reader(Payload);
    if (Reader.byte() != LOGIN_REQUEST) throw std::runtime_error("the first message is not a login request");
    TLoginRequest Request;
    Request.Code = Reader.word();
    Request.Version = Reader.word();
    Request.Version2 = Reader.quad();
    for (std::uint32_t& Signature : Request.Signatures) Signature = Reader.quad();
    Reader.byte();
    const TBytes LoginBlock = Decipher(Key, Reader.block(128));
    Request.Direct3D9 = Reader.byte();
    Request.OpenGL = Reader.byte();
    Request.GraphicsText1 = Reader.string();
    Request.GraphicsText2 = Reader.string();
    const TBytes TokenBlock = Decipher(Key, Reader.block(128));
    // Leftover bytes mean that the layout differs from the one read here, so the request is turned
    // down rather than half understood.
    if (Reader.left() != 0) throw std::runtime_error("the login request is longer than its fields");

    TMessageReader Login(LoginBlock);
    // Skips the leading zero that Decipher has already checked; the token block below starts the
    // same way.
    Login.byte();
    const TBytes NewKey = Login.block(KEY_SIZE);
    std::copy(NewKey.begin(), NewKey.end(), Request.Key);
    Request.Account = Login.string();
    Request.Password = Login.string();
    // What is left in the block decides: 47 bytes or more are passed over as system information
    // and only their presence is noted, while fewer must begin with the value 255.
    if (Login.left() >= SYSTEM_INFORMATION_SIZE) {
        Login.block(SYSTEM_INFORMATION_SIZE);
        Request.SystemInformation = true;
    } else if (Login.byte() != NO_SYSTEM_INFORMATION) {
        throw std::runtime_error("the login block has neither system information nor its stand-in");
    }
    TMessageReader Token(TokenBlock);
    Token.byte();
    Request.Token = Token.string();
    Request.StayLoggedIn = Token.byte();
    Request.FeaturesEDX = Token.quad();
    Request.FeaturesECX = Token.quad();
    return Request;
}

// Never the password or the token: only whether one came.
void LogRequest(const TLoginRequest& Request) {
    std::fprintf(stderr,
                 "login request: account '%s', code %d, versions %d %u, signatures %08x %08x %08x, "
                 "system information %s, Direct3D9 %d, OpenGL %d, graphics '%s' '%s', token %s, "
                 "stay logged in %d, features %08x %08x\n",
                 Request.Account.c_str(), Request.Code, Request.Version, Request.Version2, Request.Signatures[0],
                 Request.Signatures[1], Request.Signatures[2], Request.SystemInformation ? "sent" : "left out",
                 Request.Direct3D9, Request.OpenGL, Request.GraphicsText1.c_str(), Request.GraphicsText2.c_str(),
                 Request.Token.empty() ? "none" : "given", Request.StayLoggedIn, Request.FeaturesEDX,
                 Request.FeaturesECX);
}

// Writes each random byte as two hexadecimal digits, high half first, so 12 bytes give 24
// characters. The byte 0xA7 becomes \"a7\": 0xA7 >> 4 is 10, the digit a, and 0xA7 & 15 is 7.
std::string NewSessionKey() {
    unsigned char Bytes[SESSION_KEY_BYTES];
    // Without random bytes the login fails; a key is never made from an unfilled buffer.
    if (RAND_bytes(Bytes, sizeof(Bytes)) != 1) throw std::runtime_error("no random bytes for a session key");
    static const char DIGITS[] = "0123456789abcdef";
    std::string Key;
    for (unsigned char Byte : Bytes) {
        Key += DIGITS[Byte >> 4];
        Key += DIGITS[Byte & 15];
    }
    return Key;
}

// Turns a failed send into an exception, so the functions below can write several messages in a
// row without checking each one.
void Send(TServerConnection& Connection, const TMessageWriter& Message) {
    if (!Connection.send(Message.result())) throw std::runtime_error("the client went away");
}

void SendText(TServerConnection& Connection, int Type, const std::string& Text) {
    Send(Connection, TMessageWriter().byte(Type).string(Text));
}

// Every world serves on the one game port: the first is the regular one, the others as the characters name them.
struct TWorldEntry {
    std::string Name;
    int Kind = 0;
};

// Lists each world once, in the order the characters first name them. Characters on no world,
// North, North and South give Testland, North, South. When two characters name the same world, the
// first one's WorldKind counts.
std::vector<TWorldEntry> WorldsOf(const TAccount& Account) {
    std::vector<TWorldEntry> Worlds{{WORLD_NAME, 0}};
    for (const TAccountCharacter& Character : Account.Characters) {
        if (Character.World.empty()) continue;
        bool Known = false;
        for (const TWorldEntry& World : Worlds) Known = Known || World.Name == Character.World;
        if (!Known) Worlds.push_back({Character.World, Character.WorldKind});
    }
    return Worlds;
}

// Needs the list that WorldsOf made from the same account, because the index is what ties a
// character to its world in the message. A character without a world matches no name and gets 0,
// the regular world.
int WorldIndex(const std::vector<TWorldEntry>& Worlds, const TAccountCharacter& Character) {
    for (std::size_t Index = 0; Index < Worlds.size(); ++Index)
        if (Worlds[Index].Name == Character.World) return static_cast<int>(Index);
    return 0;
}

void SendCharacterList(TServerConnection& Connection, const TAccount& Account, const TLoginOptions& Options,
                       std::uint16_t GamePort) {
    const std::string SessionKey = Options.SessionKey.empty() ? NewSessionKey() : Options.SessionKey;
    // Noted before it is sent, so the key is already in the list when the client comes back with
    // it. With a fixed key from the options the same text is added again at each login.
    IssuedSessionKeys().push_back(SessionKey);
    SendText(Connection, LOGINSERVER_SESSION_KEY, SessionKey);
    const std::vector<TWorldEntry> Worlds = WorldsOf(Account);
    TMessageWriter List;
    // Worlds and characters are each counted in a single byte, with the count ahead of the
    // entries.
    List.byte(LOGINSERVER_CHARACTER_LIST).byte(static_cast<int>(Worlds.size()));
    for (std::size_t Index = 0; Index < Worlds.size(); ++Index)
        List.byte(static_cast<int>(Index))
            .string(Worlds[Index].Name)
            .string(WORLD_HOST)
            .word(GamePort)
            .byte(Worlds[Index].Kind);
    List.byte(static_cast<int>(Account.Characters.size()));
    for (const TAccountCharacter& Character : Account.Characters)
        List.byte(WorldIndex(Worlds, Character)).string(Character.Name);
    List.byte(0).byte(1).quad(0);
    Send(Connection, List);
    std::fprintf(stderr, "sent the character list of '%s'\n", Account.Name.c_str());
}

TBytes ReadFile(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    if (!File) throw std::runtime_error("cannot read " + Path);
    return TBytes(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

// Announces the file's number and size, then sends its content in blocks that each carry their own
// length. 2500 bytes with a BlockSize of 1000 go out as 1000, 1000 and 500.
void SendTransfer(TServerConnection& Connection, const TLoginOptions& Options) {
    const TBytes Content = ReadFile(Options.Transfer.Path);
    Send(Connection, TMessageWriter()
                         .byte(Options.Transfer.WholeFile ? LOGINSERVER_NEW_FILE : LOGINSERVER_NEW_PATCH)
                         .byte(Options.Transfer.FileNumber)
                         .quad(static_cast<std::uint32_t>(Content.size())));
    std::size_t Sent = 0;
    // The test stands at the end, so an empty file still gets one block, of length 0. BlockSize
    // must be at least 1, or Sent would never grow; the command line sees to that.
    do {
        const std::size_t Count =
            std::min<std::size_t>(static_cast<std::size_t>(Options.BlockSize), Content.size() - Sent);
        TMessageWriter Block;
        Block.byte(LOGINSERVER_PATCH_DATA)
            .word(static_cast<int>(Count))
            .bytes(Content.data() + Sent, static_cast<int>(Count));
        Send(Connection, Block);
        Sent += Count;
    } while (Sent < Content.size());
    std::fprintf(stderr, "sent file number %d, %zu bytes\n", Options.Transfer.FileNumber, Content.size());
}

// The replies that end the login at once, without the character list.
bool SendEndingReply(TServerConnection& Connection, const TLoginOptions& Options) {
    switch (Options.Reply) {
        case ELoginReply::FAILURE:
            SendText(Connection, LOGINSERVER_FAILURE, "The test server fails this login.");
            return true;
        case ELoginReply::REFUSED:
            SendText(Connection, LOGINSERVER_REFUSED, Options.RefusalText);
            return true;
        case ELoginReply::TOKEN:
            // The three information requests share one message type; the byte after it tells them
            // apart: 0 for the token, 1 for the client update and 2 for the unknown one.
            Send(Connection, TMessageWriter().byte(LOGINSERVER_INFORMATION_REQUEST).byte(0));
            return true;
        case ELoginReply::CLIENT_UPDATE:
            Send(Connection, TMessageWriter().byte(LOGINSERVER_INFORMATION_REQUEST).byte(1));
            return true;
        case ELoginReply::UNKNOWN_INFORMATION:
            Send(Connection, TMessageWriter().byte(LOGINSERVER_INFORMATION_REQUEST).byte(2));
            return true;
        case ELoginReply::UNKNOWN_TYPE:
            Send(Connection, TMessageWriter().byte(99));
            return true;
        default:
            return false;
    }
}

// The replies that come before the character list.
void SendLeadingReply(TServerConnection& Connection, const TLoginOptions& Options) {
    switch (Options.Reply) {
        case ELoginReply::STATISTICS:
            Send(Connection, TMessageWriter().byte(LOGINSERVER_STATISTICS_SWITCH).byte(1));
            break;
        case ELoginReply::MESSAGE_OF_THE_DAY:
            // The number and the text travel in one string, parted by a line feed: number 1 gives
            // \"1\", a line feed and the welcome.
            SendText(Connection, LOGINSERVER_MESSAGE_OF_THE_DAY,
                     std::to_string(Options.MessageOfTheDayNumber) + "\nWelcome to Testland.");
            break;
        case ELoginReply::SURVEY:
            Send(Connection, TMessageWriter()
                                 .byte(LOGINSERVER_SURVEY_INVITATION)
                                 .quad(7)
                                 .string("Tell us about Testland.")
                                 .string("s7-token")
                                 .quad(1900000000));
            break;
        default:
            break;
    }
}
}  // namespace

// Leaves Reply untouched when the name is unknown; upper and lower case count as different.
bool ParseLoginReply(const std::string& Name, ELoginReply& Reply) {
    for (const TReplyName& Entry : REPLY_NAMES) {
        if (Name != Entry.Name) continue;
        Reply = Entry.Reply;
        return true;
    }
    return false;
}

// The list is made at the first call and lives until the program ends, so all callers get the same
// one and may keep the reference.
std::vector<std::string>& IssuedSessionKeys() {
    static std::vector<std::string> Keys;
    return Keys;
}

// The order decides which answer wins: an ending reply comes first, then a file transfer, then the
// refusal of a wrong account, and last the leading reply with the character list. The first two
// are therefore sent whether or not the account was right.
void ServeLogin(TServerConnection& Connection, const TBytes& Payload, const TLoginOptions& Options,
                const std::vector<TAccount>& Accounts, const TPrivateKey& Key, std::uint16_t GamePort) {
    TLoginRequest Request = ReadLoginRequest(Payload, Key);
    LogRequest(Request);
    // The client chose this key and sent it inside the first RSA block; it has to be in place
    // before the first reply, including refusals.
    Connection.setKey(Request.Key);
    const TAccount* Account = CheckAccount(Accounts, Request.Account, Request.Password);
    // The password has done its work once the account is checked. OPENSSL_cleanse is used because
    // the compiler may drop an ordinary overwrite of memory that is not read again.
    OPENSSL_cleanse(Request.Password.data(), Request.Password.size());
    if (SendEndingReply(Connection, Options)) return;
    if (Options.Transfer.Active) {
        SendTransfer(Connection, Options);
        return;
    }
    // The account's result is looked at only here, after the replies that do not depend on it.
    if (Account == nullptr) {
        std::fprintf(stderr, "refused account '%s'\n", Request.Account.c_str());
        SendText(Connection, LOGINSERVER_REFUSED, "Account name or password is not correct.");
        return;
    }
    SendLeadingReply(Connection, Options);
    SendCharacterList(Connection, *Account, Options, GamePort);
}
