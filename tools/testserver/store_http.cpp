/*
 * Serves the store's pictures over HTTP from a background thread. run() waits for connections and
 * for the stop pipe at once, and gives each accepted connection to a worker, which reads one
 * request head in answer(), picks the reply by identifier and closes the descriptor. Finished
 * workers are joined before the next connection is accepted. The destructor's byte in the pipe
 * ends run() and wakes the workers held on a silent request, so that all threads are joined before
 * the pipe is closed.
 */
#include "tools/testserver/store_http.h"

#include "tools/testserver/installer_http.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {
constexpr int REQUEST_WAIT_MS = 2000;
constexpr std::size_t MAX_REQUEST_BYTES = 8192;
constexpr std::size_t HUGE_BODY_BYTES = 2 << 20;
constexpr const char* PICTURE_PATH = "/store/64/";

void SendAll(int Descriptor, const std::string& Bytes) {
    std::size_t Sent = 0;
    while (Sent < Bytes.size()) {
        const ssize_t Written = ::send(Descriptor, Bytes.data() + Sent, Bytes.size() - Sent, MSG_NOSIGNAL);
        if (Written <= 0) return;  // the client gave up: nothing to do about it
        Sent += std::size_t(Written);
    }
}

// Extra goes in as it stands, so it must consist of whole header lines, each ending in CRLF.
void SendAnswer(int Descriptor, const char* Status, const char* Type, const std::string& Body,
                const std::string& Extra = "") {
    std::string Head = std::string("HTTP/1.1 ") + Status + "\r\nContent-Type: " + Type +
                       "\r\nContent-Length: " + std::to_string(Body.size()) + "\r\n" + Extra +
                       "Connection: close\r\n\r\n";
    SendAll(Descriptor, Head + Body);
}

std::string AsText(const std::vector<std::uint8_t>& Bytes) { return std::string(Bytes.begin(), Bytes.end()); }

// The request's head, up to its empty line; empty when it does not come in time or is too long.
std::string ReadHead(int Descriptor) {
    std::string Head;
    // The empty line may arrive split over two receives, so the whole head is searched each time.
    while (Head.find("\r\n\r\n") == std::string::npos) {
        pollfd Entry{Descriptor, POLLIN, 0};
        if (::poll(&Entry, 1, REQUEST_WAIT_MS) <= 0) return {};
        char Buffer[1024];
        const ssize_t Read = ::recv(Descriptor, Buffer, sizeof(Buffer), 0);
        if (Read <= 0) return {};
        Head.append(Buffer, std::size_t(Read));
        // Checked after each piece of up to 1024 bytes, so Head never grows past 8192 + 1024 =
        // 9216 bytes. A complete head above the limit is refused too.
        if (Head.size() > MAX_REQUEST_BYTES) return {};
    }
    return Head;
}
}  // namespace

TStoreHttpServer::TStoreHttpServer(std::uint16_t Port, const std::string& RedirectPath)
    : Listener(Port), RedirectPath(RedirectPath) {
    if (::pipe2(StopPipe, O_CLOEXEC) != 0) throw std::runtime_error("no pipe for the store's image server");
    // Started last, because run() uses the listener and the pipe from its first step.
    Thread = std::thread([this] { run(); });
}

TStoreHttpServer::~TStoreHttpServer() {
    const char Stop = 1;
    // run() and answer() poll for the byte without reading it, so the pipe stays readable and one
    // byte wakes them all.
    [[maybe_unused]] const ssize_t Written = ::write(StopPipe[1], &Stop, 1);
    Thread.join();
    ::close(StopPipe[0]);
    ::close(StopPipe[1]);
}

std::string TStoreHttpServer::storeUrl() const { return "http://127.0.0.1:" + std::to_string(port()) + "/store/"; }

void TStoreHttpServer::run() {
    for (;;) {
        pollfd Entries[2] = {{Listener.descriptor(), POLLIN, 0}, {StopPipe[0], POLLIN, 0}};
        if (::poll(Entries, 2, -1) < 0) continue;
        if (Entries[1].revents != 0) break;
        if ((Entries[0].revents & POLLIN) == 0) continue;
        joinFinished(false);
        const int Descriptor = Listener.accept();
        if (Descriptor < 0) continue;
        // Shared by the worker and its list entry: entries move when the vector grows or shrinks,
        // and the flag must stay put.
        auto Done = std::make_shared<std::atomic<bool>>(false);
        Workers.push_back({std::thread([this, Descriptor, Done] {
                               answer(Descriptor);
                               Done->store(true);
                           }),
                           Done});
    }
    joinFinished(true);
}

void TStoreHttpServer::joinFinished(bool All) {
    for (auto Worker = Workers.begin(); Worker != Workers.end();) {
        if (All || Worker->Done->load()) {
            // Joined before it is erased, since destroying a joinable std::thread ends the
            // program.
            Worker->Thread.join();
            Worker = Workers.erase(Worker);
        } else {
            ++Worker;
        }
    }
}

// One request per connection, on the connection's own thread; the answer closes it.
void TStoreHttpServer::answer(int Descriptor) {
    const std::string Head = ReadHead(Descriptor);
    if (AnswerInstallerRequest(Descriptor, Head, StopPipe[0])) return (void)::close(Descriptor);
    const std::string Prefix = std::string("GET ") + PICTURE_PATH;
    std::string Identifier;
    // In "GET /store/64/sword HTTP/1.1" the prefix takes 14 characters and the next space stands
    // at 19, so the 5 characters of "sword" remain. An empty or different head leaves Identifier
    // empty and ends in the HTML 404.
    if (Head.compare(0, Prefix.size(), Prefix) == 0)
        Identifier = Head.substr(Prefix.size(), Head.find(' ', Prefix.size()) - Prefix.size());
    std::fprintf(stderr, "store image request %s\n", Identifier.empty() ? "(not understood)" : Identifier.c_str());
    std::fflush(stderr);
    bool Known = false;
    for (const char* Picture : STORE_PICTURE_IDS) Known = Known || Identifier == Picture;
    if (Known) {
        SendAnswer(Descriptor, "200 OK", "image/png", AsText(StorePicturePng(Identifier, 64)));
    } else if (Identifier == STORE_ID_SMALL) {
        SendAnswer(Descriptor, "200 OK", "image/png", AsText(StorePicturePng(Identifier, 48)));
    } else if (Identifier == STORE_ID_NOT_PNG) {
        SendAnswer(Descriptor, "200 OK", "text/plain", "This is no picture.\n");
    } else if (Identifier == STORE_ID_REDIRECT) {
        SendAnswer(Descriptor, "302 Found", "text/plain", "", "Location: file://" + RedirectPath + "\r\n");
    } else if (Identifier == STORE_ID_HUGE) {
        std::string Body = AsText(StorePicturePng("sword", 64));
        // A real picture padded with zeros: its beginning is in order, and the size is what stands
        // out.
        Body.resize(HUGE_BODY_BYTES, '\0');
        SendAnswer(Descriptor, "200 OK", "image/png", Body);
    } else if (Identifier == STORE_ID_GONE) {
        SendAnswer(Descriptor, "404 Not Found", "image/png", AsText(StorePicturePng("shield", 64)));
    } else if (Identifier == STORE_ID_SILENT) {
        // Holds the connection without a word until the server stops.
        pollfd Stop{StopPipe[0], POLLIN, 0};
        // Polls again when a signal interrupts the wait.
        while (::poll(&Stop, 1, -1) <= 0) {
        }
    } else {
        SendAnswer(Descriptor, "404 Not Found", "text/html",
                   "<html><head><title>Not Found</title></head><body><h1>Not Found</h1></body></html>\n");
    }
    ::close(Descriptor);
}
