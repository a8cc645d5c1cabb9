// The out-of-line hand-over between coroutines where tail calls are not available.
#include "engine/coroutine.h"

namespace engine::coro {

#if defined(__wasm__) && !defined(__wasm_tail_call__)
void TransferTo(coroutine_handle<> next) noexcept {
  next.resume();
}
#endif

}  // namespace engine::coro
