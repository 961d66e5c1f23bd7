#pragma once
// One function run off the main thread, whose completion the main thread polls each frame (hashing a downloaded
// package, say). The result, or the exception the function threw, is read on the main thread once it is done.
//
//     auto hashing = engine::Worker::Run([path] { return base::Sha256Hex(base::files::Read(path)); });
//     co_await hashing.Wait();
//     const std::string digest = hashing.Result();  // rethrows what the function threw

#include "base/Routine.h"

#include <atomic>
#include <exception>
#include <memory>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>

namespace engine {

template <class T>
class WorkerTask {
public:
    struct Shared {
        std::atomic<bool> done{false};
        std::optional<T> value;
        std::exception_ptr error;
    };

    explicit WorkerTask(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

    bool Done() const { return shared_->done.load(std::memory_order_acquire); }
    // The function's result; rethrows its exception. Only once Done.
    T& Result() {
        if (shared_->error) std::rethrow_exception(shared_->error);
        return *shared_->value;
    }
    base::Wait Wait() const {
        return base::Wait(
            base::WaitPhase::Update,
            [shared = shared_]() -> std::optional<bool> {
                if (shared->done.load(std::memory_order_acquire)) return true;
                return std::nullopt;
            },
            true);
    }

private:
    std::shared_ptr<Shared> shared_;
};

class Worker {
public:
    // Starts `function` on its own thread. The thread keeps what it needs alive: dropping the task abandons the
    // result, never the thread's memory.
    template <class F>
    static auto Run(F function) {
        using T = std::invoke_result_t<F>;
        static_assert(!std::is_void_v<T>, "a worker hands back a value");
        auto shared = std::make_shared<typename WorkerTask<T>::Shared>();
        std::thread([shared, function = std::move(function)]() mutable {
            try {
                shared->value.emplace(function());
            } catch (...) {
                shared->error = std::current_exception();
            }
            shared->done.store(true, std::memory_order_release);
        }).detach();
        return WorkerTask<T>(std::move(shared));
    }
};

}  // namespace engine
