#pragma once
// Timed routines: coroutines started by a behaviour and resumed by the scene
// on the main thread, once per frame after the frame ticks.
#include <cstdint>
#include <exception>
#include <functional>
#include <type_traits>

#include "engine/core/coro.h"

namespace qel {

enum class WaitKind { None, GameSeconds, UnscaledSeconds, NextFrame, Until };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double remaining = 0.0;
    std::function<bool()> until;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine{Handle::from_promise(*this)}; }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = o.handle_;
            o.handle_ = {};
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

// Awaitables. A wait set in one frame is first checked in the next frame.
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

// Game seconds: stands still while the time scale is 0.
inline WaitAwaiter wait_seconds(float seconds) { return {{WaitKind::GameSeconds, seconds, {}}}; }
inline WaitAwaiter wait_seconds_unscaled(float seconds) {
    return {{WaitKind::UnscaledSeconds, seconds, {}}};
}
inline WaitAwaiter next_frame() { return {{WaitKind::NextFrame, 0.0, {}}}; }
// Resumes in the first frame in which the condition holds. The compiler we
// build with destroys the temporaries of a co_await operand twice, so the
// condition may capture only plain values and pointers; await_suspend moves
// the awaiter's own state out, which leaves nothing to destroy twice.
template <class F>
WaitAwaiter wait_until(F condition) {
    static_assert(std::is_trivially_destructible_v<F>, "capture only plain values and pointers");
    return {{WaitKind::Until, 0.0, std::function<bool()>(std::move(condition))}};
}

using RoutineId = std::uint64_t;

}  // namespace qel
