// The board engine: the grid of ice blocks and everything that happens on it, from generation to
// settlement. Its operations are split by concern over MapManager.cpp (model, look-ups, cell objects,
// clearing), MapGeneration.cpp, MapRemoval.cpp, MapGravity.cpp, MapSettlement.cpp and MapProps.cpp.
//
// The rules run on a compact model (BoardModel: colour, state and object handle per slot); the cell
// objects follow it: every change of a block's slot, state or colour is written to its Cell at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "engine/routine.h"
#include "game/board/BoardModel.h"
#include "game/board/Cell.h"
#include "game/board/CellColor.h"
#include "game/board/CellFactory.h"
#include "game/board/XY.h"
#include "game/core/EventArgs.h"

namespace engine {
class Atlas;
class Image;
class Object;
struct Template;
}  // namespace engine

class MapManager : public engine::Component {
 public:
  // A block on its way to a board position (layout units inside the board root).
  struct CellMotion {
    engine::Ref<Cell> cell;
    engine::Vec2 target;
    bool arrived = false;  // membership in the matching ...Flag set
  };
  // Prop requests that wait until the board is at rest (see MapProps.cpp).
  enum class PropRequest : uint8_t { Rainbow, Rearrange };

  // ---- fields, in the order the board has always declared them ----
  std::shared_ptr<const engine::Template> cellTemplate;
  engine::Ref<engine::Object> root_map;
  engine::Ref<engine::Object> root_pvp;
  engine::Ref<engine::Object> root_pve;
  int32_t space = 10;  // gap between blocks, layout units; set by the scene ("space")
  std::vector<int32_t> markedId;
  int32_t curColumn = 5;
  int32_t curRow = 9;
  int32_t markCount = 0;
  int32_t colorCount = 3;
  float waitSpace2 = 0.2f;
  float waitSpace = 0.1f;
  float waitSpace3 = 0.3f;
  float waitSpace6 = 0.6f;
  engine::Ref<engine::Image> img_mask;
  std::vector<CellMotion> dic_fall;  // `arrived` entries form dic_fallFlag
  int32_t dic_fallFlag = 0;          // number of arrived fall entries
  std::vector<CellMotion> dic_moveLeft;
  int32_t dic_moveLeftFlag = 0;
  bool startLeft = false;
  int32_t nullCount = 0;
  engine::Ref<engine::Object> del;
  int32_t line = 0;
  std::string str_cellTemplateName = "ui/btn_cell";
  std::string str_cellAtlasPath = "atlas_cell";
  bool moveToCenter = false;
  bool moveFromCenter = false;
  std::vector<engine::Ref<Cell>> rearrangeCells;
  engine::Vec2 centerCell{0, 0};
  int32_t centerCellIndex = 22;
  std::vector<int32_t> moveToCenterCount;
  std::vector<CellMotion> dic_moveRearrange;  // `arrived` entries form list_moveRearrangeFlag
  int32_t list_moveRearrangeFlag = 0;
  float minSpeed = 800;
  float maxSpeed = 1280;
  bool showedCompelete = false;
  std::shared_ptr<const engine::Atlas> atlas_cell;
  int32_t curLevel = 0;
  int32_t fallSfx = 0;
  bool isSettlement = false;
  bool isDrill = false;

  // ---- board model and cell objects (MapManager.cpp) ----
  bool HasBoard() const { return model_.exists(); }
  const BoardModel& model() const { return model_; }
  // The cell object in slot `index`, or null (no board, outside the array, empty or destroyed slot).
  Cell* SlotCell(int index) const;
  int SlotCount() const { return model_.exists() ? model_.size() : 0; }
  Cell* GetTop(const Cell* curCell) const;
  Cell* GetDown(const Cell* curCell) const;
  Cell* GetLeft(const Cell* curCell) const;
  Cell* GetRight(const Cell* curCell) const;
  Cell* GetCurrent(int x, int y) const;
  Cell* GetCurrentSp(int x, int y) const;
  XY GetCoordinateByIndex(int index) const;
  engine::Object* CreateCell();
  Cell* CreateSingleCell(int id, int x, int y, CellColor color);
  void ResetPosition(Cell* cell);
  engine::Vec2 PlacementOf(const Cell* cell, int x, int y) const;
  void ClearData();
  void GetComponent(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void ClearMap(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void SetMaskActive(bool on);
  bool MaskActive() const;

  // ---- generation (MapGeneration.cpp) ----
  void CreateMap(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void CreateMap(int column, int row, int colorCount);
  // A board of a given layout instead of a generated one (slot order, none = no block), set up as
  // a generated board is: for the driver's board_set command, replays of bug reports, and tests.
  void BuildBoard(int column, int row, const std::vector<std::optional<CellColor>>& layout);
  void InitProps();
  void ShowTarget(bool show);

  // ---- removal and scoring (MapRemoval.cpp) ----
  void WipeOut(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  engine::Routine WipeOutSequence(std::shared_ptr<Assets::Scripts::Event::ArgCell> argCell);
  void ClearMark();
  void MarkSingle(Cell* cell);
  void MarkWipeOut(Cell* cell, CellColor color);
  void WipeOutSingle(Cell* cell);
  void AddCurLevelScore(int n);
  void RefreshUI();
  bool CompareCellColor(const Cell* cell, CellColor color) const;
  bool CheckTheSameColor(const Cell* cell, CellColor color) const;
  bool removing() const { return removing_; }

  // ---- gravity and motion (MapGravity.cpp) ----
  void ReSortMap();
  void MoveFall();
  // One frame of `list` (MapMotion.cpp): every block not yet at its target moves towards it by at
  // most speed() x frame time (speed is asked once per moving block); a block that is there, or
  // whose object is gone, is marked arrived once and counted in `arrivedCount`, and onArrive runs
  // for each one that landed this frame.
  void StepMotion(std::vector<CellMotion>& list, int32_t& arrivedCount, const std::function<float()>& speed,
                  const std::function<void()>& onArrive = nullptr);
  bool InMotion() const { return !dic_fall.empty() || !dic_moveLeft.empty(); }

  // ---- end of board (MapSettlement.cpp) ----
  bool CheckEnd() const;
  void Settlement();
  engine::Routine Next();
  int RandomOut(int percent);

  // ---- props (MapProps.cpp) ----
  void Rainbow(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Drill(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void Rearrange(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  CellColor GetRearrangeColor(std::vector<CellColor>& colors);
  void MoveRearrange();
  engine::Routine StartMoveFromCenter();
  // At rest: no removal, motion, shuffle or settlement under way; props act at once only then.
  bool AtRest() const;
  const std::vector<PropRequest>& pendingProps() const { return pendingProps_; }
  // The slots a tap on `slot` would break now, in slot order (the hammer: that block alone); empty
  // when the tap would break nothing. Points: BoardModel::Score of their number.
  void PreviewTap(int slot, std::vector<int16_t>* out);

  // Scene fields: "space", "minSpeed", "maxSpeed".
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // Mirrors the model's slot into the cell object sitting there (coordinates, state, colour).
  void SyncCell(int index);
  // Slots whose object was destroyed behind the board's back count as empty from now on.
  void ForgetDestroyedCells();
  CellFactory::Made MakeCellObject();
  void SetCellSprite(Cell* cell, CellColor color, engine::Image* image = nullptr);
  void SetDebugLabels(Cell* cell, const std::string& id, const std::string& pos, const std::string& phys, bool append,
                      const CellFactory::Made* made = nullptr);
  void BuildCells(const std::vector<BoardSpawn>& spawns);
  bool BeginBoard(int column, int row);
  void FinishBoard();
  void RainbowRow();
  void ShuffleColors();
  void RefuseProp(const char* key);
  void RunPendingProps();
  void DropBoard();

  BoardModel model_;
  CellFactory cellFactory_;
  std::vector<engine::Ref<Cell>> cellObjects_;  // by model handle
  uint64_t boardSerial_ = 0;                    // changes whenever a board is built or dropped
  bool removing_ = false;
  bool rearrangePause_ = false;
  std::vector<PropRequest> pendingProps_;
  std::vector<BoardMotion> falls_, moves_;  // scratch for ReSortMap
  std::vector<int16_t> group_;              // scratch for the group search
  std::vector<BoardSpawn> spawns_;          // scratch for generation
};
