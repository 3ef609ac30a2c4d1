/*
 * Matches the head of an HTTP request against three fixed paths and writes the whole answer to the
 * socket with blocking sends. The installer itself is filler made on the fly, so no file is
 * needed. A failed send ends the answer quietly, and a stalled transfer keeps the calling thread
 * until one of two descriptors wakes it.
 */
#include "tools/testserver/installer_http.h"

#include <poll.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

namespace {
constexpr std::size_t CHUNK_BYTES = 64 << 10;
constexpr std::size_t STALL_AFTER_BYTES = 4096;

bool SendAll(int Descriptor, const char* Data, std::size_t Size) {
    std::size_t Sent = 0;
    while (Sent < Size) {
        // A send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed
        // connection into an error return instead of a SIGPIPE that would end the process.
        const ssize_t Written = ::send(Descriptor, Data + Sent, Size - Sent, MSG_NOSIGNAL);
        if (Written <= 0) return false;  // the client gave up
        Sent += std::size_t(Written);
    }
    return true;
}

bool SendText(int Descriptor, const std::string& Text) { return SendAll(Descriptor, Text.data(), Text.size()); }

std::string Head(const char* Status, std::size_t Length) {
    return std::string("HTTP/1.1 ") + Status +
           "\r\nContent-Type: application/octet-stream\r\nContent-Length: " + std::to_string(Length) +
           "\r\nConnection: close\r\n\r\n";
}

// In chunks, so that the client sees its progress grow.
void SendInstaller(int Descriptor, std::size_t Bytes) {
    const std::string Chunk(CHUNK_BYTES, 'M');
    for (std::size_t Sent = 0; Sent < Bytes; Sent += CHUNK_BYTES)
        if (!SendAll(Descriptor, Chunk.data(), std::min(CHUNK_BYTES, Bytes - Sent))) return;
}

void WaitForEnd(int Descriptor, int StopDescriptor) {
    pollfd Entries[] = {{Descriptor, POLLIN, 0}, {StopDescriptor, POLLIN, 0}};
    // Without a time limit; an interrupted poll returns -1 and is simply repeated. A client that
    // closes its end also makes the descriptor readable.
    while (::poll(Entries, 2, -1) <= 0) {
    }
}

bool Requests(const std::string& RequestHead, const char* Path) {
    // The trailing space ends the path, so a longer path that merely starts with this one does not
    // match.
    const std::string Line = std::string("GET ") + Path + " ";
    return RequestHead.compare(0, Line.size(), Line) == 0;
}
}  // namespace

bool AnswerInstallerRequest(int Descriptor, const std::string& RequestHead, int StopDescriptor) {
    const char* Served = nullptr;
    for (const char* Path : {INSTALLER_PATH, INSTALLER_MISSING_PATH, INSTALLER_STALLED_PATH})
        if (Requests(RequestHead, Path)) Served = Path;
    if (Served == nullptr) return false;
    std::fprintf(stderr, "installer request %s\n", Served);
    std::fflush(stderr);
    // Comparing pointers is enough here, because Served was copied from these very constants.
    if (Served == INSTALLER_MISSING_PATH) {
        const std::string Page = "<html><body><h1>Not Found</h1></body></html>\n";
        SendText(Descriptor, Head("404 Not Found", Page.size()) + Page);
    } else if (Served == INSTALLER_STALLED_PATH) {
        // The head promises all INSTALLER_BYTES, but only 4096 follow, so the client keeps waiting
        // for the rest.
        if (SendText(Descriptor, Head("200 OK", INSTALLER_BYTES))) SendInstaller(Descriptor, STALL_AFTER_BYTES);
        WaitForEnd(Descriptor, StopDescriptor);
    } else if (SendText(Descriptor, Head("200 OK", INSTALLER_BYTES))) {
        SendInstaller(Descriptor, INSTALLER_BYTES);
    }
    return true;
}
