#include "platform/transfer_library.h"

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <cstring>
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
// Written before StartFailed is set, read only after it was seen set.
TTransferStartFailure Failure;

// The loader says "failed to map segment from shared object" when the address space or memory is exhausted, and
// names ENOMEM's words where a mapping or allocation of its own fails.
bool LoaderRanOutOfMemory(const std::string& Words) {
    return Words.find("failed to map segment") != std::string::npos ||
           Words.find(std::strerror(ENOMEM)) != std::string::npos;
}

void Load() {
    void* Library = nullptr;
    std::string FirstWords;
    for (const char* Name : LIBRARY_NAMES) {
        Library = dlopen(Name, RTLD_NOW | RTLD_LOCAL);
        if (Library != nullptr) break;
        const char* Words = dlerror();
        if (FirstWords.empty() && Words != nullptr) FirstWords = Words;
    }
    if (Library == nullptr) {
        Failure = {LoaderRanOutOfMemory(FirstWords), FirstWords};
        return;
    }
    LoadedComplete = Resolve(Library, "curl_global_init", Loaded.global_init) &&
                     Resolve(Library, "curl_global_cleanup", Loaded.global_cleanup) &&
                     Resolve(Library, "curl_easy_init", Loaded.easy_init) &&
                     Resolve(Library, "curl_easy_setopt", Loaded.easy_setopt) &&
                     Resolve(Library, "curl_easy_perform", Loaded.easy_perform) &&
                     Resolve(Library, "curl_easy_getinfo", Loaded.easy_getinfo) &&
                     Resolve(Library, "curl_easy_cleanup", Loaded.easy_cleanup);
    if (!LoadedComplete) Failure = {false, "a function of the library is missing"};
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
    if (Library == nullptr) {
        StartFailed = true;
        return false;
    }
    const CURLcode Result = Library->global_init(Flags);
    if (Result == CURLE_OK) return true;
    Failure = {Result == CURLE_OUT_OF_MEMORY, "its start failed with code " + std::to_string(Result)};
    StartFailed = true;
    return false;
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

TTransferStartFailure GetTransferStartFailure() {
    if (!StartFailed) return {};
    return Failure;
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
