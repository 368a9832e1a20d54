/*
 * Relays TCP connections from a loopback port to a server port on the same machine, and can fall
 * silent while its connections stay open. The constructor sets up the listener and a wake pipe,
 * then starts a thread that owns the connections and moves bytes both ways with poll(). Silence
 * begins when the forwarding flag is cleared, which the loop does itself once a client's next
 * bytes would exceed the budget. The destructor sets the stop flag, wakes the thread and joins it.
 */
#include "SilentRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

// The two sockets of one relayed connection. They are closed together, so neither end outlives the
// other.
struct Pair {
    int client;
    int server;
};

int connectTo(int port) {
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (socket >= 0 && ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        return socket;
    if (socket >= 0)
        ::close(socket);
    return -1;
}

constexpr std::size_t pieceSize = 16384;

// Passes on what `from` has: how many bytes, or 0 when it or `to` has closed.
ssize_t forward(int from, int to) {
    char buffer[pieceSize];
    // Takes at most 16384 bytes. Anything beyond that stays queued, and the next poll() reports
    // the socket readable again.
    const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
    if (got <= 0)
        return 0;
    for (ssize_t sent = 0; sent < got;) {
        // send() may take less than offered: of 16384 bytes it might accept 10000, and the next
        // pass offers the other 6384. MSG_NOSIGNAL turns a closed peer into an error return
        // instead of a SIGPIPE that would end the process.
        const ssize_t put = ::send(to, buffer + sent, static_cast<size_t>(got - sent), MSG_NOSIGNAL);
        if (put <= 0)
            return 0;
        sent += put;
    }
    return got;
}

} // namespace

SilentRelay::SilentRelay(int serverPort) : m_serverPort(serverPort) {
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(m_wake, O_CLOEXEC) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        // Marks a relay that never started; the destructor then has no thread to join.
        m_listener = -1;
        return;
    }
    // The port was left at zero for bind(), so the kernel picked a free one and getsockname()
    // reported it.
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

SilentRelay::~SilentRelay() {
    if (m_listener < 0)
        return;
    m_stopping.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake[1], &byte, 1);
    // The thread polls these descriptors, so they are closed after it has ended.
    m_thread.join();
    ::close(m_listener);
    ::close(m_wake[0]);
    ::close(m_wake[1]);
}

// Peeks, so the bytes stay queued if they may not pass. With a budget of 100 and 80 sent, 20
// waiting bytes pass but 30 hold back whole. A negative budget means no limit.
bool SilentRelay::wouldPassBudget(int client) const {
    const std::int64_t budget = m_clientBudget.load();
    if (budget < 0)
        return false;
    char buffer[pieceSize];
    const ssize_t waiting = ::recv(client, buffer, sizeof buffer, MSG_PEEK | MSG_DONTWAIT);
    return waiting > 0 && m_clientSent + waiting > budget;
}

void SilentRelay::run() {
    std::vector<Pair> pairs;
    while (!m_stopping.load()) {
        // Read once per turn, because the layout of the watched list depends on it.
        const bool forwarding = m_forwarding.load();
        std::vector<pollfd> watched{{m_wake[0], POLLIN, 0}};
        // While silent nothing is read: connections wait in the kernel's queues, open and unanswered.
        if (forwarding) {
            watched.push_back({m_listener, POLLIN, 0});
            for (const Pair& pair : pairs) {
                watched.push_back({pair.client, POLLIN, 0});
                watched.push_back({pair.server, POLLIN, 0});
            }
        }
        // The forwarding flag is looked at again after a short while.
        if (::poll(watched.data(), watched.size(), 20) <= 0 || !forwarding)
            continue;
        std::vector<Pair> open;
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            // Entry 0 is the pipe and 1 the listener, so pair 2 has entries 6 and 7.
            const pollfd& client = watched[2 + 2 * i];
            const pollfd& server = watched[3 + 2 * i];
            bool alive = true;
            if ((client.revents & POLLIN) && wouldPassBudget(pairs[i].client)) {
                m_forwarding.store(false);
                open.push_back(pairs[i]);
                continue;
            }
            // Hang-ups and errors also go to forward(), whose 0 marks the pair for closing.
            if (client.revents & (POLLIN | POLLHUP | POLLERR)) {
                const ssize_t sent = forward(pairs[i].client, pairs[i].server);
                m_clientSent += sent;
                alive = sent > 0;
            }
            if (alive && (server.revents & (POLLIN | POLLHUP | POLLERR)))
                alive = forward(pairs[i].server, pairs[i].client) > 0;
            if (alive) {
                open.push_back(pairs[i]);
            } else {
                ::close(pairs[i].client);
                ::close(pairs[i].server);
            }
        }
        pairs = std::move(open);
        // After the pairs that were watched: a new one has no entry in this turn's poll.
        if (watched[1].revents & POLLIN) {
            const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                if (const int server = connectTo(m_serverPort); server >= 0)
                    pairs.push_back({client, server});
                else
                    ::close(client);
            }
        }
    }
    for (const Pair& pair : pairs) {
        ::close(pair.client);
        ::close(pair.server);
    }
}
