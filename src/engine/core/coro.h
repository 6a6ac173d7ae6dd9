#pragma once
// Coroutines through one header: older standard libraries only have the
// experimental form.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qel::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qel::coro
#else
#include <experimental/coroutine>
namespace qel::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qel::coro
#endif
