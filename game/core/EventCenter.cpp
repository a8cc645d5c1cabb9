// The event bus: copy-on-write handler chains, so a dispatch never sees its chain change.
#include "game/core/EventCenter.h"

#include <algorithm>

namespace Assets::Scripts::Event {

namespace {

template <class H>
void RemoveLast(std::vector<H>& chain, const H& handler) {
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (*it == handler) {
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
  for (const EventMethod& handler : *chain) handler(sender, arg);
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
  IntList result;
  for (const EventMethodReturn& handler : *chain) result = handler(sender, arg);
  return result;
}

size_t EventCenter::HandlerCount(EventName eventName) const {
  auto it = EventDictionary.find(eventName);
  return it == EventDictionary.end() ? 0 : it->second->size();
}

size_t EventCenter::ReturnHandlerCount(EventName eventName) const {
  auto it = EventReturnDictionary.find(eventName);
  return it == EventReturnDictionary.end() ? 0 : it->second->size();
}

}  // namespace Assets::Scripts::Event
