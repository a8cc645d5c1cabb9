// The look before the tap and the board's keyboard cursor.
#include "game/board/BoardLook.h"

#include <fmt/format.h>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/board/MapManager.h"
#include "game/media/IOManager.h"

namespace {

constexpr const char* kScreenName = "Map";

// Climbs the parent chain starting with `o` itself, so an object counts as within itself and a
// null `o` gives false.
bool Within(const engine::Object* o, const engine::Object* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}

engine::Image* AddOverlayImage(engine::Object* o, std::shared_ptr<const platform::SvgImage> sprite) {
  auto* img = o->AddComponent<engine::Image>();
  img->SetSprite(std::move(sprite));
  img->raycastTarget = false;  // a tap goes through to the block below
  return img;
}

}  // namespace

// Registers the board as a key handler and fetches the overlay sprites. Both callbacks test the
// captured Ref before using it, so they answer false once this component is gone. If the atlas
// does not load, the sprites stay null.
void BoardLook::Awake() {
  engine::Ref<BoardLook> self(this);
  auto& keys = engine::KeysOf(world());
  keys.AddHandler(
      {self, [self] { return self && self->BoardLive(); }, [self](engine::Key k) { return self && self->OnKey(k); }});
  if (auto atlas = IOManager::Instance()->LoadAtlas("atlas_ui")) {
    keys.focusRing = atlas->GetSprite("focus_corner");
    glowSprite_ = atlas->GetSprite("cell_glow");
    cursorSprite_ = atlas->GetSprite("cursor_ring");
  }
}

// Looks the MapManager up on first use and keeps it in `board_`. The const_cast lets const queries
// such as BoardLive fill that cache. The result is null while the object has no MapManager, so
// callers test it.
MapManager* BoardLook::Board() const {
  if (MapManager* m = board_.get()) return m;
  auto* self = const_cast<BoardLook*>(this);
  self->board_ = object().GetComponent<MapManager>();
  return board_.get();
}

// Searches upwards from the board root, the root included, for the nearest object named
// kScreenName; null without a board root or such an ancestor.
engine::Object* BoardLook::Screen() const {
  MapManager* m = Board();
  for (engine::Object* o = m ? m->root_map.get() : nullptr; o; o = o->parent())
    if (o->name() == kScreenName) return o;
  return nullptr;
}

bool BoardLook::BoardLive() const {
  MapManager* m = Board();
  engine::Object* root = m ? m->root_map.get() : nullptr;
  engine::Object* screen = Screen();
  if (!root || !screen || !root->activeInHierarchy()) return false;
  // Whatever is on top at the board's centre: the board's own screen, or a dialog over it.
  engine::World& w = world();
  const engine::Object* hit = engine::Raycast(w, engine::ScreenCenter(*root));
  // A ray that hits nothing also counts as live; only a hit outside the board's own screen blocks
  // it.
  return !hit || Within(hit, screen);
}

void BoardLook::ClampCursor() {
  MapManager* m = Board();
  if (!m || !m->HasBoard()) return;
  const BoardModel& b = m->model();
  // fieldSize leaves out the extra top row, so the cursor stays on the playing field: 45 field
  // slots at width 5 give 9 rows and a y from 0 to 8.
  const int rows = b.fieldSize() / std::max(1, b.width());
  cursorX_ = std::clamp(cursorX_, 0, b.width() - 1);
  cursorY_ = std::clamp(cursorY_, 0, std::max(0, rows - 1));
}

// Returns true for every key handled here, even when it has no effect, and false without a
// MapManager or for other keys. Arrow keys only move the stored cursor; the next Update notices
// the change and redraws.
bool BoardLook::OnKey(engine::Key key) {
  using K = engine::Key;
  MapManager* m = Board();
  if (!m) return false;
  switch (key) {
    case K::Up:
      // Rows count upwards, so Up adds to y. A step may leave the board for a moment; the
      // ClampCursor after the switch pulls it back.
      ++cursorY_;
      break;
    case K::Down:
      --cursorY_;
      break;
    case K::Left:
      --cursorX_;
      break;
    case K::Right:
      ++cursorX_;
      break;
    case K::Confirm: {
      ClampCursor();
      Cell* c = m->GetCurrent(cursorX_, cursorY_);
      if (!c || !c->object().activeInHierarchy()) return true;  // an empty slot: nothing to break
      // Through the pointer routing: the input mask during motion swallows it as it does a tap.
      engine::TapAt(world(), engine::ScreenCenter(c->object()));
      return true;
    }
    case K::Prop1:
    case K::Prop2:
    case K::Prop3: {
      const int i = key == K::Prop1 ? 0 : key == K::Prop2 ? 1 : 2;
      engine::Object* screen = Screen();
      engine::Object* o = screen ? screen->Find(kPropButtons[i]) : nullptr;
      auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
      // The tap is sent only to a button that is visible and interactable, but the key counts as
      // handled either way.
      if (b && o->activeInHierarchy() && b->IsInteractable()) engine::TapAt(world(), engine::ScreenCenter(*o));
      return true;
    }
    default:
      return false;
  }
  ClampCursor();
  return true;
}

// Casts a ray at the hover point and climbs from the object hit to the first one carrying a Cell,
// whose x and y give the slot. Returns -1 when nothing hovers or no Cell is found. Board() is used
// unchecked, so call this only once a board is known to exist, as Update does.
int BoardLook::HoveredSlot() const {
  const auto& hover = engine::KeysOf(const_cast<BoardLook*>(this)->world()).hover();
  if (!hover) return -1;
  engine::Object* hit = engine::Raycast(world(), *hover);
  for (engine::Object* o = hit; o; o = o->parent())
    if (auto* c = o->GetComponent<Cell>()) return Board()->model().IndexOf(c->x, c->y);
  return -1;
}

// Builds the wanted picture from scratch on each call and hands it to Show only if it differs from
// `shown_`. When the board is not live, `next` stays empty, which is what clears the overlays
// under a dialog.
void BoardLook::Update() {
  MapManager* m = Board();
  if (!m) return;
  engine::KeyInput& keys = engine::KeysOf(world());
  Shown next;
  // A player with neither keys nor a hovering mouse (a touch screen) costs no look-up at all.
  const bool wanted = keys.keyboardMode() || keys.hover().has_value();
  const bool live = wanted && m->HasBoard() && BoardLive();
  if (live) {
    ClampCursor();
    next.cursor = keys.keyboardMode();
    next.cursorX = cursorX_, next.cursorY = cursorY_;
    // At rest only: while blocks move (the mask is up) a tap does nothing, so nothing glows.
    if (!m->MaskActive() && m->AtRest()) {
      // The keyboard cursor takes precedence over the mouse, so only one of them picks the group.
      const int slot = next.cursor ? m->model().IndexOf(cursorX_, cursorY_) : HoveredSlot();
      m->PreviewTap(slot, &next.group);
      if (!next.group.empty()) next.points = BoardModel::Score(static_cast<int>(next.group.size()));
    }
  }
  // Cursor coordinates count only while the cursor is visible. A replaced board root forces a
  // redraw even if nothing else changed, because the overlays still hang under the old one.
  if (next.group == shown_.group && next.points == shown_.points && next.cursor == shown_.cursor &&
      (!next.cursor || (next.cursorX == shown_.cursorX && next.cursorY == shown_.cursorY)) && root_ == m->root_map)
    return;
  Show(next);
}

void BoardLook::EnsureOverlays(engine::Object* root) {
  // On a new board root, overlays that still exist are moved across instead of being created
  // again; the Ref tests skip those that are gone.
  if (root_.get() != root) {
    for (auto& g : glows_)
      if (g) g->SetParent(root);
    if (cursor_) cursor_->SetParent(root);
    if (label_) label_->SetParent(root);
    root_ = root;
  }
  engine::World& w = world();
  if (!cursor_) {
    cursor_ = w.CreateObject("img_keyCursor", root);
    AddOverlayImage(cursor_.get(), cursorSprite_);
    cursor_->SetActive(false);
  }
  if (!label_) {
    label_ = w.CreateObject("txt_groupScore", root);
    label_->rect().sizeDelta = {520, 150};
    auto* t = label_->AddComponent<engine::Text>();
    t->raycastTarget = false;
    t->fontSize = 104;
    t->bold = true;
    t->color = engine::Color::FromBytes(0xff, 0xf1, 0x9a);
    t->outlineColor = engine::Color::FromBytes(0x2d, 0x4a, 0x7a, 0xee);
    t->outlineWidth = 9;
    t->wrap = false;
    labelText_ = t;
    label_->SetActive(false);
  }
}

// Brings the overlays in line with `next`. It is recorded in `shown_` first, so the next Update
// compares against it even when the missing root makes this return early.
void BoardLook::Show(const Shown& next) {
  shown_ = next;
  world().MarkDirty();
  MapManager* m = Board();
  engine::Object* root = m ? m->root_map.get() : nullptr;
  if (!root) {
    for (auto& g : glows_)
      if (g) g->SetActive(false);
    if (cursor_) cursor_->SetActive(false);
    if (label_) label_->SetActive(false);
    return;
  }
  EnsureOverlays(root);
  // Laid out like the block they cover: same anchors and size, at its board position.
  auto place = [&](engine::Object& o, const Cell* c, int x, int y) {
    if (c) o.rect() = c->object().rect();
    o.rect().anchoredPosition = m->PlacementOf(c, x, y);
    o.SetAsLastSibling();  // above the blocks, which a new board adds after the overlays
  };
  size_t used = 0;
  // Tracks the group's highest row, and the first slot met in that row, as the place for the
  // label. At width 5, slots 6, 7, 11 and 12 end with topY 2 and topX 1.
  int topY = -1, topX = 0;
  for (int16_t slot : next.group) {
    XY p = m->model().Coord(slot);
    Cell* c = m->SlotCell(slot);
    if (!c) continue;
    // Glow objects are pooled: one is created only when the group is larger than any shown so far.
    if (used == glows_.size()) {
      engine::Object* g = world().CreateObject("img_groupGlow", root);
      AddOverlayImage(g, glowSprite_);
      glows_.push_back(g);
    }
    engine::Object* g = glows_[used++].get();
    g->SetActive(true);
    place(*g, c, p.x, p.y);
    if (p.y > topY) topY = p.y, topX = p.x;
  }
  // Hides what a larger group left over: going from 5 blocks to 3 switches off glows 3 and 4.
  for (size_t i = used; i < glows_.size(); ++i)
    if (glows_[i]) glows_[i]->SetActive(false);

  Cell* under = next.cursor ? m->GetCurrent(next.cursorX, next.cursorY) : nullptr;
  cursor_->SetActive(next.cursor);
  if (next.cursor) {
    // Over an empty slot the cursor borrows anchors and size from whichever block can be found,
    // but keeps its own coordinates. With no block at all there is nothing to measure, so it is
    // hidden.
    Cell* any = under ? under : (m->SlotCount() > 0 ? m->SlotCell(0) : nullptr);
    for (int i = 0; !any && i < m->SlotCount(); ++i) any = m->SlotCell(i);
    if (any) {
      cursor_->rect() = any->object().rect();
      // The ring is larger than the block by 2.4 gaps in each dimension: a gap of 10 adds 24 to
      // width and height.
      cursor_->rect().sizeDelta = cursor_->rect().sizeDelta + engine::Vec2{static_cast<float>(m->space) * 2.4f,
                                                                           static_cast<float>(m->space) * 2.4f};
      cursor_->rect().anchoredPosition = m->PlacementOf(any, next.cursorX, next.cursorY);
      cursor_->SetAsLastSibling();
    } else {
      cursor_->SetActive(false);
    }
  }

  label_->SetActive(next.points > 0);
  if (next.points > 0) {
    Cell* top = m->GetCurrent(topX, topY);
    labelText_->SetText(fmt::format("+{}", next.points));
    label_->rect().anchorMin = label_->rect().anchorMax = top ? top->object().rect().anchorMin : engine::Vec2{0, 0};
    label_->rect().pivot = {0.5f, 0.5f};
    label_->rect().sizeDelta = {520, 150};
    // Over the group's top block; the board's top row has the tray's rim above it to spare.
    engine::Vec2 at = m->PlacementOf(top, topX, topY);
    const float cell = top ? top->object().rect().sizeDelta.y : 250;
    at.y += cell * 0.62f;
    const float cellW = top ? top->object().rect().sizeDelta.x : 250;
    // Distance between the first and last column positions. With 5 columns, 200-wide cells and a
    // gap of 10 it is 210 × 4 = 840, so the label's x is held between 120 and 720.
    const float maxX = (cellW + static_cast<float>(m->space)) * static_cast<float>(m->model().width() - 1);
    // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
    // requires; on a one-column board maxX is 0 and both bounds become equal.
    at.x = std::clamp(at.x, cellW * 0.6f, std::max(cellW * 0.6f, maxX - cellW * 0.6f));
    label_->rect().anchoredPosition = at;
    label_->SetAsLastSibling();
  }
}
