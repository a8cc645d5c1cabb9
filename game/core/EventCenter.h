// The synchronous event bus: handlers by event name, identified by (receiver, member function).
// A component's handlers last as long as the component: once it is being destroyed they are
// skipped and dropped, so a forgotten RemoveEvent can never call into freed memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/component.h"
#include "engine/ref.h"
#include "game/core/EventArgs.h"
#include "game/core/EventName.h"
#include "game/core/Singleton.h"

namespace Assets::Scripts::Event {

namespace detail {

// A receiver and one of its member functions, type-erased but still comparable: components build
// a fresh handler value for every add and remove, and the two must meet as equal.
template <class Result>
class BoundMember {
 public:
  template <class R, class T, class Op>
  BoundMember(R* receiver, Op T::*op) : receiver_(static_cast<T*>(receiver)), type_(&typeid(Op T::*)) {
    if constexpr (std::is_base_of_v<engine::Component, R>) owner_ = static_cast<engine::Component*>(receiver);
    static_assert(sizeof(Op T::*) <= sizeof(op_), "member function pointer too large");
    using Ptr = Op T::*;
    std::memcpy(op_, &op, sizeof(Ptr));
    call_ = [](void* recv, const unsigned char* raw, engine::Object* sender, const ArgPtr& arg) -> Result {
      Ptr p;
      std::memcpy(&p, raw, sizeof(Ptr));
      return (static_cast<T*>(recv)->*p)(sender, arg);
    };
    same_ = [](const unsigned char* a, const unsigned char* b) {
      Ptr pa, pb;
      std::memcpy(&pa, a, sizeof(Ptr));
      std::memcpy(&pb, b, sizeof(Ptr));
      return pa == pb;
    };
  }

  Result operator()(engine::Object* sender, const ArgPtr& arg) const { return call_(receiver_, op_, sender, arg); }

  bool operator==(const BoundMember& o) const {
    return receiver_ == o.receiver_ && *type_ == *o.type_ && same_(op_, o.op_);
  }

  const void* receiver() const { return receiver_; }
  // A component receiver that is gone or being destroyed; plain receivers never expire and must
  // remove their handlers themselves.
  bool expired() const { return tracked() && (!owner_ || owner_->retired()); }

 private:
  bool tracked() const { return owner_.key() != nullptr; }

  void* receiver_;
  engine::Ref<engine::Component> owner_;
  const std::type_info* type_;
  alignas(std::max_align_t) unsigned char op_[2 * sizeof(void*)] = {};
  Result (*call_)(void*, const unsigned char*, engine::Object*, const ArgPtr&);
  bool (*same_)(const unsigned char*, const unsigned char*);
};

}  // namespace detail

// A handler taking (sender, record) and returning nothing. Member functions may take the record
// by value or by const reference.
class EventMethod {
 public:
  template <class R, class T>
  requires std::is_base_of_v<T, R> EventMethod(R* receiver, void (T::*op)(engine::Object*, ArgPtr))
      : bound_(receiver, op) {}
  template <class R, class T>
  requires std::is_base_of_v<T, R> EventMethod(R* receiver, void (T::*op)(engine::Object*, const ArgPtr&))
      : bound_(receiver, op) {}

  void operator()(engine::Object* sender, const ArgPtr& arg) const { bound_(sender, arg); }
  bool operator==(const EventMethod& o) const { return bound_ == o.bound_; }
  const void* receiver() const { return bound_.receiver(); }
  bool expired() const { return bound_.expired(); }

 private:
  detail::BoundMember<void> bound_;
};

using IntList = std::optional<std::vector<int32_t>>;

// A handler on the returning channel: the same shape, giving back a list of integers or none.
class EventMethodReturn {
 public:
  template <class R, class T>
  requires std::is_base_of_v<T, R> EventMethodReturn(R* receiver, IntList (T::*op)(engine::Object*, ArgPtr))
      : bound_(receiver, op) {}
  template <class R, class T>
  requires std::is_base_of_v<T, R> EventMethodReturn(R* receiver, IntList (T::*op)(engine::Object*, const ArgPtr&))
      : bound_(receiver, op) {}

  IntList operator()(engine::Object* sender, const ArgPtr& arg) const { return bound_(sender, arg); }
  bool operator==(const EventMethodReturn& o) const { return bound_ == o.bound_; }
  const void* receiver() const { return bound_.receiver(); }
  bool expired() const { return bound_.expired(); }

 private:
  detail::BoundMember<IntList> bound_;
};

class EventCenter : public Singleton<EventCenter> {
 public:
  // Adding a handler that is already there moves it to the end of the chain.
  void AddEvent(EventName eventName, EventMethod eventMethod);
  void RemoveEvent(EventName eventName, EventMethod eventMethod);
  // Calls the chain as it stood when the dispatch began; changes made by handlers count from the
  // next dispatch on, except that a handler whose component is being destroyed meanwhile is
  // skipped. An event nobody handles is not an error.
  void DispatchEvent(EventName eventName, engine::Object* sender = nullptr, ArgPtr arg = nullptr);

  void AddEvent(EventName eventName, EventMethodReturn eventMethod);
  void RemoveEvent(EventName eventName, EventMethodReturn eventMethod);
  // The last handler's result; none when the event has no handler.
  IntList DispatchReturnEvent(EventName eventName, engine::Object* sender = nullptr, ArgPtr arg = nullptr);

  // Every handler of one receiver, on both channels.
  void RemoveAllEvents(const void* receiver);

  // For the driver and tests: how many live handlers an event has on each channel (0 = no entry).
  size_t HandlerCount(EventName eventName) const;
  size_t ReturnHandlerCount(EventName eventName) const;
  bool HasEntry(EventName eventName) const { return EventDictionary.contains(eventName); }

 private:
  friend class Singleton<EventCenter>;
  EventCenter() = default;

  // Chains are immutable once stored: a dispatch holds its own reference to the chain it walks.
  template <class H>
  using Chain = std::shared_ptr<const std::vector<H>>;
  std::map<EventName, Chain<EventMethod>> EventDictionary;
  std::map<EventName, Chain<EventMethodReturn>> EventReturnDictionary;
};

}  // namespace Assets::Scripts::Event
