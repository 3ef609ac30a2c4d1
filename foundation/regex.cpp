#include "foundation/regex.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

void (*RegErrorHook)(const char* Message) = nullptr;

namespace {
// What the compiler learns about each part of the pattern, passed up to the part around it.
constexpr int FLAG_NONEMPTY = 1;       // always matches at least one character
constexpr int FLAG_SIMPLE = 2;         // a single node matching exactly one character
constexpr int FLAG_STARTS_REPEAT = 4;  // begins with a repetition

constexpr int MAX_GROUPS = REGEXP_SLOTS - 1;
constexpr int NODE_SIZE = 3;
constexpr int FIRST_NODE = 1;  // right after the magic byte
constexpr int NO_NODE = -1;
constexpr char META_CHARACTERS[] = "^$.[()|?+*\\";
// Every step of a match through a group or an alternative nests one call deeper. A repeated group over a long
// text (server texts reach 65,535 bytes) would overflow the stack; this bound ends such a match with an error.
constexpr int MAX_MATCH_DEPTH = 10000;
// Backtracking takes time exponential in the text for some patterns (a repetition inside a repetition); this
// bound on the steps of one RegExec ends such a match with an error after a fraction of a second.
constexpr long long MAX_MATCH_STEPS = 20000000;

// Ends a compilation or a match at its first error; the text is what the error hook receives.
struct TRegexpError {
    const char* Text;
};

[[noreturn]] void Fail(const char* Text) { throw TRegexpError{Text}; }

bool IsRepeat(char Character) { return Character == '*' || Character == '+' || Character == '?'; }

bool IsGroupOpen(std::uint8_t Opcode) { return Opcode > OP_OPEN && Opcode <= OP_OPEN + MAX_GROUPS; }
bool IsGroupClose(std::uint8_t Opcode) { return Opcode > OP_CLOSE && Opcode <= OP_CLOSE + MAX_GROUPS; }

const char* OperandText(const std::uint8_t* Code, int Node) {
    return reinterpret_cast<const char*>(Code + Node + NODE_SIZE);
}

int NextNode(const std::uint8_t* Code, int Node) {
    const int Offset = Code[Node + 1] << 8 | Code[Node + 2];
    if (Offset == 0) return NO_NODE;
    return Code[Node] == OP_BACK ? Node - Offset : Node + Offset;
}

// Both compilation passes run this code: the first with no code buffer only counts the bytes the program
// needs, the second writes them into a buffer of exactly that size. Node positions agree between the passes.
class TCompiler {
public:
    TCompiler(const char* Pattern, std::uint8_t* Code)
        : Parse(reinterpret_cast<const unsigned char*>(Pattern)), Code(Code) {}

    // Returns the flags of the whole pattern.
    int compile() {
        emitByte(PROGRAM_MAGIC);
        int Flags = 0;
        alternation(false, Flags);
        return Flags;
    }

    long long size() const { return Position; }

private:
    int alternation(bool InGroup, int& Flags);
    int branch(int& Flags);
    int term(int& Flags);
    int atom(int& Flags);
    int characterSet(bool Negated);
    int literalRun(int& Flags);

    void repeatAnyTimes(int Atom);
    void repeatAtLeastOnce(int Atom);
    void makeOptional(int Atom);

    int emitNode(std::uint8_t Opcode);
    void emitByte(std::uint8_t Byte);
    void insertNode(std::uint8_t Opcode, int Operand);
    void setTail(int Chain, int Target);
    void setOperandTail(int Node, int Target);

    const unsigned char* Parse;
    std::uint8_t* Code;  // null in the counting pass
    long long Position = 0;
    int Groups = 0;
};

// A choice of branches, at the top level or inside a group; every branch ends in the closing node.
int TCompiler::alternation(bool InGroup, int& Flags) {
    Flags = FLAG_NONEMPTY;
    int Group = 0;
    int First = NO_NODE;
    if (InGroup) {
        if (Groups >= MAX_GROUPS) Fail("too many ()");
        Group = ++Groups;
        First = emitNode(static_cast<std::uint8_t>(OP_OPEN + Group));
    }
    bool MoreBranches = true;
    while (MoreBranches) {
        int BranchFlags = 0;
        const int Branch = branch(BranchFlags);
        if (First == NO_NODE) {
            First = Branch;
        } else {
            setTail(First, Branch);
        }
        if (!(BranchFlags & FLAG_NONEMPTY)) Flags &= ~FLAG_NONEMPTY;
        Flags |= BranchFlags & FLAG_STARTS_REPEAT;
        MoreBranches = *Parse == '|';
        if (MoreBranches) ++Parse;
    }
    const int Closing = emitNode(static_cast<std::uint8_t>(InGroup ? OP_CLOSE + Group : OP_END));
    setTail(First, Closing);
    if (Code != nullptr) {
        for (int Node = First; Node != NO_NODE; Node = NextNode(Code, Node)) setOperandTail(Node, Closing);
    }
    if (InGroup) {
        if (*Parse != ')') Fail("unmatched ()");
        ++Parse;
    } else if (*Parse != '\0') {
        Fail(*Parse == ')' ? "unmatched ()" : "junk on end");
    }
    return First;
}

int TCompiler::branch(int& Flags) {
    Flags = 0;
    const int Node = emitNode(OP_BRANCH);
    int Chain = NO_NODE;
    while (*Parse != '\0' && *Parse != '|' && *Parse != ')') {
        int TermFlags = 0;
        const int Latest = term(TermFlags);
        Flags |= TermFlags & FLAG_NONEMPTY;
        if (Chain == NO_NODE) {
            Flags |= TermFlags & FLAG_STARTS_REPEAT;
        } else {
            setTail(Chain, Latest);
        }
        Chain = Latest;
    }
    if (Chain == NO_NODE) emitNode(OP_EMPTY);
    return Node;
}

int TCompiler::term(int& Flags) {
    int AtomFlags = 0;
    const int Atom = atom(AtomFlags);
    const char Repeat = static_cast<char>(*Parse);
    if (!IsRepeat(Repeat)) {
        Flags = AtomFlags;
        return Atom;
    }
    // Repeating something that can match nothing would loop without consuming text.
    if (!(AtomFlags & FLAG_NONEMPTY) && Repeat != '?') Fail("*+ operand could be empty");
    Flags = Repeat == '+' ? FLAG_NONEMPTY : FLAG_STARTS_REPEAT;
    const bool Simple = AtomFlags & FLAG_SIMPLE;
    if (Repeat == '*' && Simple) {
        insertNode(OP_STAR, Atom);
    } else if (Repeat == '*') {
        repeatAnyTimes(Atom);
    } else if (Repeat == '+' && Simple) {
        insertNode(OP_PLUS, Atom);
    } else if (Repeat == '+') {
        repeatAtLeastOnce(Atom);
    } else {
        makeOptional(Atom);
    }
    ++Parse;
    if (IsRepeat(static_cast<char>(*Parse))) Fail("nested *?+");
    return Atom;
}

// x* as (x, then back to the start | empty).
void TCompiler::repeatAnyTimes(int Atom) {
    insertNode(OP_BRANCH, Atom);
    setOperandTail(Atom, emitNode(OP_BACK));
    setOperandTail(Atom, Atom);
    setTail(Atom, emitNode(OP_BRANCH));
    setTail(Atom, emitNode(OP_EMPTY));
}

// x+ as x, then (back to x | empty).
void TCompiler::repeatAtLeastOnce(int Atom) {
    const int Loop = emitNode(OP_BRANCH);
    setTail(Atom, Loop);
    setTail(emitNode(OP_BACK), Atom);
    setTail(Loop, emitNode(OP_BRANCH));
    setTail(Atom, emitNode(OP_EMPTY));
}

// x? as (x | empty).
void TCompiler::makeOptional(int Atom) {
    insertNode(OP_BRANCH, Atom);
    setTail(Atom, emitNode(OP_BRANCH));
    const int Empty = emitNode(OP_EMPTY);
    setTail(Atom, Empty);
    setOperandTail(Atom, Empty);
}

int TCompiler::atom(int& Flags) {
    Flags = 0;
    const char Character = static_cast<char>(*Parse++);
    switch (Character) {
        case '^':
            return emitNode(OP_LINE_START);
        case '$':
            return emitNode(OP_LINE_END);
        case '.':
            Flags = FLAG_NONEMPTY | FLAG_SIMPLE;
            return emitNode(OP_ANY_CHAR);
        case '[': {
            const bool Negated = *Parse == '^';
            if (Negated) ++Parse;
            Flags = FLAG_NONEMPTY | FLAG_SIMPLE;
            return characterSet(Negated);
        }
        case '(': {
            int GroupFlags = 0;
            const int Node = alternation(true, GroupFlags);
            Flags = GroupFlags & (FLAG_NONEMPTY | FLAG_STARTS_REPEAT);
            return Node;
        }
        case '\0':
        case '|':
        case ')':
            Fail("internal urp");  // the callers stop before these
        case '?':
        case '+':
        case '*':
            Fail("?+* follows nothing");
        case '\\': {
            if (*Parse == '\0') Fail("trailing \\");
            const int Node = emitNode(OP_LITERAL);
            emitByte(*Parse++);
            emitByte('\0');
            Flags = FLAG_NONEMPTY | FLAG_SIMPLE;
            return Node;
        }
        default:
            --Parse;
            return literalRun(Flags);
    }
}

// The members are stored as a zero-terminated string; a range adds every byte value it spans.
int TCompiler::characterSet(bool Negated) {
    const int Node = emitNode(Negated ? OP_ANY_BUT : OP_ANY_OF);
    if (*Parse == ']' || *Parse == '-') emitByte(*Parse++);
    while (*Parse != '\0' && *Parse != ']') {
        if (*Parse != '-') {
            emitByte(*Parse++);
            continue;
        }
        ++Parse;
        if (*Parse == ']' || *Parse == '\0') {
            emitByte('-');
            continue;
        }
        const int RangeStart = Parse[-2];
        const int RangeEnd = *Parse++;
        if (RangeEnd < RangeStart) Fail("invalid [] range");
        for (int Member = RangeStart + 1; Member <= RangeEnd; ++Member) emitByte(static_cast<std::uint8_t>(Member));
    }
    emitByte('\0');
    if (*Parse != ']') Fail("unmatched []");
    ++Parse;
    return Node;
}

int TCompiler::literalRun(int& Flags) {
    std::size_t Length = std::strcspn(reinterpret_cast<const char*>(Parse), META_CHARACTERS);
    if (Length == 0) Fail("internal disaster");
    // A repetition after a run applies to its last character alone, which becomes an atom of its own.
    if (Length > 1 && IsRepeat(static_cast<char>(Parse[Length]))) --Length;
    Flags = FLAG_NONEMPTY | (Length == 1 ? FLAG_SIMPLE : 0);
    const int Node = emitNode(OP_LITERAL);
    for (std::size_t Index = 0; Index < Length; ++Index) emitByte(*Parse++);
    emitByte('\0');
    return Node;
}

int TCompiler::emitNode(std::uint8_t Opcode) {
    const int Node = static_cast<int>(Position);
    if (Code != nullptr) {
        Code[Node] = Opcode;
        Code[Node + 1] = 0;
        Code[Node + 2] = 0;
    }
    Position += NODE_SIZE;
    return Node;
}

void TCompiler::emitByte(std::uint8_t Byte) {
    if (Code != nullptr) Code[Position] = Byte;
    ++Position;
}

void TCompiler::insertNode(std::uint8_t Opcode, int Operand) {
    if (Code != nullptr) {
        std::memmove(Code + Operand + NODE_SIZE, Code + Operand, static_cast<std::size_t>(Position - Operand));
        Code[Operand] = Opcode;
        Code[Operand + 1] = 0;
        Code[Operand + 2] = 0;
    }
    Position += NODE_SIZE;
}

void TCompiler::setTail(int Chain, int Target) {
    if (Code == nullptr) return;
    int Last = Chain;
    for (int Next = NextNode(Code, Last); Next != NO_NODE; Next = NextNode(Code, Last)) Last = Next;
    const int Offset = Code[Last] == OP_BACK ? Last - Target : Target - Last;
    Code[Last + 1] = static_cast<std::uint8_t>(Offset >> 8);
    Code[Last + 2] = static_cast<std::uint8_t>(Offset);
}

// Only a branch has a chain of its own to end; for other nodes there is nothing to do.
void TCompiler::setOperandTail(int Node, int Target) {
    if (Code == nullptr || Code[Node] != OP_BRANCH) return;
    setTail(Node + NODE_SIZE, Target);
}

// Hints that let the matcher skip positions where no match can begin.
void FindShortcuts(TRegexpProgram& Program, int Flags) {
    const std::uint8_t* Code = Program.Code.data();
    if (NextNode(Code, FIRST_NODE) == NO_NODE || Code[NextNode(Code, FIRST_NODE)] != OP_END) return;
    const int Alternative = FIRST_NODE + NODE_SIZE;
    if (Code[Alternative] == OP_LITERAL) {
        Program.StartChar = OperandText(Code, Alternative)[0];
    } else if (Code[Alternative] == OP_LINE_START) {
        Program.IsAnchored = 1;
    }
    // Only worth it where the start gives no hint, that is when the alternative begins with a repetition.
    if (!(Flags & FLAG_STARTS_REPEAT)) return;
    for (int Node = Alternative; Node != NO_NODE; Node = NextNode(Code, Node)) {
        if (Code[Node] != OP_LITERAL) continue;
        const int Length = static_cast<int>(std::strlen(OperandText(Code, Node)));
        if (Length < Program.RequiredLength) continue;
        Program.RequiredText = OperandText(Code, Node);
        Program.RequiredLength = Length;
    }
}

class TMatcher {
public:
    TMatcher(TRegexpProgram& Program, const char* Text)
        : Program(Program), Code(Program.Code.data()), TextStart(Text) {}

    bool tryAt(const char* Start) {
        std::fill(std::begin(Program.MatchStart), std::end(Program.MatchStart), nullptr);
        std::fill(std::begin(Program.MatchEnd), std::end(Program.MatchEnd), nullptr);
        Input = Start;
        if (!matchNodes(FIRST_NODE)) return false;
        Program.MatchStart[0] = Start;
        Program.MatchEnd[0] = Input;
        return true;
    }

private:
    bool matchNodes(int Node);
    void countStep() {
        if (++Steps > MAX_MATCH_STEPS) Fail("regexp needs too many steps for this text");
    }
    bool matchRepeat(int Node, int Next);
    bool matchAlternatives(int Node);
    int countRepeats(int Node);

    // Counts the nesting of matchNodes for as long as one call runs.
    class TDepth {
    public:
        explicit TDepth(int& Depth) : Depth(Depth) {
            if (Depth >= MAX_MATCH_DEPTH) Fail("regexp too deeply nested for this text");
            ++Depth;
        }
        ~TDepth() { --Depth; }
        TDepth(const TDepth&) = delete;
        TDepth& operator=(const TDepth&) = delete;

    private:
        int& Depth;
    };

    TRegexpProgram& Program;
    const std::uint8_t* Code;
    const char* TextStart;
    const char* Input = nullptr;
    int Depth = 0;
    long long Steps = 0;
};

bool TMatcher::matchNodes(int Node) {
    TDepth Nested(Depth);
    for (int Scan = Node; Scan != NO_NODE;) {
        countStep();
        int Next = NextNode(Code, Scan);
        const std::uint8_t Opcode = Code[Scan];
        const char* Operand = OperandText(Code, Scan);
        switch (Opcode) {
            case OP_END:
                return true;
            case OP_LINE_START:
                if (Input != TextStart) return false;
                break;
            case OP_LINE_END:
                if (*Input != '\0') return false;
                break;
            case OP_ANY_CHAR:
                if (*Input == '\0') return false;
                ++Input;
                break;
            case OP_ANY_OF:
            case OP_ANY_BUT:
                if (*Input == '\0' || (std::strchr(Operand, *Input) != nullptr) != (Opcode == OP_ANY_OF)) return false;
                ++Input;
                break;
            case OP_LITERAL: {
                if (*Operand != *Input) return false;
                const std::size_t Length = std::strlen(Operand);
                if (Length > 1 && std::strncmp(Operand, Input, Length) != 0) return false;
                Input += Length;
                break;
            }
            case OP_EMPTY:
            case OP_BACK:
                break;
            case OP_BRANCH:
                if (Next != NO_NODE && Code[Next] == OP_BRANCH) return matchAlternatives(Scan);
                Next = Scan + NODE_SIZE;  // a single alternative needs no way back
                break;
            case OP_STAR:
            case OP_PLUS:
                return matchRepeat(Scan, Next);
            default: {
                if (!IsGroupOpen(Opcode) && !IsGroupClose(Opcode)) Fail("memory corruption");
                // Recorded on the way back from a successful rest, so the last pass through a group inside a
                // repetition is the one that stays.
                const char* Here = Input;
                if (!matchNodes(Next)) return false;
                auto& Slot =
                    IsGroupOpen(Opcode) ? Program.MatchStart[Opcode - OP_OPEN] : Program.MatchEnd[Opcode - OP_CLOSE];
                if (Slot == nullptr) Slot = Here;
                return true;
            }
        }
        Scan = Next;
    }
    Fail("corrupted pointers");
}

bool TMatcher::matchAlternatives(int Node) {
    for (int Alternative = Node; Alternative != NO_NODE && Code[Alternative] == OP_BRANCH;
         Alternative = NextNode(Code, Alternative)) {
        const char* Saved = Input;
        if (matchNodes(Alternative + NODE_SIZE)) return true;
        Input = Saved;
    }
    return false;
}

// Greedy: the longest run first, then shorter ones down to the minimum.
bool TMatcher::matchRepeat(int Node, int Next) {
    if (Next == NO_NODE) Fail("corrupted pointers");
    const char NextCharacter = Code[Next] == OP_LITERAL ? OperandText(Code, Next)[0] : '\0';
    const int Minimum = Code[Node] == OP_STAR ? 0 : 1;
    const char* Start = Input;
    for (int Count = countRepeats(Node + NODE_SIZE); Count >= Minimum; --Count) {
        countStep();
        Input = Start + Count;
        if (NextCharacter != '\0' && *Input != NextCharacter) continue;
        if (matchNodes(Next)) return true;
    }
    return false;
}

int TMatcher::countRepeats(int Node) {
    const char* Operand = OperandText(Code, Node);
    const char* Scan = Input;
    switch (Code[Node]) {
        case OP_ANY_CHAR:
            Scan += std::strlen(Scan);
            break;
        case OP_LITERAL:
            while (*Scan == *Operand) ++Scan;
            break;
        case OP_ANY_OF:
            while (*Scan != '\0' && std::strchr(Operand, *Scan) != nullptr) ++Scan;
            break;
        case OP_ANY_BUT:
            while (*Scan != '\0' && std::strchr(Operand, *Scan) == nullptr) ++Scan;
            break;
        default:
            Fail("internal foulup");
    }
    const int Count = static_cast<int>(Scan - Input);
    Input = Scan;
    return Count;
}

bool ContainsRequiredText(const TRegexpProgram& Program, const char* Text) {
    for (const char* Candidate = std::strchr(Text, Program.RequiredText[0]); Candidate != nullptr;
         Candidate = std::strchr(Candidate + 1, Program.RequiredText[0])) {
        if (std::strncmp(Candidate, Program.RequiredText, static_cast<std::size_t>(Program.RequiredLength)) == 0) {
            return true;
        }
    }
    return false;
}

int FindMatch(TRegexpProgram& Program, const char* Text) {
    if (Program.RequiredText != nullptr && !ContainsRequiredText(Program, Text)) return 0;
    TMatcher Matcher(Program, Text);
    if (Program.IsAnchored) return Matcher.tryAt(Text);
    if (Program.StartChar != '\0') {
        for (const char* Start = std::strchr(Text, Program.StartChar); Start != nullptr;
             Start = std::strchr(Start + 1, Program.StartChar)) {
            if (Matcher.tryAt(Start)) return 1;
        }
        return 0;
    }
    // The terminator is tried too, where an empty match can still be found.
    for (const char* Start = Text;; ++Start) {
        if (Matcher.tryAt(Start)) return 1;
        if (*Start == '\0') return 0;
    }
}

void Report(const TRegexpError& Error) {
    if (RegErrorHook != nullptr) RegErrorHook(Error.Text);
}
}  // namespace

std::unique_ptr<TRegexpProgram> RegComp(const char* Pattern) {
    try {
        if (Pattern == nullptr) Fail("NULL argument");
        TCompiler Counter(Pattern, nullptr);
        Counter.compile();
        if (Counter.size() >= REGEXP_MAX_PROGRAM) Fail("regexp too big");
        std::unique_ptr<TRegexpProgram> Program;
        try {
            Program = std::make_unique<TRegexpProgram>();
            Program->Code.resize(static_cast<std::size_t>(Counter.size()));
        } catch (const std::bad_alloc&) {
            Fail("out of space");
        }
        TCompiler Writer(Pattern, Program->Code.data());
        FindShortcuts(*Program, Writer.compile());
        return Program;
    } catch (const TRegexpError& Error) {
        Report(Error);
        return nullptr;
    }
}

int RegExec(TRegexpProgram* Program, const char* Text) {
    try {
        if (Program == nullptr || Text == nullptr) Fail("NULL parameter");
        if (Program->Code.empty() || Program->Code[0] != PROGRAM_MAGIC) Fail("corrupted program");
        return FindMatch(*Program, Text);
    } catch (const TRegexpError& Error) {
        Report(Error);
        return 0;
    }
}
