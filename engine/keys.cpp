// Key routing, the button focus and the mouse's hover.
#include "engine/keys.h"

#include <algorithm>
#include <cmath>

#include "engine/button.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/object.h"

namespace engine {

namespace {

void Collect(Object& o, std::vector<Button*>& out) {
  if (!o.activeInHierarchy()) return;
  if (auto* b = o.GetComponent<Button>(); b && b->keyFocusable && b->IsInteractable()) out.push_back(b);
  for (auto& ch : o.children()) Collect(*ch, out);
}

bool Reachable(World& world, Button& b) {
  Rect r = ScreenRect(b.object());
  if (r.w <= 0 || r.h <= 0) return false;
  return FindPointerHandler(Raycast(world, ScreenCenter(b.object()))) == &b;
}

// Rows in bands of a fortieth of the screen's height, so buttons a few pixels askew share a row.
struct ReadingKey {
  long row;
  float x;
  bool operator<(const ReadingKey& o) const { return row != o.row ? row < o.row : x < o.x; }
};

ReadingKey ReadingKeyOf(World& world, const Button& b) {
  const Vec2 c = ScreenCenter(b.object());
  const float band = std::max(1.0f, static_cast<float>(world.screenHeight()) / 40.0f);
  return {std::lround(c.y / band), c.x};
}

// Where the focus starts on a screen: the button nearest the screen's centre, which is the screen's
// main action rather than a close or back button in a corner; of two as near, the first in reading
// order (a dialog's confirm button left of its cancel button).
Button* DefaultFocus(World& world, const std::vector<Button*>& buttons) {
  const Vec2 mid{world.screenWidth() * 0.5f, world.screenHeight() * 0.5f};
  Button* best = nullptr;
  float bestD = 0;
  for (Button* b : buttons) {
    const Vec2 c = ScreenCenter(b->object());
    const float d = std::round(std::hypot(c.x - mid.x, c.y - mid.y));
    if (!best || d < bestD) best = b, bestD = d;
  }
  return best;
}

}  // namespace

KeyInput& KeysOf(World& world) {
  return world.System<KeyInput>();
}

std::vector<Button*> ReachableButtons(World& world) {
  std::vector<Button*> all, out;
  for (auto& r : world.roots()) Collect(*r, all);
  for (Button* b : all)
    if (Reachable(world, *b)) out.push_back(b);
  std::stable_sort(out.begin(), out.end(),
                   [&](Button* a, Button* b) { return ReadingKeyOf(world, *a) < ReadingKeyOf(world, *b); });
  return out;
}

void TapAt(World& world, Vec2 px) {
  InputRouter* router = InputRouterOf(world);
  if (!router) return;
  router->RouteInput(world, {{PointerEvent::Type::Down, px, 0}, {PointerEvent::Type::Up, px, 0}});
  world.MarkDirty();
}

bool KeyInput::Captured() {
  std::erase_if(handlers_, [](const Handler& h) { return !h.owner; });
  for (size_t i = handlers_.size(); i-- > 0;) {
    Handler& h = handlers_[i];
    if (h.owner->isActiveAndEnabled() && h.captures && h.captures()) return true;
  }
  return false;
}

Button* KeyInput::focused(World& world) const {
  Object* o = focus_.get();
  if (!o || !o->activeInHierarchy()) return nullptr;
  auto* b = o->GetComponent<Button>();
  if (!b || !b->keyFocusable || !b->IsInteractable() || !Reachable(world, *b)) return nullptr;
  return b;
}

void KeyInput::MoveFocus(World& world, Key key) {
  std::vector<Button*> buttons = ReachableButtons(world);
  if (buttons.empty()) return;
  Button* current = focused(world);
  auto at = std::find(buttons.begin(), buttons.end(), current);
  Button* next = nullptr;
  if (!current || at == buttons.end()) {
    next = DefaultFocus(world, buttons);
  } else if (key == Key::Tab || key == Key::BackTab) {
    const size_t n = buttons.size(), i = static_cast<size_t>(at - buttons.begin());
    next = buttons[key == Key::Tab ? (i + 1) % n : (i + n - 1) % n];
  } else {
    // The nearest button whose centre lies that way, straying sideways counting double.
    const Vec2 from = ScreenCenter(current->object());
    const Vec2 dir = key == Key::Up     ? Vec2{0, -1}
                     : key == Key::Down ? Vec2{0, 1}
                     : key == Key::Left ? Vec2{-1, 0}
                                        : Vec2{1, 0};
    float best = 0;
    for (Button* b : buttons) {
      if (b == current) continue;
      const Vec2 c = ScreenCenter(b->object());
      const float along = (c.x - from.x) * dir.x + (c.y - from.y) * dir.y;
      const float aside = std::abs((c.x - from.x) * dir.y - (c.y - from.y) * dir.x);
      if (along <= 1) continue;
      const float cost = along + 2 * aside;
      if (!next || cost < best) next = b, best = cost;
    }
    if (!next) return;  // nothing that way: the focus stays
  }
  focus_ = &next->object();
}

void KeyInput::RouteInput(World& world, const std::vector<PointerEvent>& events) {
  for (const PointerEvent& e : events) {
    if (e.type != PointerEvent::Type::Down) continue;
    keyboardMode_ = false;
    if (e.pointerId != 0) hover_.reset();
  }
  if (keys_.empty()) return;
  std::vector<Key> keys;
  keys.swap(keys_);
  world.MarkDirty();
  for (Key key : keys) {
    keyboardMode_ = true;
    if (Captured()) {
      for (size_t i = handlers_.size(); i-- > 0;) {
        Handler h = handlers_[i];  // a handler may add another
        if (h.owner && h.owner->isActiveAndEnabled() && h.onKey && h.onKey(key)) break;
      }
      continue;
    }
    switch (key) {
      case Key::Tab:
      case Key::BackTab:
      case Key::Up:
      case Key::Down:
      case Key::Left:
      case Key::Right:
        MoveFocus(world, key);
        break;
      case Key::Confirm:
        // With no focus yet (the mouse was used last), Enter presses the screen's main action.
        if (!focused(world)) MoveFocus(world, Key::Tab);
        if (Button* b = focused(world)) TapAt(world, ScreenCenter(b->object()));
        break;
      default:
        break;  // nothing on this screen uses the key
    }
  }
}

void KeyInput::LatePhase(World& world) {
  // A keyboard player keeps a focus when the screen changes under it (a dialog opens or closes).
  if (!keyboardMode_ || Captured() || focused(world)) return;
  Button* b = DefaultFocus(world, ReachableButtons(world));
  focus_ = b ? &b->object() : nullptr;
}

void DrawKeyFocus(World& world, platform::DrawList& out) {
  KeyInput* keys = world.FindSystem<KeyInput>();
  if (!keys || !keys->keyboardMode() || !keys->focusRing) return;
  Button* b = keys->focused(world);
  if (!b) return;
  const Rect r = ScreenRect(b->object());
  // Brackets on the four corners: unlike a frame they fit a button of any shape without stretching.
  const float side = std::clamp(std::min(r.w, r.h) * 0.4f, 12.0f, world.screenHeight() / 40.0f);
  const float grow = side * 0.3f;
  const float left = r.x - grow, top = r.y - grow, right = r.x + r.w + grow - side, bottom = r.y + r.h + grow - side;
  const struct {
    float x, y, deg;
  } corners[4] = {{left, top, 0}, {right, top, 90}, {right, bottom, 180}, {left, bottom, 270}};
  for (const auto& c : corners) {
    platform::DrawCmd& cmd = out.cmds.emplace_back();
    cmd.kind = platform::DrawCmd::Kind::Sprite;
    cmd.sprite = platform::SpriteCmd{};
    cmd.sprite.image = keys->focusRing.get();
    cmd.sprite.dst = {c.x, c.y, side, side};
    cmd.sprite.rotationDeg = c.deg;
    cmd.clip.reset();
  }
}

}  // namespace engine
