// Board engine basics: bus registration, scene look-ups, the slot look-ups, cell objects and clearing.
#include "game/board/MapManager.h"

#include <fmt/format.h>

#include "engine/image.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/world.h"
#include "game/core/EventCenter.h"
#include "game/core/GameMode.h"
#include "game/core/GameSettings.h"
#include "game/core/GlobalData.h"
#include "game/media/IOManager.h"

using namespace Assets::Scripts::Event;

// ---------------------------------------------------------------- life cycle

void MapManager::Awake() {
  auto* bus = EventCenter::Instance();
  bus->AddEvent(EventName::WipeOut, EventMethod(this, &MapManager::WipeOut));
  // CreateMap is overloaded, so the cast picks the bus signature over the one taking column, row
  // and colour count.
  bus->AddEvent(EventName::CreateMap,
                EventMethod(this, static_cast<void (MapManager::*)(engine::Object*, ArgPtr)>(&MapManager::CreateMap)));
  bus->AddEvent(EventName::GetMapComponent, EventMethod(this, &MapManager::GetComponent));
  bus->AddEvent(EventName::Rainbow, EventMethod(this, &MapManager::Rainbow));
  bus->AddEvent(EventName::Drill, EventMethod(this, &MapManager::Drill));
  bus->AddEvent(EventName::Rearrange, EventMethod(this, &MapManager::Rearrange));
  bus->AddEvent(EventName::ClearMap, EventMethod(this, &MapManager::ClearMap));
}

// The order matters: MoveRearrange can lower moveFromCenter in this frame, and RunPendingProps,
// coming last, then finds the board at rest and starts a waiting prop without losing a frame.
void MapManager::Update() {
  MoveFall();
  MoveRearrange();
  RunPendingProps();
  // Blocks in flight move frame by frame; a frame too short to move one visibly must not let the
  // idle loop fall asleep mid-flight.
  if (!dic_fall.empty() || !dic_moveLeft.empty() || moveToCenter || moveFromCenter) world().WakeWithin(0);
}

void MapManager::Load(const nlohmann::json& fields, engine::TemplateContext&) {
  int s = space;
  // The gap changes only when the read succeeds, so a scene without the field keeps the default of
  // 10.
  if (engine::ReadInt(fields, "space", &s)) space = s;
  engine::ReadFloat(fields, "minSpeed", &minSpeed);
  engine::ReadFloat(fields, "maxSpeed", &maxSpeed);
}

// ---------------------------------------------------------------- scene look-ups

void MapManager::GetComponent(engine::Object*, ArgPtr) {
  engine::World& w = world();
  if (!root_pvp) root_pvp = w.Find("Map/img_pvpMask/root_pvp");
  if (!root_pve) root_pve = w.Find("Map/root_pve");
  const bool pve = GlobalData::Instance()->curGameMode == GameMode::PVE;
  // The two roots are mutually exclusive: the one for the current mode is switched on and the
  // other off, and root_map then follows the choice. Calling this again after a mode change moves
  // later blocks to the other root.
  engine::Object* use = pve ? root_pve.get() : root_pvp.get();
  engine::Object* other = pve ? root_pvp.get() : root_pve.get();
  if (use && !use->activeInHierarchy()) use->SetActive(true);
  if (other && other->activeInHierarchy()) other->SetActive(false);
  root_map = use;
  if (!img_mask) {
    if (engine::Object* m = w.Find("Map/img_mask")) img_mask = m->GetComponent<engine::Image>();
  }
  del = w.Find("Del");
  if (engine::Object* r = root_map.get()) engine::Log::Infof("root_map {}", r->rect().anchoredPosition.ToString());
}

void MapManager::ClearMap(engine::Object*, ArgPtr) {
  ClearData();
}

void MapManager::SetMaskActive(bool on) {
  if (engine::Image* m = img_mask.get()) m->object().SetActive(on);
}

bool MapManager::MaskActive() const {
  // Without a mask image this reports false, just as SetMaskActive then does nothing.
  engine::Image* m = img_mask.get();
  return m && m->object().activeSelf();
}

// ---------------------------------------------------------------- slot look-ups

Cell* MapManager::SlotCell(int index) const {
  if (!model_.exists() || index < 0 || index >= model_.size()) return nullptr;
  // The lookup takes two steps, slot to handle in the model and handle to object in cellObjects_.
  // The bounds check on the handle turns a slot without a registered object into null.
  int h = model_.cell(index);
  if (h < 0 || h >= static_cast<int>(cellObjects_.size())) return nullptr;
  return cellObjects_[static_cast<size_t>(h)].get();
}

// Every block sits in the slot its coordinates name, so the neighbour scans reduce to slot look-ups.
Cell* MapManager::GetTop(const Cell* c) const {
  // y grows upwards, so the block above (2,3) is the one at (2,4).
  return c ? GetCurrent(c->x, c->y + 1) : nullptr;
}
Cell* MapManager::GetDown(const Cell* c) const {
  return c ? GetCurrent(c->x, c->y - 1) : nullptr;
}
Cell* MapManager::GetLeft(const Cell* c) const {
  return c ? GetCurrent(c->x - 1, c->y) : nullptr;
}
Cell* MapManager::GetRight(const Cell* c) const {
  return c ? GetCurrent(c->x + 1, c->y) : nullptr;
}
Cell* MapManager::GetCurrent(int x, int y) const {
  return SlotCell(model_.IndexOf(x, y));
}
Cell* MapManager::GetCurrentSp(int x, int y) const {
  return SlotCell(model_.IndexOf(x, y));
}

XY MapManager::GetCoordinateByIndex(int index) const {
  // Slots are numbered row by row from the bottom left. With 5 columns, index 22 gives x = 22 % 5
  // = 2 and y = 22 / 5 = 4. Before a board exists, curColumn stands in for the width.
  const int w = model_.exists() ? model_.width() : curColumn;
  return {index % w, index / w};
}

// WipeOutSequence runs this before marking, so that a slot whose object has vanished is not taken
// for a block.
void MapManager::ForgetDestroyedCells() {
  if (!model_.exists()) return;
  for (int i = 0; i < model_.size(); ++i)
    if (model_.HasObject(i) && !SlotCell(i)) model_.ForgetObject(i);
}

// Copies one way only, from model to cell, and leaves the id and the on-screen position alone;
// ResetPosition handles the latter.
void MapManager::SyncCell(int index) {
  Cell* c = SlotCell(index);
  if (!c) return;
  XY p = model_.Coord(index);
  c->x = p.x;
  c->y = p.y;
  c->state = model_.state(index);
  c->color = model_.color(index);
}

// ---------------------------------------------------------------- cell objects

CellFactory::Made MapManager::MakeCellObject() {
  // Fallback for when GetComponent has not chosen a root or found none.
  if (!root_map) root_map = world().Find("Map/root_map");
  if (!cellTemplate) cellTemplate = IOManager::Instance()->LoadTemplate(str_cellTemplateName, "btn_cell");
  if (!cellTemplate || !root_map) {
    engine::Log::Error(
        fmt::format("board: cannot create a block without {}",
                    cellTemplate ? "a board root (Map/img_pvpMask/root_pvp)" : "Prefab/" + str_cellTemplateName));
    // Callers must test root for null: CreateSingleCell passes the failure on as nullptr, and
    // RainbowRow then forgets the slot.
    return {};
  }
  if (!cellFactory_.prepared()) cellFactory_.Prepare(cellTemplate, world().resources());
  return cellFactory_.Make(root_map.get(), GameSettings::developerMode);
}

engine::Object* MapManager::CreateCell() {
  return MakeCellObject().root;
}

// The step between blocks is the block's own size plus the gap. A block 100 wide with a gap of 10
// puts column 2 at 220. A null cell counts as size zero, leaving only the gap.
engine::Vec2 MapManager::PlacementOf(const Cell* cell, int x, int y) const {
  engine::Vec2 size = cell ? cell->object().rect().sizeDelta : engine::Vec2{0, 0};
  return {(size.x + static_cast<float>(space)) * static_cast<float>(x),
          (size.y + static_cast<float>(space)) * static_cast<float>(y)};
}

void MapManager::ResetPosition(Cell* cell) {
  if (!cell) return;
  cell->object().rect().anchoredPosition = PlacementOf(cell, cell->x, cell->y);
  world().MarkDirty();
}

void MapManager::SetCellSprite(Cell* cell, CellColor color, engine::Image* image) {
  // The atlas is loaded on first use and kept. If loading fails, the block keeps its present
  // sprite and the next call tries again.
  if (!atlas_cell) atlas_cell = IOManager::Instance()->LoadAtlas(str_cellAtlasPath);
  if (!atlas_cell) return;
  // CreateSingleCell hands over the image it got from the factory; ShuffleColors passes none, so
  // the child is searched by name.
  if (!image) {
    engine::Object* img = cell->object().Find("Image");
    image = img ? img->GetComponent<engine::Image>() : nullptr;
  }
  if (image) image->SetSprite(atlas_cell->GetSprite(ToString(color)));
}

void MapManager::SetDebugLabels(Cell* cell, const std::string& id, const std::string& pos, const std::string& phys,
                                bool append, const CellFactory::Made* made) {
  const char* names[3] = {"txt_id", "txt_pos", "txt_physicalPos"};
  const std::string* texts[3] = {&id, &pos, &phys};
  for (int k = 0; k < 3; ++k) {
    // The index k pairs names, texts and made->labels, so all three must keep the same order.
    engine::Text* t = made ? made->labels[static_cast<size_t>(k)] : nullptr;
    if (!made) {
      engine::Object* o = cell->object().Find(names[k]);
      t = o ? o->GetComponent<engine::Text>() : nullptr;
    }
    if (!t) continue;
    if (!GameSettings::developerMode) {
      // Outside developer mode the labels are blanked whatever texts were passed, and already
      // empty ones are left untouched.
      if (!t->text().empty()) t->SetText(std::string());
    } else {
      t->SetText(append ? t->text() + *texts[k] : *texts[k]);
    }
  }
}

// Builds only the object. The caller must also place the block in the model and store the cell
// under its handle, as RainbowRow does, or SlotCell will not find it.
Cell* MapManager::CreateSingleCell(int id, int x, int y, CellColor color) {
  CellFactory::Made made = MakeCellObject();
  engine::Object* o = made.root;
  if (!o) return nullptr;
  Cell* cell = o->AddComponent<Cell>();
  o->rect().anchoredPosition = PlacementOf(cell, x, y);
  cell->color = color;
  cell->id = id;
  cell->x = x;
  cell->y = y;
  cell->state = CellState::full;
  SetCellSprite(cell, color, made.image);
  if (GameSettings::developerMode)
    SetDebugLabels(cell, fmt::format("<color=#ff0000>{}</color>", id), fmt::format("{},{}", x, y),
                   o->rect().anchoredPosition.ToString(), false, &made);
  else
    SetDebugLabels(cell, {}, {}, {}, false, &made);
  return cell;
}

// ---------------------------------------------------------------- clearing

void MapManager::DropBoard() {
  model_.Drop();
  cellObjects_.clear();
  // Routines that pause, such as WipeOutSequence and StartMoveFromCenter, compare this number
  // after waking and stop if it has changed.
  ++boardSerial_;
}

void MapManager::ClearData() {
  engine::Log::Info("ClearData");
  dic_fall.clear();
  dic_fallFlag = 0;
  dic_moveLeft.clear();
  dic_moveLeftFlag = 0;
  startLeft = false;
  // Work that belongs to the old board ends with it: a shuffle in flight, requests waiting for
  // rest, and an armed hammer (it would otherwise drill the first block of the next game).
  moveToCenter = moveFromCenter = false;
  // removing_ and rearrangePause_ are not reset here; the guards inside their routines lower them
  // when those routines end.
  rearrangeCells.clear();
  moveToCenterCount.clear();
  dic_moveRearrange.clear();
  list_moveRearrangeFlag = 0;
  pendingProps_.clear();
  if (isDrill) {
    // Lowered before the event goes out, so listeners already see the hammer disarmed.
    isDrill = false;
    // Its hint must not stay over the next board, where nothing is armed.
    EventCenter::Instance()->DispatchEvent(EventName::DrillDone);
  }
  if (model_.exists()) {
    if (!del) del = world().Find("Del");
    engine::Object* parking = del.get();
    if (!parking)
      engine::Log::Error("board: no scene object \"Del\" to park cleared blocks under; they stay hidden in place");
    for (int i = 0; i < model_.size(); ++i) {
      if (Cell* c = SlotCell(i)) {
        c->object().SetName("del");
        if (parking) c->object().SetParent(parking);
      }
    }
    for (int i = 0; i < model_.size(); ++i) {
      if (Cell* c = SlotCell(i)) {
        // Only the cell is marked dead, since the model's own states go with DropBoard just below.
        c->state = CellState::dead;
        c->object().SetActive(false);
      }
    }
  }
  // Must follow both loops, because SlotCell reaches the objects through the model and the handle
  // table that this empties.
  DropBoard();
  markedId.clear();
}
