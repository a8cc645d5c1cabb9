// Weak references to scene objects and components: they read as empty once the target is destroyed.
#pragma once

#include <functional>
#include <memory>

namespace engine {

// Every object and component carries a token; destroying it expires every Ref taken from it.
class Lifetime {
 public:
  Lifetime() : token_(std::make_shared<char>(0)) {}
  Lifetime(const Lifetime&) = delete;
  Lifetime& operator=(const Lifetime&) = delete;
  std::weak_ptr<void> Watch() const { return token_; }
  void Expire() { token_.reset(); }

 private:
  std::shared_ptr<void> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) {  // NOLINT: implicit on purpose, a Ref is taken wherever a pointer is at hand
    if (target) {
      ptr_ = target;
      alive_ = target->lifetime().Watch();
    }
  }
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

  T* get() const { return alive_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { *this = Ref(); }

  // Identity of the target as it was taken, so a map keyed by Ref keeps its entries apart even after
  // the target is gone (callers test get() for liveness).
  const void* key() const { return ptr_; }
  friend bool operator==(const Ref& a, const Ref& b) { return a.ptr_ == b.ptr_; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
  friend bool operator<(const Ref& a, const Ref& b) { return a.ptr_ < b.ptr_; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<void> alive_;
};

}  // namespace engine

template <class T>
struct std::hash<engine::Ref<T>> {
  size_t operator()(const engine::Ref<T>& r) const noexcept { return std::hash<const void*>()(r.key()); }
};
