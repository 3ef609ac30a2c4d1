// Text script files: a reader that turns a file into tokens (names, numbers, quoted texts, byte sequences,
// coordinates and special characters) and a writer of such files.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

enum TTokenKind {
    TOKEN_END = 0,
    TOKEN_IDENTIFIER = 1,
    TOKEN_NUMBER = 2,
    TOKEN_STRING = 3,
    TOKEN_BYTES = 4,       // numbers joined by "-", one byte each, in String
    TOKEN_COORDINATE = 5,  // [x,y,z]
    TOKEN_SPECIAL = 6,
};

// Every error closes the file and names the file and line; Filename and Line stay for the message.
class TReadScriptFile {
public:
    static constexpr int STRING_SIZE = 1000;
    // The configuration is the longest script file: long name lists run it to megabytes, never to this.
    static constexpr long long MAX_FILE_BYTES = 64LL << 20;

    TReadScriptFile() = default;
    ~TReadScriptFile();
    TReadScriptFile(const TReadScriptFile&) = delete;
    TReadScriptFile& operator=(const TReadScriptFile&) = delete;

    // Through the file door (platform/files.h): a plain file only, no link followed in the user's folders, and at most
    // MaxBytes long; anything else fails to open.
    void open(const std::string& FileName, long long MaxBytes = MAX_FILE_BYTES);
    void close();
    void nextToken();
    const char* readIdentifier();  // lower-cased
    int readNumber();              // a "-" token before the number negates it
    const char* readString();
    char readSpecial();
    char readSymbol(char Symbol);
    // Reads one item of a list in braces, after its "{" or ",", and the "," or "}" that ends it, which Special then
    // holds. True, with the text in String, when the item is one text in quotes; false for any other item, passed
    // over whole whatever it holds: brackets of every kind nest, texts in quotes pass with their escapes, comments run
    // to the line end. Nothing in it is read as a token, so nothing in it fails but the end of the file (and a text
    // too long for String).
    bool readListText();
    const char* getIdentifier();  // lower-cases String in place
    // The getters apply no sign and, like every reader, close the file when the token is of another kind.
    int getNumber();
    const char* getString();
    char getSpecial();
    [[noreturn]] void error(const char* Text);

    TTokenKind Token = TOKEN_END;
    int Line = 0;
    char String[STRING_SIZE] = {};
    std::uint8_t* Bytes = reinterpret_cast<std::uint8_t*>(String);
    int Number = 0;
    int CoordX = 0, CoordY = 0, CoordZ = 0;
    // "<=", ">=", "<>" and "->" arrive as 'L', 'G', 'N' and 'I'.
    char Special = '#';

private:
    int readCharacter();
    void pushBack(int Character);
    void store(int Character);
    void readIdentifierRest();
    void readNumberRest();
    void readStringRest();
    void readCoordinateRest();
    int readCoordinateNumber();
    void readSpecialPair(int First);
    int readVisibleCharacter();
    void skipStringRest();

    std::FILE* File = nullptr;
    std::string Filename;
    int Stored = 0;
};

// Adds no blanks of its own; lines end with a carriage return and a line feed.
class TWriteScriptFile {
public:
    TWriteScriptFile() = default;
    ~TWriteScriptFile();  // without close: removes the temporary file and keeps the old one
    TWriteScriptFile(const TWriteScriptFile&) = delete;
    TWriteScriptFile& operator=(const TWriteScriptFile&) = delete;

    // The file is written under a temporary name and renamed over the old one by close; after a failed write
    // the old file stays as it was.
    void open(const std::string& FileName);
    void close();
    void writeText(const char* Text);
    void writeString(const char* Text);  // quoted, with '"', '\' and line feeds escaped
    void writeNumber(int Number);
    void writeLn();
    // The system's error number of the first failure to open or write, 0 while none: it names the reason to the
    // player.
    int failure() const { return Failure; }

private:
    void checkOpen() const;
    void noteWrite(int Result);

    std::FILE* File = nullptr;
    std::string Filename;
    int Failure = 0;
};
