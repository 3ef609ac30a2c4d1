#include "platform/transfer_library.h"

#include <dlfcn.h>

#include <atomic>
#include <future>
#include <mutex>

namespace {
// The library's name as the dynamic linker knows it; the development name only where the package splits them.
constexpr const char* LIBRARY_NAMES[] = {"libcurl.so.4", "libcurl.so"};

template <typename TFunction>
bool Resolve(void* Library, const char* Name, TFunction& Function) {
    Function = reinterpret_cast<TFunction>(dlsym(Library, Name));
    return Function != nullptr;
}

TTransferLibrary Loaded;
bool LoadedComplete = false;
std::once_flag LoadOnce;

void Load() {
    void* Library = nullptr;
    for (const char* Name : LIBRARY_NAMES) {
        Library = dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (Library != nullptr) break;
    }
    if (Library == nullptr) return;
    LoadedComplete = Resolve(Library, "curl_global_init", Loaded.global_init) &&
                     Resolve(Library, "curl_global_cleanup", Loaded.global_cleanup) &&
                     Resolve(Library, "curl_easy_init", Loaded.easy_init) &&
                     Resolve(Library, "curl_easy_setopt", Loaded.easy_setopt) &&
                     Resolve(Library, "curl_easy_perform", Loaded.easy_perform) &&
                     Resolve(Library, "curl_easy_getinfo", Loaded.easy_getinfo) &&
                     Resolve(Library, "curl_easy_cleanup", Loaded.easy_cleanup);
}

// The start asked for and not launched yet, the start under way, and the finished starts that succeeded and
// are not ended yet; guarded by StartLock.
std::mutex StartLock;
long WantedFlags = 0;
bool Wanted = false;
std::future<bool> Start;
int StartedCount = 0;
std::atomic<bool> StartFailed = false;

bool StartGlobalState(long Flags) {
    const TTransferLibrary* Library = GetTransferLibrary();
    const bool Started = Library != nullptr && Library->global_init(Flags) == CURLE_OK;
    if (!Started) StartFailed = true;
    return Started;
}

// Waits for the start under way, if any, and counts it.
void FinishStart() {
    if (!Start.valid()) return;
    if (Start.get()) ++StartedCount;
    Start = {};
}

void LaunchWantedStart() {
    if (!Wanted) return;
    Wanted = false;
    FinishStart();
    try {
        Start = std::async(std::launch::async, StartGlobalState, WantedFlags);
    } catch (const std::system_error&) {
        // No thread to be had: the start is made here.
        std::promise<bool> Done;
        Done.set_value(StartGlobalState(WantedFlags));
        Start = Done.get_future();
    }
}
}  // namespace

const TTransferLibrary* GetTransferLibrary() {
    std::call_once(LoadOnce, Load);
    return LoadedComplete ? &Loaded : nullptr;
}

void StartTransferLibrary(long Flags) {
    const std::lock_guard<std::mutex> Guard(StartLock);
    LaunchWantedStart();  // an earlier start still waiting for its launch goes first
    WantedFlags = Flags;
    Wanted = true;
}

bool PollTransferLibrary() {
    {
        const std::lock_guard<std::mutex> Guard(StartLock);
        LaunchWantedStart();
    }
    return StartFailed;
}

void EndTransferLibrary() {
    const std::lock_guard<std::mutex> Guard(StartLock);
    if (Wanted) {
        Wanted = false;
        return;
    }
    FinishStart();
    if (StartedCount == 0) return;
    --StartedCount;
    GetTransferLibrary()->global_cleanup();
}
