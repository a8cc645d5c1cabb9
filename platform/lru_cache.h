// A least-recently-used cache bounded by a byte budget, for textures and decoded sounds.
#pragma once

#include <cstddef>
#include <functional>
#include <list>
#include <unordered_map>
#include <utility>

namespace platform {

template <class Key, class Value, class Hash = std::hash<Key>>
class LruCache {
 public:
  using EvictFn = std::function<void(const Key&)>;

  explicit LruCache(size_t budgetBytes, EvictFn onEvict = {}) : budget_(budgetBytes), onEvict_(std::move(onEvict)) {}

  LruCache(const LruCache&) = delete;
  LruCache& operator=(const LruCache&) = delete;

  // Null if absent; a hit counts as a use.
  Value* Find(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    order_.splice(order_.begin(), order_, it->second);
    return &it->second->value;
  }

  // Replaces an entry under the same key. The new entry is never evicted by its own insertion,
  // so a single item larger than the budget still works (alone).
  Value& Insert(const Key& key, Value value, size_t bytes) {
    Erase(key);
    order_.push_front(Node{key, std::move(value), bytes});
    index_.emplace(key, order_.begin());
    bytes_ += bytes;
    while (bytes_ > budget_ && order_.size() > 1) EvictOldest();
    return order_.front().value;
  }

  void Erase(const Key& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    bytes_ -= it->second->bytes;
    order_.erase(it->second);
    index_.erase(it);
    if (onEvict_) onEvict_(key);
  }

  void Clear() {
    while (!order_.empty()) EvictOldest();
  }

  // A new budget; entries used longest ago go until the cache fits it.
  void SetBudget(size_t budgetBytes) {
    budget_ = budgetBytes;
    while (bytes_ > budget_ && order_.size() > 1) EvictOldest();
  }

  size_t bytes() const { return bytes_; }
  size_t size() const { return order_.size(); }
  size_t budget() const { return budget_; }

 private:
  struct Node {
    Key key;
    Value value;
    size_t bytes;
  };

  void EvictOldest() {
    const Key key = order_.back().key;
    Erase(key);
  }

  size_t budget_;
  EvictFn onEvict_;
  size_t bytes_ = 0;
  std::list<Node> order_;  // most recent first
  std::unordered_map<Key, typename std::list<Node>::iterator, Hash> index_;
};

}  // namespace platform
