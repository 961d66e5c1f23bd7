#pragma once
// A full disk for a test: while a `DiskLimit` lives, files cannot grow past `bytes` (by default their first byte),
// and a write past it fails instead of ending the process.

#include <sys/resource.h>

#include <csignal>

class DiskLimit {
public:
    explicit DiskLimit(rlim_t bytes = 1) {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskLimit() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        ::signal(SIGXFSZ, previous_);
    }
    DiskLimit(const DiskLimit&) = delete;
    DiskLimit& operator=(const DiskLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};
