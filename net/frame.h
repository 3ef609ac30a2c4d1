// Frames on the wire: building, checksumming and enciphering outgoing messages, and checking, deciphering and
// reading received ones field by field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

constexpr int SEND_BUFFER_SIZE = 2048;
// Covers the largest read limit a frame can announce (8 + 65,535) beside what is already held.
constexpr int RECEIVE_BUFFER_SIZE = 65550;
constexpr int LAST_PACKET_BYTES = 16;

// Send side: one message at a time, built in place and sent as one frame.
void BeginPacket(int CommandType);
void PutByte(int Data);
void PutWord(int Data);
void PutDWord(int Data);
void PutString(const char* Text);
// A free text (typed, edited or pasted) cut to what the frame still holds, leaving KeepFree bytes for the fields
// that follow it, so that no text makes the frame fail.
void PutCutString(const char* Text, int KeepFree);
// The longest free text a message holds after its type byte and FieldBytes bytes of fields before the text.
int LargestFreeText(int FieldBytes);
void PutBlock(const unsigned char* Buffer);    // exactly 128 bytes
void SendPacket(bool Encrypt);
// The message built since BeginPacket: its type byte, then its fields.
std::vector<std::uint8_t> GetPacketPayload();
void SetSymmetricKey(const unsigned char* Key);    // 16 bytes; null leaves the key as it is
// Replaces the cipher key in Text, as its 16 bytes or as their hexadecimal text, by "***" where it stands apart
// from the words around it; no key set, no change.
void HideSymmetricKey(std::string& Text);

// Receive side, for the dispatcher and the message handlers.
int GetCommandType();    // -1 once every complete frame is used up
std::uint8_t GetByte();
std::uint16_t GetWord();
std::uint32_t GetDWord();
std::uint64_t GetQWord();
void GetString(char* Buffer, int MaxLength);
char* GetNewString();    // the caller owns the array (delete[])
std::string TakeNewString();  // GetNewString() held in a std::string at once
// For a secret such as the session key: its bytes are wiped from the receive buffer and the last packet bytes
// once read, so it lives on only in the answer.
std::string GetSecretString();
void GetBytes(void* Buffer, int Count);
double GetDouble();

// The receive buffer as the socket fills it.
void ResetReceiveBuffer();
std::uint8_t* ReceiveBufferEnd();
int ReceivedByteCount();
// Counts Count more bytes as received; answers whether at least one more frame is complete.
bool AddReceivedBytes(int Count);

// The first payload bytes of the frame taken last, for crash reports.
const std::uint8_t* GetLastPacketBytes();
