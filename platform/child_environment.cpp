/*
 * Remembers which variables the process set for itself and filters them out of the environment
 * given to its children, with one lock over both.
 */
#include "platform/child_environment.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {
std::mutex Lock;
std::vector<std::string>& SetHere() {
    static std::vector<std::string> Names;
    return Names;
}
}  // namespace

void SetForThisProcessOnly(const char* Name, const char* Value) {
    const std::lock_guard<std::mutex> Held(Lock);
    // This also keeps a repeated call from listing a name twice.
    if (std::getenv(Name) != nullptr) return;
    if (setenv(Name, Value, 0) == 0) SetHere().emplace_back(Name);
}

std::vector<std::string> ChildEnvironment() {
    const std::lock_guard<std::mutex> Held(Lock);
    std::vector<std::string> Entries;
    for (char** Entry = environ; *Entry != nullptr; ++Entry) {
        const char* Equals = std::strchr(*Entry, '=');
        // An entry without '=' counts as a name in full.
        const std::string Name(*Entry, Equals != nullptr ? static_cast<std::size_t>(Equals - *Entry) : std::strlen(*Entry));
        bool Ours = false;
        for (const std::string& Set : SetHere()) Ours = Ours || Set == Name;
        if (!Ours) Entries.emplace_back(*Entry);
    }
    return Entries;
}
