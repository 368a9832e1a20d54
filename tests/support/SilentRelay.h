#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// A TCP relay on loopback between a client and a server, for the faults of a network that goes silent:
// told to stop forwarding, it keeps every connection open and reads nothing more, as a pulled cable or
// a suspended laptop would leave them; told to forward again, it passes on what was held back. It runs
// on its own thread, so it keeps working while the thread that made it waits on the client.
class SilentRelay {
public:
    // Relays to the server at 127.0.0.1:`serverPort`; false from isListening() when it could not listen.
    explicit SilentRelay(int serverPort);
    ~SilentRelay();
    SilentRelay(const SilentRelay&) = delete;
    SilentRelay& operator=(const SilentRelay&) = delete;

    bool isListening() const { return m_listener >= 0; }
    // The port that clients connect to.
    int port() const { return m_port; }
    void setForwarding(bool forwarding) { m_forwarding.store(forwarding); }
    // Stops forwarding by itself once the clients have sent more than `bytes` in all: what would pass
    // them stays unread, so that the link goes silent in the middle of a conversation.
    void silenceAfterClientBytes(std::int64_t bytes) { m_clientBudget.store(bytes); }

private:
    void run();
    bool wouldPassBudget(int client) const;

    int m_serverPort;
    int m_listener = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::atomic<bool> m_forwarding{true};
    std::atomic<std::int64_t> m_clientBudget{-1};
    // On the relay's thread only.
    std::int64_t m_clientSent = 0;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
