// Cell objects made quickly: the cell template is read once into a plain recipe (names, rects and
// widget settings of its objects), and every block is then built from the recipe in code, without
// walking the template's JSON again. A template with anything the recipe cannot copy is instantiated
// the ordinary way instead.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Button;
class Image;
class Resources;
class Text;
struct Template;
}  // namespace engine

class CellFactory {
 public:
  // What Make built, so the board need not search the new block's children for its widgets.
  struct Made {
    engine::Object* root = nullptr;
    engine::Image* image = nullptr;            // the child "Image"
    std::array<engine::Text*, 3> labels = {};  // "txt_id", "txt_pos", "txt_physicalPos"
  };

  // Reads `t` into the recipe (instantiating it once, off-screen, and destroying that copy).
  void Prepare(std::shared_ptr<const engine::Template> t, engine::Resources* res);
  bool prepared() const { return template_ != nullptr; }
  // True when blocks are built from the recipe; false when each is instantiated from the template.
  bool fast() const { return fast_; }
  // A new block under `parent`, active, its creation hooks run (as Instantiate leaves it). Without
  // `debugLabels` the three developer labels are left out: outside developer mode they would only
  // ever hold empty text, and they are more than half of a block's objects.
  Made Make(engine::Object* parent, bool debugLabels = true) const;

  // A button of a new block and the node whose graphic it tints (set once the block is built).
  struct ButtonFix {
    engine::Button* button;
    int node;
  };

  CellFactory();
  ~CellFactory();
  CellFactory(const CellFactory&) = delete;
  CellFactory& operator=(const CellFactory&) = delete;

 private:
  struct Node;
  void Read(const engine::Object& o, int parent);
  Made Instantiate(engine::Object* parent) const;

  std::shared_ptr<const engine::Template> template_;
  engine::Resources* res_ = nullptr;
  std::vector<Node> nodes_;  // depth-first, parents before children
  bool fast_ = false;
  int imageNode_ = -1;
  std::array<int, 3> labelNodes_ = {-1, -1, -1};
  mutable std::vector<ButtonFix> buttons_;  // scratch of Make: buttons whose graphic is set last
};
