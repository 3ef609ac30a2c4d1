#include "platform/web_page.h"

#include <spawn.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/child_environment.h"
#include "platform/child_wait.h"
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

// The desktop's opener, found on the PATH, with the environment meant for the programs this one starts; waited for,
// so that it leaves no zombie (it hands the page to the browser and ends), until the program is asked to end.
void RunDesktopOpener(const std::string& Address) {
    std::vector<std::string> Environment = ChildEnvironment();
    std::vector<char*> Entries;
    for (std::string& Entry : Environment) Entries.push_back(Entry.data());
    Entries.push_back(nullptr);
    std::string Program = "xdg-open", Argument = Address;
    char* Arguments[] = {Program.data(), Argument.data(), nullptr};
    pid_t Child = -1;
    const int Failed = posix_spawnp(&Child, Arguments[0], nullptr, nullptr, Arguments, Entries.data());
    if (Failed != 0) {
        std::fprintf(stderr, "the web page %s could not be opened: xdg-open could not be started (%s)\n",
                     Address.c_str(), std::strerror(Failed));
        return;
    }
    WaitForChild(Child, -1);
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
        std::thread([Copy = Latin1ToUtf8(Address)] { RunDesktopOpener(Copy); }).detach();
    } catch (const std::system_error&) {
        return WEB_PAGE_NO_THREAD;
    }
    return WEB_PAGE_OPENED;
}
