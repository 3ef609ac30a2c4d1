// A small backtracking regular-expression matcher over zero-terminated 8-bit texts: compile once, match often.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

constexpr int REGEXP_SLOTS = 10;              // slot 0 is the whole match, 1 to 9 the groups
constexpr std::uint8_t PROGRAM_MAGIC = 0x9C;  // first byte of every compiled program
constexpr int REGEXP_MAX_PROGRAM = 32767;     // a program must stay below this many bytes

// Node opcodes of a compiled program; a node is the opcode, a 2-byte next offset (high byte first) and its
// operand. OP_OPEN + n and OP_CLOSE + n mark group n.
enum : std::uint8_t {
    OP_END = 0,
    OP_LINE_START = 1,
    OP_LINE_END = 2,
    OP_ANY_CHAR = 3,
    OP_ANY_OF = 4,
    OP_ANY_BUT = 5,
    OP_BRANCH = 6,
    OP_BACK = 7,
    OP_LITERAL = 8,
    OP_EMPTY = 9,
    OP_STAR = 10,
    OP_PLUS = 11,
    OP_OPEN = 20,
    OP_CLOSE = 30,
};

struct TRegexpProgram {
    // After a successful match: where the match and each group start and end (one past the last character);
    // null for a group that took no part.
    const char* MatchStart[REGEXP_SLOTS] = {};
    const char* MatchEnd[REGEXP_SLOTS] = {};
    char StartChar = 0;                  // every match begins with it, or 0
    char IsAnchored = 0;                 // nonzero: a match can only begin at the start of the text
    const char* RequiredText = nullptr;  // a literal in Code that every match contains, or null
    int RequiredLength = 0;
    std::vector<std::uint8_t> Code;

    TRegexpProgram() = default;
    TRegexpProgram(const TRegexpProgram&) = delete;  // RequiredText points into Code
    TRegexpProgram& operator=(const TRegexpProgram&) = delete;
};

// Null on any error; the error's text goes to RegErrorHook when one is set.
std::unique_ptr<TRegexpProgram> RegComp(const char* Pattern);

// 1 when the pattern matches somewhere in Text (the leftmost match, recorded in the program's slots), else 0.
int RegExec(TRegexpProgram* Program, const char* Text);

// Receives the text of every compile or match error; nothing is reported when it is null.
extern void (*RegErrorHook)(const char* Message);
