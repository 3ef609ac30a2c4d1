// The link check of texts from outside (chat, server texts, copies): it changes nothing but characters to "?",
// never the length, and only when it finds a link.
#include <cstdint>
#include <cstring>
#include <string>

#include "app/status.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    const char* Input = reinterpret_cast<const char*>(Data);
    const std::string Original(Input, strnlen(Input, Size));
    std::string Text = Original;
    const bool Found = CheckTextForLinks(Text.data());
    if (std::strlen(Text.c_str()) != Original.size()) __builtin_trap();
    bool Changed = false;
    for (std::size_t Index = 0; Index < Original.size(); ++Index) {
        if (Text[Index] == Original[Index]) continue;
        if (Text[Index] != '?') __builtin_trap();
        Changed = true;
    }
    if (Changed && !Found) __builtin_trap();
    return 0;
}
