// Widget callbacks (button clicks, slider and toggle changes): listeners added one by one, all removed at once.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace engine {

// Invoke runs the listeners registered when it began: a listener that adds or removes listeners
// changes the next invocation, never the one under way (so RemoveAllListeners inside a click still
// lets the rest of that click's listeners run, and nothing runs twice or is skipped by accident).
template <class... Args>
class UiEvent {
 public:
  void AddListener(std::function<void(Args...)> fn) {
    if (fn) listeners_.push_back(std::move(fn));
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  void Invoke(Args... args) {
    if (listeners_.empty()) return;
    auto snapshot = listeners_;
    for (auto& fn : snapshot) fn(args...);
  }

 private:
  std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace engine
