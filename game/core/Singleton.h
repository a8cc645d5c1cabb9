// Lazily created, process-lifetime single instances for the game's plain manager classes.
#pragma once

#include <atomic>
#include <mutex>

// Derive as `class X : public Singleton<X>` and befriend Singleton<X> if the constructor is private.
// The instance is created on first use by the parameterless constructor and is never replaced.
template <class T>
class Singleton {
 public:
  static T* Instance() {
    T* existing = instance_.load(std::memory_order_acquire);
    if (existing) return existing;
    std::lock_guard<std::mutex> guard(objLock_);
    // Checked again under the lock: two first callers must not build two instances.
    existing = instance_.load(std::memory_order_relaxed);
    if (!existing) {
      existing = new T();
      instance_.store(existing, std::memory_order_release);
    }
    return existing;
  }

  // Test-only: drops the instance so that the next Instance() builds a fresh one. The game never
  // calls it; holders of the old pointer must be gone.
  static void ResetForTests() {
    std::lock_guard<std::mutex> guard(objLock_);
    delete instance_.exchange(nullptr);
  }

  static bool HasInstance() { return instance_.load(std::memory_order_acquire) != nullptr; }

 protected:
  Singleton() = default;
  ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

 private:
  static inline std::atomic<T*> instance_{nullptr};
  static inline std::mutex objLock_;
};
