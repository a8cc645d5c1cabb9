// The coroutine names the routines use, from <coroutine> or, with an older standard library such
// as the WebAssembly toolchain's, from <experimental/coroutine>.
//
// Handing control from one coroutine straight to another (an await_suspend that returns a handle)
// compiles to a tail call. WebAssembly has those only as an extension that not every browser runs,
// so there the hand-over resumes the next coroutine from a plain function call instead: the stack
// grows by a frame per nesting of routines, which are only ever a few deep.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coro
#else
#include <experimental/coroutine>
namespace engine::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coro
#endif

namespace engine::coro {

#if defined(__wasm__) && !defined(__wasm_tail_call__)
// What an await_suspend that hands over returns: nothing, the hand-over has already happened.
using Transfer = void;
// Resumes `next` (kept out of line, so that nothing of the suspending coroutine's frame is touched
// after the other one may have ended it).
[[gnu::noinline]] void TransferTo(coroutine_handle<> next) noexcept;
#else
using Transfer = coroutine_handle<>;
inline coroutine_handle<> TransferTo(coroutine_handle<> next) noexcept {
  return next;
}
#endif

}  // namespace engine::coro
