// The event bus: copy-on-write handler chains, so a dispatch never sees its chain change.
#include "game/core/EventCenter.h"

#include <algorithm>

namespace Assets::Scripts::Event {

namespace {

// Keeps handler chains by event name in two maps, one for plain handlers and one for those that
// return a list, and calls each chain from front to back. Every change copies a chain, edits the
// copy and stores it in place of the old one, while a dispatch holds its own pointer to the chain
// it walks, so handlers may add and remove during a dispatch. A name that loses its last handler
// loses its map entry too, so a stored chain is never empty.
template <class H>
void RemoveLast(std::vector<H>& chain, const H& handler) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (*it == handler) {
      // A reverse iterator's base() is the element after it, hence the step with next before
      // converting. In the chain A B A, removing A erases index 2 and leaves A B.
      chain.erase(std::next(it).base());
      return;
    }
  }
}

template <class H, class Map>
void Add(Map& map, EventName name, const H& handler) {
  auto it = map.find(name);
  if (it == map.end()) {
    map.emplace(name, std::make_shared<const std::vector<H>>(1, handler));
    return;
  }
  auto next = std::make_shared<std::vector<H>>(*it->second);
  // Removing first keeps a handler from being called twice per dispatch: adding A to the chain A B
  // gives B A.
  RemoveLast(*next, handler);
  next->push_back(handler);
  it->second = std::move(next);
}

template <class H, class Map>
void Remove(Map& map, EventName name, const H& handler) {
  auto it = map.find(name);
  if (it == map.end()) return;
  auto next = std::make_shared<std::vector<H>>(*it->second);
  RemoveLast(*next, handler);
  if (next->empty()) {
    map.erase(it);
    return;
  }
  it->second = std::move(next);
}

// Drops the handlers of gone receivers from the stored chain (never from one being walked).
template <class H, class Map>
void Prune(Map& map, EventName name) {
  // Looked up again by name, because handlers may have replaced or erased the entry while the
  // dispatch was walking its own chain.
  auto it = map.find(name);
  if (it == map.end()) return;
  auto next = std::make_shared<std::vector<H>>(*it->second);
  std::erase_if(*next, [](const H& h) { return h.expired(); });
  if (next->empty()) {
    map.erase(it);
    return;
  }
  it->second = std::move(next);
}

template <class H, class Map>
void RemoveReceiver(Map& map, const void* receiver) {
  for (auto it = map.begin(); it != map.end();) {
    auto next = std::make_shared<std::vector<H>>(*it->second);
    std::erase_if(*next, [&](const H& h) { return h.receiver() == receiver; });
    if (next->empty()) {
      // erase already returns the following entry, so this branch must skip the increment below.
      it = map.erase(it);
      continue;
    }
    it->second = std::move(next);
    ++it;
  }
}

// Expired handlers can stay in a chain until the next dispatch of that name, so the chain's size
// may be larger than this count.
template <class Chain>
size_t LiveCount(const Chain& chain) {
  return static_cast<size_t>(std::count_if(chain.begin(), chain.end(), [](const auto& h) { return !h.expired(); }));
}

}  // namespace

void EventCenter::AddEvent(EventName eventName, EventMethod eventMethod) {
  Add(EventDictionary, eventName, eventMethod);
}

void EventCenter::RemoveEvent(EventName eventName, EventMethod eventMethod) {
  Remove(EventDictionary, eventName, eventMethod);
}

void EventCenter::DispatchEvent(EventName eventName, engine::Object* sender, ArgPtr arg) {
  auto it = EventDictionary.find(eventName);
  if (it == EventDictionary.end()) return;
  Chain<EventMethod> chain = it->second;  // keeps this chain alive while handlers change the map
  bool sawExpired = false;
  for (const EventMethod& handler : *chain) {
    if (handler.expired()) {
      sawExpired = true;
      continue;
    }
    handler(sender, arg);
  }
  if (sawExpired) Prune<EventMethod>(EventDictionary, eventName);
}

void EventCenter::AddEvent(EventName eventName, EventMethodReturn eventMethod) {
  Add(EventReturnDictionary, eventName, eventMethod);
}

void EventCenter::RemoveEvent(EventName eventName, EventMethodReturn eventMethod) {
  Remove(EventReturnDictionary, eventName, eventMethod);
}

IntList EventCenter::DispatchReturnEvent(EventName eventName, engine::Object* sender, ArgPtr arg) {
  auto it = EventReturnDictionary.find(eventName);
  if (it == EventReturnDictionary.end()) return std::nullopt;
  Chain<EventMethodReturn> chain = it->second;
  // Each call overwrites the result, so a last handler that returns none hides a list from an
  // earlier one. If all handlers have expired, the result stays none.
  IntList result;
  bool sawExpired = false;
  for (const EventMethodReturn& handler : *chain) {
    if (handler.expired()) {
      sawExpired = true;
      continue;
    }
    result = handler(sender, arg);
  }
  if (sawExpired) Prune<EventMethodReturn>(EventReturnDictionary, eventName);
  return result;
}

void EventCenter::RemoveAllEvents(const void* receiver) {
  RemoveReceiver<EventMethod>(EventDictionary, receiver);
  RemoveReceiver<EventMethodReturn>(EventReturnDictionary, receiver);
}

size_t EventCenter::HandlerCount(EventName eventName) const {
  auto it = EventDictionary.find(eventName);
  return it == EventDictionary.end() ? 0 : LiveCount(*it->second);
}

size_t EventCenter::ReturnHandlerCount(EventName eventName) const {
  auto it = EventReturnDictionary.find(eventName);
  return it == EventReturnDictionary.end() ? 0 : LiveCount(*it->second);
}

}  // namespace Assets::Scripts::Event
