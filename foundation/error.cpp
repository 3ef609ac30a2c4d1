#include "foundation/error.h"

#include <cstdio>

std::string FileNameFromPath(const std::string& Path) {
    const auto Separator = Path.find_last_of("/\\");
    if (Separator == std::string::npos || Separator + 1 == Path.size()) return Path;
    return Path.substr(Separator + 1);
}

void WriteErrorPointer(std::ostream& Stream, std::uintptr_t Address) {
    // Eight digits at least; a 64-bit address above 4 GiB keeps its upper digits rather than losing them.
    char Text[24];
    std::snprintf(Text, sizeof(Text), "%08llX", static_cast<unsigned long long>(Address));
    Stream << Text;
}
