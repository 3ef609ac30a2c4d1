#include "platform/web_page.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <system_error>
#include <thread>

#include "platform/clipboard.h"

namespace {
bool StartsWithAnyCase(const std::string& Text, const char* Prefix) {
    const std::string Start = Text.substr(0, std::char_traits<char>::length(Prefix));
    if (Start.size() != std::char_traits<char>::length(Prefix)) return false;
    for (std::size_t Index = 0; Index < Start.size(); ++Index)
        if (std::tolower(static_cast<unsigned char>(Start[Index])) != Prefix[Index]) return false;
    return true;
}

// Control characters and blanks have no place in an address handed to another program.
bool PlainAddress(const std::string& Address) {
    for (const char Character : Address)
        if (static_cast<unsigned char>(Character) <= ' ' || Character == 127) return false;
    return true;
}
}  // namespace

bool IsWebAddress(const std::string& Address) {
    return (StartsWithAnyCase(Address, "http://") || StartsWithAnyCase(Address, "https://")) && PlainAddress(Address);
}

EWebPageResult OpenWebPage(const std::string& Address) {
    if (!IsWebAddress(Address)) {
        std::fprintf(stderr, "not opened (only http and https addresses are): %s\n", Address.c_str());
        return WEB_PAGE_REFUSED;
    }
    try {
        // The browser may take its time to start; nothing waits for it.
        std::thread([Copy = Latin1ToUtf8(Address)] { SDL_OpenURL(Copy.c_str()); }).detach();
    } catch (const std::system_error&) {
        return WEB_PAGE_NO_THREAD;
    }
    return WEB_PAGE_OPENED;
}
