// The transfer library (libcurl), loaded when first wanted instead of with the program.
#pragma once
#include <curl/curl.h>

#include <string>

// The library's functions the program calls. The two taking "..." are called with one value of the type the
// option names, as the library's own declarations are.
struct TTransferLibrary {
    CURLcode (*global_init)(long Flags) = nullptr;
    void (*global_cleanup)() = nullptr;
    CURL* (*easy_init)() = nullptr;
    CURLcode (*easy_setopt)(CURL* Handle, CURLoption Option, ...) = nullptr;
    CURLcode (*easy_perform)(CURL* Handle) = nullptr;
    CURLcode (*easy_getinfo)(CURL* Handle, CURLINFO Info, ...) = nullptr;
    void (*easy_cleanup)(CURL* Handle) = nullptr;
};

// Loads the library on the first call, from any thread (a second caller waits for the first); null when the
// library or one of the functions is missing. The library stays loaded.
const TTransferLibrary* GetTransferLibrary();

// Asks for a start of the library's global state (global_init with Flags). The start is made on a thread of its
// own, launched by the next PollTransferLibrary, so that neither the program's start nor its first frame waits
// for the library to be loaded. Each start is ended by one EndTransferLibrary.
void StartTransferLibrary(long Flags);
// Launches the start asked for, if any; true once a start has finished and failed (the library missing or its
// global start refused). Never waits.
bool PollTransferLibrary();
// Ends the last start: one asked for but not launched is dropped, one under way is waited for, and the global
// state it started is ended.
void EndTransferLibrary();

// Why the start failed, once PollTransferLibrary has said so: the loader's or the library's words, and whether
// memory ran out (the library's segments could not be mapped, or its start reported no memory).
struct TTransferStartFailure {
    bool OutOfMemory = false;
    std::string Words;
};
TTransferStartFailure GetTransferStartFailure();
