#pragma once
// Sets a flag for the lifetime of a scope: `const ScopedFlag busy{Busy};` keeps a client busy until the routine
// ends, fails or is stopped.

namespace base {

class ScopedFlag {
public:
    explicit ScopedFlag(bool& flag) : flag_(flag) { flag_ = true; }
    ~ScopedFlag() { flag_ = false; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag_;
};

}  // namespace base
