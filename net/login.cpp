#include "net/login.h"

#include <memory>
#include <stdexcept>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/buffer.h"
#include "foundation/error.h"
#include "foundation/random.h"
#include "foundation/rsa.h"
#include "foundation/system_information.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/login_handlers.h"
#include "net/message_types.h"
#include "net/player_socket.h"
#include "world/object_types.h"

namespace {
constexpr int KEY_SIZE = 16;
constexpr std::uint8_t NO_SYSTEM_INFORMATION = 255;
// Everything of the game login block besides the two texts: the leading 0, the key, the game-master flag,
// two text lengths, the time stamp and the random number.
constexpr int GAME_LOGIN_FIXED_BYTES = 1 + KEY_SIZE + 1 + 2 + 2 + 4 + 1;
constexpr int CHALLENGE_CHARACTER_LIST_SECONDS = 300;

// The block holds the key, credentials and machine data in the clear until it is enciphered; it is wiped
// however the building ends.
struct TLoginBlock {
    std::uint8_t Bytes[RSA_BLOCK_SIZE];
    ~TLoginBlock() { WipeMemory(Bytes, sizeof(Bytes)); }
    void fillRandom() {
        for (std::uint8_t& Byte : Bytes) Byte = GetRandomByte();
    }
};

// Installs a new key for the frames that follow and writes it into the block.
void DrawKeyInto(TWriteBuffer& Writer) {
    std::uint8_t Key[KEY_SIZE];
    for (std::uint8_t& Byte : Key) Byte = GetRandomByte();
    SetSymmetricKey(Key);
    Writer.writeBytes(Key, KEY_SIZE);
    WipeMemory(Key, sizeof(Key));
}

// The block's content never goes into the report: it holds the key and the password in the clear.
void Encipher(TLoginBlock& Block, const char* FailureText) {
    TRSAPublicKey PublicKey;
    try {
        PublicKey.SetRSAModulus();
        PublicKey.RSAEncryptBlock(Block.Bytes);
    } catch (const std::exception& Failure) {
        throw TMyException(__FILE__, __LINE__, FailureText, OLVEK_PAIRS(), std::string(Failure.what()));
    }
}

void WriteLoginBlock(TWriteBuffer& Writer, const char* AccountName, const char* Password) {
    Writer.writeByte(0);
    DrawKeyInto(Writer);
    Writer.writeString(AccountName);
    Writer.writeString(Password);
    if (Writer.Size - Writer.Position < SYSTEM_INFORMATION_SIZE) {
        Writer.writeByte(NO_SYSTEM_INFORMATION);
        return;
    }
    std::uint8_t Information[SYSTEM_INFORMATION_SIZE] = {};
    SerializeSystemInformation(Information);
    Writer.writeBytes(Information, SYSTEM_INFORMATION_SIZE);
}

void WriteTokenBlock(TWriteBuffer& Writer, const char* Token) {
    Writer.writeByte(0);
    Writer.writeString(Token);
    Writer.writeByte(Preferences.StayLoggedDefault ? 1 : 0);
    Writer.writeQuad(SystemInformation.FeatureFlagsEDX);
    Writer.writeQuad(SystemInformation.FeatureFlagsECX);
}

void RefuseGameLogin() {
    Disconnect(false);
    SetConnectionState(OFFLINE);
    auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
    GetNetworkErrorText(Text.get(), ERROR_PROTOCOL_MISMATCH, ERROR_TYPE_GAME);
    PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());  // the message owns the text
    PostControlMessage(SELECT_CHARACTER, CHALLENGE_CHARACTER_LIST_SECONDS, 0);
}
}  // namespace

void SendLogin(const char* AccountName, const char* Password, const char* Token, std::uint32_t DataSignature,
               std::uint32_t SpriteSignature, std::uint32_t PictureSignature) try {
    CHECK_AS(AccountName != nullptr, "AccountName!=NULL");
    CHECK_AS(Password != nullptr, "Password!=NULL");
    SurveyInvitationShown = false;
    TLoginBlock Block;
    Block.fillRandom();
    TWriteBuffer Writer(Block.Bytes, RSA_BLOCK_SIZE);
    WriteLoginBlock(Writer, AccountName, Password);
    Encipher(Block, "Asymmetric encryption for login server failed");

    BeginPacket(LOGIN_REQUEST);
    PutWord(CLIENT_CODE);
    PutWord(CLIENT_VERSION);
    PutDWord(CLIENT_VERSION_2);
    PutDWord(static_cast<int>(DataSignature));
    PutDWord(static_cast<int>(SpriteSignature));
    PutDWord(static_cast<int>(PictureSignature));
    PutByte(0);
    PutBlock(Block.Bytes);
    PutByte(SystemInformation.Direct3D9Available ? 1 : 0);
    PutByte(SystemInformation.OpenGLAvailable ? 1 : 0);
    PutString(SystemInformation.AdapterDescription.c_str());
    PutString(SystemInformation.AdapterVersion.c_str());

    Block.fillRandom();
    Writer.Position = 0;
    WriteTokenBlock(Writer, Token != nullptr ? Token : "");
    TRSAPublicKey PublicKey;
    PublicKey.SetRSAModulus();
    PublicKey.RSAEncryptBlock(Block.Bytes);
    PutBlock(Block.Bytes);
    SendPacket(false);
}
PASS_ON()

bool GameLoginFits(const std::string& CharacterName, const std::string& SessionKey) {
    return GAME_LOGIN_FIXED_BYTES + CharacterName.size() + SessionKey.size() <= RSA_BLOCK_SIZE;
}

void SendGameLogin(const std::string& CharacterName, const std::string& SessionKey, std::uint32_t Timestamp,
                   std::uint8_t RandomNumber) try {
    CHECK(CharacterName.size() < CHARACTER_NAME_LENGTH, CharacterName.size());
    // The login server decides the key's length; one too long for the block is its fault, not the program's.
    if (!GameLoginFits(CharacterName, SessionKey)) {
        RefuseGameLogin();
        return;
    }
    TLoginBlock Block;
    Block.fillRandom();
    TWriteBuffer Writer(Block.Bytes, RSA_BLOCK_SIZE);
    Writer.writeByte(0);
    DrawKeyInto(Writer);
    Writer.writeByte(Preferences.GameMaster ? 1 : 0);
    Writer.writeString(SessionKey.c_str());
    Writer.writeString(CharacterName.c_str());
    Writer.writeQuad(Timestamp);
    Writer.writeByte(RandomNumber);
    Encipher(Block, "Asymmetric encryption for game server failed");

    BeginPacket(GAME_LOGIN);
    PutWord(CLIENT_CODE);
    PutWord(CLIENT_VERSION);
    PutDWord(CLIENT_VERSION_2);
    PutWord(static_cast<int>(ObjectTypeFileSignature & 0xFFFF));
    PutByte(0);
    PutBlock(Block.Bytes);
    SendPacket(false);
}
PASS_ON(CharacterName.size())
