// Regular expressions: the input up to its first zero byte is the pattern, the rest the subject text.
#include <cstring>
#include <string>

#include "foundation/regex.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const char* Text = reinterpret_cast<const char*>(Data);
    const std::size_t PatternLength = strnlen(Text, Size);
    const std::string Pattern(Text, PatternLength);
    const std::string Subject =
        PatternLength < Size ? std::string(Text + PatternLength + 1, Size - PatternLength - 1) : std::string();
    const auto Program = RegComp(Pattern.c_str());
    if (Program == nullptr) return 0;
    if (RegExec(Program.get(), Subject.c_str()) == 0) return 0;
    // A match lies inside the subject, ends no earlier than it starts, and so does every group that took part.
    const char* Begin = Subject.c_str();
    const char* End = Begin + std::strlen(Begin);
    for (int Slot = 0; Slot < REGEXP_SLOTS; ++Slot) {
        const char* First = Program->MatchStart[Slot];
        const char* Last = Program->MatchEnd[Slot];
        if (First == nullptr || Last == nullptr) continue;
        if (First < Begin || Last > End || First > Last) __builtin_trap();
    }
    return 0;
}
