// A TCP listener on loopback for tests that talk to the client's socket, and frames built the way a server does.
#pragma once
#include <cstdint>
#include <vector>

// Listens on 127.0.0.1 at a port the system picks.
class TLoopbackListener {
public:
    // A receive buffer size above 0 is set before listening, so that accepted connections inherit it.
    explicit TLoopbackListener(int ReceiveBufferSize = 0);
    ~TLoopbackListener();
    TLoopbackListener(const TLoopbackListener&) = delete;
    TLoopbackListener& operator=(const TLoopbackListener&) = delete;

    std::uint16_t port() const { return Port; }
    // Accepts one waiting connection (waits up to 5 s); answers its descriptor, or -1.
    int accept();
    // Stops listening: later connects to the port are refused.
    void close();

private:
    int Descriptor = -1;
    std::uint16_t Port = 0;
};

// Writes all bytes to a descriptor; false on failure.
bool WriteAll(int Descriptor, const std::vector<std::uint8_t>& Bytes);
// Reads exactly Count bytes, waiting up to 5 s; fewer when the peer closes or the time runs out.
std::vector<std::uint8_t> ReadExactly(int Descriptor, int Count);
// Closes with a reset instead of an orderly end.
void ResetConnection(int Descriptor);
void CloseDescriptor(int Descriptor);

// A server frame: length, Adler-32, payload length, payload, zero padding; the part from offset 6 enciphered
// with Key unless Key is null.
std::vector<std::uint8_t> BuildServerFrame(const std::vector<std::uint8_t>& Payload, const std::uint8_t* Key);
