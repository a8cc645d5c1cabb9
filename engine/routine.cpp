// Routine plumbing: how awaiters record their wait in the task and how child routines hand back.
#include "engine/routine.h"

#include "engine/log.h"
#include "engine/world.h"

namespace engine {

coro::Transfer Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  if (auto c = h.promise().continuation) return coro::TransferTo(c);
  return coro::TransferTo(coro::noop_coroutine());
}

void Routine::promise_type::unhandled_exception() noexcept {
  // Game code raises no exceptions; one that escapes a routine ends that routine only.
  Log::Error("a routine ended with an exception");
}

coro::Transfer Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
  auto& p = child.handle().promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  return coro::TransferTo(child.handle());
}

namespace {
void Park(Routine::Handle h, RoutineWait wait) {
  RoutineTask* t = h.promise().task;
  if (!t) return;  // awaited outside a started routine: never resumed, destroyed with its owner
  wait.frame = t->world->time().frameCount;
  t->wait = std::move(wait);
  t->resumePoint = h;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) noexcept {
  RoutineTask* t = h.promise().task;
  RoutineWait w;
  w.kind = RoutineWait::Kind::Seconds;
  w.until = (t ? t->world->time().time : 0) + seconds;
  Park(h, std::move(w));
}

void WaitUntil::await_suspend(Routine::Handle h) noexcept {
  RoutineWait w;
  w.kind = RoutineWait::Kind::Until;
  w.condition = std::move(condition);
  Park(h, std::move(w));
}

void NextFrame::await_suspend(Routine::Handle h) noexcept {
  Park(h, RoutineWait{});
}

}  // namespace engine
