// Winsock for the life of one scope (the system counts starts and cleanups).
// Winsock 2 must come before windows.h, which would bring the older winsock.h:
// include this first.
#pragma once
#include <winsock2.h>

class WinsockUse {
  public:
    WinsockUse() {
        WSADATA data;
        started_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }
    ~WinsockUse() {
        if (started_)
            WSACleanup();
    }
    WinsockUse(const WinsockUse&) = delete;
    WinsockUse& operator=(const WinsockUse&) = delete;
    explicit operator bool() const { return started_; }

  private:
    bool started_ = false;
};
