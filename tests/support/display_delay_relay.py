#!/usr/bin/env python3
"""A new X display that forwards to a real one, every chunk of traffic held back a fixed time in each direction.

A display far away, as a player on a slow network link has it, for the tests and the benchmarks: the relay serves the
first free display number N on this machine (its lock file /tmp/.XN-lock, its socket in the abstract name space and
/tmp/.X11-unix/XN, as an X server does, so an X server started with -displayfd never takes the same number) and
forwards each connection made to it to the X server named by TARGET, holding every chunk read on either side DELAY
milliseconds before it is passed on, in the order it came. Each connection is forwarded on its own, so that a
client's short connection of its own made before its display library's is served like any other.

The relay passes the bytes as they are, the authorisation included: start the real X server without access control
(Xvfb's default where no -auth is given, or -ac), since a cookie for the real display's address does not match the
relay's.

It prints the display number it serves (":N") on its standard output once it accepts connections, and, at SIGUSR1, one
line "replies R events E requests Q connections C" with the counts since it started: the replies the X server sent
(each answers one request the client waits for: a round trip), the events and errors it sent, the requests the clients
sent and the connections made. Given LATER_MS, SIGUSR2 makes that the delay of every chunk read from then on (a link
that turns slow while a client runs, whose start went at the first pace), and it prints "delay LATER_MS" once it
holds. SIGTERM or SIGINT ends it, its sockets and lock file removed.

usage: display_delay_relay.py TARGET DELAY_MS [LATER_MS]
  TARGET: the real display (":M", "unix:M", or the path of its socket)
"""
import os
import signal
import socket
import struct
import sys
import threading
import time
from collections import deque


class Counts:
    def __init__(self):
        self.lock = threading.Lock()
        self.replies = 0
        self.events = 0
        self.requests = 0
        self.connections = 0

    def add(self, **counts):
        with self.lock:
            for name, count in counts.items():
                setattr(self, name, getattr(self, name) + count)

    def line(self):
        with self.lock:
            return (f"replies {self.replies} events {self.events} requests {self.requests} "
                    f"connections {self.connections}")


COUNTS = Counts()
# The delay in seconds of a chunk read now, in both directions.
DELAY = [0.0]


class Stream:
    """Reads the messages of one direction of the X protocol out of the bytes as they pass, to count them."""

    def __init__(self, from_server, order):
        self.from_server = from_server
        self.order = order  # the client's byte order, from the first byte of its connection setup
        self.buffer = b""
        self.skip = 0  # bytes of a long message already counted that are still to pass
        self.setup_done = False

    def feed(self, data):
        if self.skip:
            passed = min(self.skip, len(data))
            self.skip -= passed
            data = data[passed:]
        self.buffer += data
        while self.buffer:
            used = self._one()
            if used is None:
                break
            self.buffer = self.buffer[used:]

    def _one(self):
        data = self.buffer
        if self.order[0] is None:
            if not data:
                return None
            self.order[0] = "<" if data[0:1] == b"l" else ">"
        order = self.order[0]
        if not self.setup_done:
            if self.from_server:
                # The setup's answer: 8 bytes, then its length in units of 4 bytes.
                if len(data) < 8:
                    return None
                size = 8 + 4 * struct.unpack(order + "H", data[6:8])[0]
            else:
                # The setup's request: 12 bytes, then the authorisation's name and data, each padded to 4.
                if len(data) < 12:
                    return None
                name, value = struct.unpack(order + "HH", data[6:10])
                size = 12 + (name + 3) // 4 * 4 + (value + 3) // 4 * 4
            if len(data) < size:
                return None
            self.setup_done = True
            return size
        if self.from_server:
            if len(data) < 32:
                return None
            kind = data[0] & 0x7F
            size = 32
            if kind == 1 or kind == 35:  # a reply, or a generic event: more than 32 bytes
                size += 4 * struct.unpack(order + "I", data[4:8])[0]
            if kind == 1:
                COUNTS.add(replies=1)
            else:
                COUNTS.add(events=1)
            return self._through(size)
        if len(data) < 4:
            return None
        size = 4 * struct.unpack(order + "H", data[2:4])[0]
        if size == 0:  # BIG-REQUESTS: the length follows in the next 4 bytes
            if len(data) < 8:
                return None
            size = 4 * struct.unpack(order + "I", data[4:8])[0]
        if size < 4:  # not the protocol: stop reading this stream
            self.skip = float("inf")
            return len(data)
        COUNTS.add(requests=1)
        return self._through(size)

    def _through(self, size):
        """All of a counted message of size bytes: what is here now, the rest skipped as it comes."""
        if len(self.buffer) >= size:
            return size
        self.skip = size - len(self.buffer)
        return len(self.buffer)


def forward(source, sink, stream, closing):
    """Passes what source sends to sink, each chunk the delay after it came, in order; ends both at the end."""
    queue = deque()
    ready = threading.Condition()
    ended = [False]

    def send():
        while True:
            with ready:
                while not queue and not ended[0]:
                    ready.wait()
                if not queue:
                    break
                due, data = queue.popleft()
            wait = due - time.monotonic()
            if wait > 0:
                time.sleep(wait)
            try:
                sink.sendall(data)
            except OSError:
                break
        closing()

    sender = threading.Thread(target=send, daemon=True)
    sender.start()
    while True:
        try:
            data = source.recv(65536)
        except OSError:
            data = b""
        if not data:
            break
        stream.feed(data)
        with ready:
            queue.append((time.monotonic() + DELAY[0], data))
            ready.notify()
    with ready:
        ended[0] = True
        ready.notify()


def connect_target(target):
    if target.startswith("/"):
        paths = [("", target)]
    else:
        number = target.rsplit(":", 1)[1].split(".")[0]
        path = f"/tmp/.X11-unix/X{number}"
        paths = [("\0", path), ("", path)]
    failure = None
    for prefix, path in paths:
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        try:
            server.connect(prefix + path)
            return server
        except OSError as error:
            failure = error
            server.close()
    raise failure


def serve_one(client, target):
    COUNTS.add(connections=1)
    try:
        server = connect_target(target)
    except OSError:
        client.close()
        return
    order = [None]
    once = threading.Lock()
    closed = [False]

    def closing():
        with once:
            if closed[0]:
                return
            closed[0] = True
        for end in (client, server):
            try:
                end.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass

    threading.Thread(target=forward, args=(client, server, Stream(False, order), closing), daemon=True).start()
    threading.Thread(target=forward, args=(server, client, Stream(True, order), closing), daemon=True).start()


def claim_display():
    """The first display number free on this machine, claimed as an X server claims it: the lock file, then the
    sockets. Returns the number, the listening sockets and the paths to remove at the end."""
    os.makedirs("/tmp/.X11-unix", exist_ok=True)
    for number in range(20, 1000):
        lock = f"/tmp/.X{number}-lock"
        path = f"/tmp/.X11-unix/X{number}"
        if os.path.exists(path):
            continue
        try:
            descriptor = os.open(lock, os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o444)
        except FileExistsError:
            continue
        os.write(descriptor, f"{os.getpid():10d}\n".encode())
        os.close(descriptor)
        listeners = []
        try:
            abstract = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listeners.append(abstract)
            abstract.bind("\0" + path)
            named = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listeners.append(named)
            named.bind(path)
        except OSError:
            for listener in listeners:
                listener.close()
            os.unlink(lock)
            continue
        for listener in listeners:
            listener.listen(64)
        return number, listeners, [path, lock]
    raise SystemExit("display_delay_relay: no free display number")


def main():
    if len(sys.argv) not in (3, 4):
        raise SystemExit(__doc__.split("usage: ", 1)[1])
    target = sys.argv[1]
    DELAY[0] = float(sys.argv[2]) / 1000.0
    connect_target(target).close()  # the real display must be there before callers are told the relay is
    number, listeners, paths = claim_display()

    def end(*_):
        for path in paths:
            try:
                os.unlink(path)
            except OSError:
                pass
        os._exit(0)

    signal.signal(signal.SIGTERM, end)
    signal.signal(signal.SIGINT, end)
    signal.signal(signal.SIGUSR1, lambda *_: print(COUNTS.line(), flush=True))
    if len(sys.argv) == 4:
        def slow_down(*_):
            DELAY[0] = float(sys.argv[3]) / 1000.0
            print(f"delay {sys.argv[3]}", flush=True)

        signal.signal(signal.SIGUSR2, slow_down)

    def accept(listener):
        while True:
            try:
                client, _ = listener.accept()
            except OSError:
                continue
            serve_one(client, target)

    for listener in listeners:
        threading.Thread(target=accept, args=(listener,), daemon=True).start()
    print(f":{number}", flush=True)
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
