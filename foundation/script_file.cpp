/*
 * Splits script files into tokens and writes such files. On the reading side nextToken classifies
 * the input by its first character and leaves the kind in Token and the content in String, Number,
 * Special or the coordinates, where the next call may overwrite it. The get methods check and
 * return the current token, while the read methods advance first. Any syntax error closes the file
 * before it is thrown. The writing side remembers the first failed write and reports it in close,
 * which either commits the replacement file or abandons it.
 */
#include "foundation/script_file.h"

#include <cerrno>
#include <cstring>

#include "foundation/error.h"
#include "foundation/text.h"
#include "platform/files.h"

namespace {
// The test runs when the following character is read, so 99 characters pass and an identifier of
// 100 is refused.
constexpr int IDENTIFIER_LIMIT = 100;
constexpr int STRING_LIMIT = 999;  // the last of the 1000 places stays free for the terminator
constexpr int MESSAGE_SIZE = 290;

bool IsDigit(int Character) { return Character >= '0' && Character <= '9'; }

// EOF is tested first because the cast to char would turn it into an ordinary character value.
bool IsLatinLetter(int Character) { return Character != EOF && IsLetter(static_cast<char>(Character)); }
}  // namespace

TReadScriptFile::~TReadScriptFile() { close(); }

void TReadScriptFile::open(const std::string& FileName, long long MaxBytes) {
    if (File != nullptr) THROW_ERROR("file still open", Filename);
    File = OpenForReading(FileName, MaxBytes);
    if (File == nullptr) THROW_ERROR("failed to open file", FileName);
    // Set after the file has opened, so a refused second open names the file still in use. It
    // outlives close, because error needs it for its message.
    Filename = FileName;
    Line = 1;
}

// Calling it again does nothing, which lets the destructor run after error has already closed the
// file.
void TReadScriptFile::close() {
    if (File == nullptr) return;
    std::fclose(File);
    File = nullptr;
}

// Closes first, so the object can open another file after the error is caught. Callers rely on
// this not returning: getNumber, for one, goes straight on to return its value.
void TReadScriptFile::error(const char* Text) {
    close();
    char Message[MESSAGE_SIZE];
    FormatBounded(Message, sizeof(Message), "error in script file '%s' in line %d", Filename.c_str(), Line);
    THROW_ERROR(Message, Text != nullptr ? Text : "(unknown)");
}

// fgetc gives bytes as 0 to 255, so a byte of 255 stays distinct from EOF.
int TReadScriptFile::readCharacter() { return std::fgetc(File); }

// The C library guarantees room for one character pushed back. Each caller returns a single
// character, and another read comes before the next push.
void TReadScriptFile::pushBack(int Character) {
    if (Character != EOF) std::ungetc(Character, File);
}

// The test follows the write, so the 999th character raises the error and the longest accepted
// content has 998. Byte sequences share this limit.
void TReadScriptFile::store(int Character) {
    String[Stored++] = static_cast<char>(Character);
    if (Stored >= STRING_LIMIT) error("string too long");
}

void TReadScriptFile::nextToken() {
    if (File == nullptr) THROW_ERROR("no file open", "");
    // Clearing the whole buffer puts a terminator after whatever store adds, so no token method
    // has to write one.
    std::memset(String, 0, sizeof(String));
    Stored = 0;
    Number = 0;
    for (;;) {
        const int Character = readCharacter();
        if (Character == EOF) {
            Token = TOKEN_END;
            return;
        }
        // Tested ahead of the blanks, which would otherwise swallow the line end without counting
        // it.
        if (Character == '\n') {
            ++Line;
        } else if (IsSpace(static_cast<char>(Character))) {
            continue;
        } else if (Character == '#') {
            // The loop also consumes the line end, so the line is counted here and not by the
            // branch above.
            int Skipped = 0;
            while ((Skipped = readCharacter()) != EOF && Skipped != '\n') {
            }
            if (Skipped == EOF) {
                Token = TOKEN_END;
                return;
            }
            ++Line;
        } else if (IsLatinLetter(Character)) {
            store(Character);
            readIdentifierRest();
            return;
        } else if (IsDigit(Character)) {
            Number = Character - '0';
            readNumberRest();
            return;
        } else if (Character == '"') {
            readStringRest();
            return;
        } else if (Character == '[') {
            // A digit directly after the bracket commits to a coordinate; anything else goes back
            // and the bracket stands alone.
            Special = '[';
            const int Next = readCharacter();
            if (IsDigit(Next)) {
                Number = Next - '0';
                readCoordinateRest();
                return;
            }
            pushBack(Next);
            Token = TOKEN_SPECIAL;
            return;
        } else {
            readSpecialPair(Character);
            return;
        }
    }
}

// Digits and underscores are allowed after the first letter. The character that ends the name goes
// back, so "abc=" leaves '=' for the next token.
void TReadScriptFile::readIdentifierRest() {
    for (;;) {
        const int Character = readCharacter();
        if (Stored >= IDENTIFIER_LIMIT) error("identifier too long");
        if (!IsLatinLetter(Character) && !IsDigit(Character) && Character != '_') {
            pushBack(Character);
            Token = TOKEN_IDENTIFIER;
            return;
        }
        store(Character);
    }
}

// A '-' directly after a digit turns the number into a byte sequence and must be followed by
// another digit. "1-300" stores 1, then 300 & 0xFF = 44, and yields TOKEN_BYTES with Stored at 2.
// With a blank before the '-', the number ends and the sign becomes its own token. Bytes may be
// zero, so the length is in Stored and not at the first terminator.
void TReadScriptFile::readNumberRest() {
    bool IsByteSequence = false;
    for (;;) {
        const int Character = readCharacter();
        if (IsDigit(Character)) {
            // Wraps at 32 bits like the unsigned arithmetic it is; no overflow is reported.
            Number = static_cast<int>(static_cast<std::uint32_t>(Number) * 10u + (Character - '0'));
        } else if (Character == '-') {
            store(Number & 0xFF);
            IsByteSequence = true;
            const int Next = readCharacter();
            if (Next == EOF) error("unexpected end of file");
            if (!IsDigit(Next)) error("syntax error");
            Number = Next - '0';
        } else {
            pushBack(Character);
            if (IsByteSequence) store(Number & 0xFF);
            Token = IsByteSequence ? TOKEN_BYTES : TOKEN_NUMBER;
            return;
        }
    }
}

void TReadScriptFile::readStringRest() {
    for (;;) {
        int Character = readCharacter();
        if (Character == EOF) error("unexpected end of file");
        if (Character == '"') break;
        if (Character == '\\') {
            Character = readCharacter();
            if (Character == EOF) error("unexpected end of file");
            // After a backslash, 'n' gives a line end and any other character stands for itself,
            // which is how quotes and backslashes get into a string.
            store(Character == 'n' ? '\n' : Character);
        } else {
            // A string may run over several lines; its line ends are kept and counted.
            if (Character == '\n') ++Line;
            store(Character);
        }
    }
    Token = TOKEN_STRING;
}

// Reads on from the digit already in Number; the character after the digits is left for the caller.
int TReadScriptFile::readCoordinateNumber() {
    for (;;) {
        const int Character = readCharacter();
        if (Character == EOF) error("unexpected end of file");
        if (!IsDigit(Character)) {
            // Handing the character back leaves it to readCoordinateRest to decide whether a comma
            // or the closing bracket is due.
            pushBack(Character);
            return Number;
        }
        Number = static_cast<int>(static_cast<std::uint32_t>(Number) * 10u + (Character - '0'));
    }
}

// Expects three unsigned numbers without blanks. For "[100,200,7]" nextToken has already put 1 in
// Number; the rounds then finish 100, 200 and 7 and demand ',', ',' and ']' after them.
void TReadScriptFile::readCoordinateRest() {
    int* Targets[3] = {&CoordX, &CoordY, &CoordZ};
    for (int Index = 0; Index < 3; ++Index) {
        if (Index > 0) {
            const int First = readCharacter();
            if (First == EOF) error("unexpected end of file");
            // A digit is required before reading on, so an empty place as in "[1,,2]" is an error
            // and not a zero.
            if (!IsDigit(First)) error("syntax error");
            Number = First - '0';
        }
        *Targets[Index] = readCoordinateNumber();
        const int Terminator = readCharacter();
        if (Terminator != (Index < 2 ? ',' : ']')) error("syntax error");
    }
    Token = TOKEN_COORDINATE;
}

// The next character that is no blank, no line end and not in a comment; EOF at the end of the file.
int TReadScriptFile::readVisibleCharacter() {
    for (;;) {
        int Character = readCharacter();
        // The inner loop stops on a line end or EOF, and the tests below then treat it like any
        // other.
        if (Character == '#')
            while ((Character = readCharacter()) != EOF && Character != '\n') {
            }
        if (Character == '\n') {
            ++Line;
        } else if (Character == EOF || !IsSpace(static_cast<char>(Character))) {
            return Character;
        }
    }
}

// As readStringRest, keeping nothing.
void TReadScriptFile::skipStringRest() {
    for (;;) {
        int Character = readCharacter();
        if (Character == '"') return;
        // Taking the escaped character here keeps an escaped quote from ending the string.
        if (Character == '\\') Character = readCharacter();
        if (Character == EOF) error("unexpected end of file");
        if (Character == '\n') ++Line;
    }
}

// Reads one list element up to the ',' or '}' that ends it and tells whether it was a single
// string and nothing else. The string is then in String and the separator in Special. An element
// such as "a" followed by more content gives false, though String still holds the text.
bool TReadScriptFile::readListText() {
    if (File == nullptr) THROW_ERROR("no file open", "");
    std::memset(String, 0, sizeof(String));
    Stored = 0;
    int Character = readVisibleCharacter();
    bool IsText = false;
    if (Character == '"') {
        readStringRest();
        Character = readVisibleCharacter();
        IsText = Character == ',' || Character == '}';
    }
    // Separators count only at depth 0. In "(1,2)," the first comma is passed at depth 1 and the
    // second ends the element. A bracket that brings the depth back to 0 does not end the loop
    // itself, since the next character is read before the condition is tested.
    for (int Depth = 0; Depth > 0 || (Character != ',' && Character != '}'); Character = readVisibleCharacter()) {
        if (Character == EOF) error("unexpected end of file");
        if (Character == '"') {
            skipStringRest();
        } else if (Character == '(' || Character == '[' || Character == '{') {
            // One counter serves all three kinds of bracket, so their kinds are not matched
            // against each other.
            ++Depth;
        } else if ((Character == ')' || Character == ']' || Character == '}') && Depth > 0) {
            --Depth;
        }
    }
    Token = TOKEN_SPECIAL;
    Special = static_cast<char>(Character);
    return IsText;
}

void TReadScriptFile::readSpecialPair(int First) {
    struct TPair {
        char First, Second, Joined;
    };
    // The letters in the last column cannot be mistaken for script text, where a letter starts an
    // identifier and never a special token.
    static constexpr TPair PAIRS[] = {{'<', '=', 'L'}, {'<', '>', 'N'}, {'>', '=', 'G'}, {'-', '>', 'I'}};
    Special = static_cast<char>(First);
    Token = TOKEN_SPECIAL;
    // Other characters return before a second one is read, so nothing has to go back.
    if (First != '<' && First != '>' && First != '-') return;
    const int Second = readCharacter();
    for (const TPair& Pair : PAIRS) {
        if (Pair.First == First && Pair.Second == Second) {
            Special = Pair.Joined;
            return;
        }
    }
    pushBack(Second);
}

const char* TReadScriptFile::readIdentifier() {
    nextToken();
    return getIdentifier();
}

// The sign arrives as a token of its own, so "- 5" with a blank also reads as -5. For -2147483648
// the digits wrap to 0x80000000, which is its own unsigned negation.
int TReadScriptFile::readNumber() {
    nextToken();
    bool Negative = false;
    if (Token == TOKEN_SPECIAL && Special == '-') {
        Negative = true;
        nextToken();
    }
    if (Token != TOKEN_NUMBER) error("number expected");
    // Negated as an unsigned value, so that the smallest number written by writeNumber reads back unchanged.
    return Negative ? static_cast<int>(0u - static_cast<std::uint32_t>(Number)) : Number;
}

const char* TReadScriptFile::readString() {
    nextToken();
    return getString();
}

char TReadScriptFile::readSpecial() {
    nextToken();
    return getSpecial();
}

// Joined pairs are asked for by their letter: 'G' accepts ">=".
char TReadScriptFile::readSymbol(char Symbol) {
    nextToken();
    if (Token != TOKEN_SPECIAL || Special != Symbol) error("special-char expected");
    return Symbol;
}

const char* TReadScriptFile::getIdentifier() {
    if (Token != TOKEN_IDENTIFIER) error("identifier expected");
    return StrToLower(String);
}

// Looks at the current token without reading on, so a minus sign is not taken into account as it
// is in readNumber.
int TReadScriptFile::getNumber() {
    if (Token != TOKEN_NUMBER) error("number expected");
    return Number;
}

const char* TReadScriptFile::getString() {
    if (Token != TOKEN_STRING) error("string expected");
    // Points into the token buffer, which the next nextToken or readListText clears; copy the text
    // before reading on.
    return String;
}

char TReadScriptFile::getSpecial() {
    if (Token != TOKEN_SPECIAL) error("special-char expected");
    return Special;
}

// A writer left without close (an error unwinding past it) holds content that may be cut anywhere: only close
// replaces the file.
TWriteScriptFile::~TWriteScriptFile() {
    if (File != nullptr) AbandonReplacement(File, Filename);
}

void TWriteScriptFile::open(const std::string& FileName) {
    if (File != nullptr) THROW_ERROR("file still open", Filename);
    Failure = 0;
    File = OpenReplacement(FileName);
    if (File == nullptr) {
        // Saved at once, before building the error can change errno.
        Failure = errno;
        THROW_ERROR("failed to open file", FileName);
    }
    Filename = FileName;
}

// A write's error number is taken as it fails: by close, later calls may have put another in errno.
void TWriteScriptFile::noteWrite(int Result) {
    // The first failure is kept, since later ones often follow from it. EIO stands in for an errno
    // of 0, which would read as no failure.
    if (Result < 0 && Failure == 0) Failure = errno != 0 ? errno : EIO;
}

void TWriteScriptFile::close() {
    if (File == nullptr) return;
    std::FILE* Closing = File;
    // Cleared before anything below can throw, so the destructor does not abandon the same file a
    // second time.
    File = nullptr;
    if (Failure != 0) {
        AbandonReplacement(Closing, Filename);
        THROW_ERROR("failed to write file", Filename);
    }
    if (!CommitReplacement(Closing, Filename)) {
        Failure = errno;
        THROW_ERROR("failed to write file", Filename);
    }
}

void TWriteScriptFile::checkOpen() const {
    if (File == nullptr) THROW_ERROR("no file open", "");
}

// Writes the text as it stands; quoting and escaping are done by writeString alone.
void TWriteScriptFile::writeText(const char* Text) {
    checkOpen();
    if (Text == nullptr) THROW_ERROR("no text", "");
    noteWrite(std::fputs(Text, File));
}

// Escapes what readStringRest would misread: a"b is written as "a\"b" and reads back as a"b. The
// reader's length limit is not checked here.
void TWriteScriptFile::writeString(const char* Text) {
    checkOpen();
    if (Text == nullptr) THROW_ERROR("no text", "");
    noteWrite(std::fputc('"', File));
    for (const char* Character = Text; *Character != '\0'; ++Character) {
        if (*Character == '"' || *Character == '\\') {
            noteWrite(std::fputc('\\', File));
            noteWrite(std::fputc(*Character, File));
        } else if (*Character == '\n') {
            // Two characters, a backslash and an n, keep the string on one line; the reader turns
            // them back into a line end.
            noteWrite(std::fputs("\\n", File));
        } else {
            noteWrite(std::fputc(*Character, File));
        }
    }
    noteWrite(std::fputc('"', File));
}

// Adds no separator, so two calls in a row run their digits together. A negative number is read
// back through readNumber, which joins sign and digits.
void TWriteScriptFile::writeNumber(int Number) {
    checkOpen();
    noteWrite(std::fprintf(File, "%d", Number));
}

void TWriteScriptFile::writeLn() {
    checkOpen();
    noteWrite(std::fputs("\r\n", File));
}
