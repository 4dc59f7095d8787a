// Listeners on the loopback address, for the checks of which computers
// answer. Nothing here ever reaches beyond 127.0.0.0/8 or ::1.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace test {

class LoopbackListener {
  public:
    enum Kind {
        kListening, // accepts connections (into its backlog)
        kClosed,    // a port bound but not listening: connects are refused
        kFull,      // listening with its accept queue filled and never
                    // accepting: further connects get no answer at all
    };
    // ipv6 listens on ::1, otherwise on 127.0.0.1, at a free port.
    explicit LoopbackListener(Kind kind, bool ipv6 = false);
    // An IPv4 loopback address ("127.0.0.2") and a port; 0 takes a free one.
    LoopbackListener(Kind kind, const wchar_t* ipv4, unsigned short port);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // False when the system gave no such listener (no IPv6 loopback, an
    // address it would not bind, or a full queue it would not keep silent).
    bool Ready() const { return ready_; }
    unsigned short Port() const { return port_; }
    // "127.0.0.1:<port>" or "[::1]:<port>", as an account's ComputerName.
    std::wstring Address() const;
    // Takes every connection waiting in the backlog, making room for more;
    // how many it took.
    size_t AcceptWaiting();
    // Closes every connection waiting in the backlog (its client reads the
    // end at once); how many connections arrived so far in all.
    size_t CloseWaiting();
    // A closed listener starts listening: connects are answered from then on.
    bool Listen();

  private:
    void Open(Kind kind, const void* address, int length);
    bool Fill(const void* address, int length);

    bool ready_ = false;
    bool ipv6_ = false;
    std::wstring host_;
    unsigned short port_ = 0;
    std::uintptr_t socket_;
    std::vector<std::uintptr_t> clients_; // the connections that fill a full backlog
    std::vector<std::uintptr_t> accepted_;
    size_t closed_ = 0;
};

// A UDP socket bound to 127.0.0.1 that receives datagrams, for the wake-up
// packet sent through its seam.
class LoopbackDatagrams {
  public:
    LoopbackDatagrams();
    ~LoopbackDatagrams();
    LoopbackDatagrams(const LoopbackDatagrams&) = delete;
    LoopbackDatagrams& operator=(const LoopbackDatagrams&) = delete;

    bool Ready() const { return ready_; }
    unsigned short Port() const { return port_; }
    // The next datagram, waited for until ms; empty when none came.
    std::vector<unsigned char> Receive(unsigned long ms);

  private:
    bool ready_ = false;
    unsigned short port_ = 0;
    std::uintptr_t socket_;
};

} // namespace test
