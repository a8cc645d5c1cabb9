// Cell objects made quickly: one reading of the cell template, then blocks built from that recipe.
#include "game/board/CellFactory.h"

#include <algorithm>
#include <typeinfo>
#include <variant>

#include "engine/button.h"
#include "engine/image.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/text.h"
#include "engine/world.h"

namespace {

// The three recipe structs carry widget settings from Read, which fills them from a live copy of
// the template, to AddRecipe, which writes them onto new components. Read initialises them by
// position, so the field order here must match its brace lists. A setting missing from the struct,
// from Read or from AddRecipe keeps the component's default in blocks built from the recipe.
struct ImageRecipe {
  bool enabled;
  engine::Color color, stateTint;
  bool raycastTarget;
  float fillAmount;
  bool preserveAspect;
  // Shared by the blocks built from the recipe; when it is set, spriteName stays empty.
  std::shared_ptr<const engine::Sprite> sprite;
  std::string spriteName;  // when the sprite was left to resolve later
};

struct TextRecipe {
  bool enabled;
  engine::Color color, stateTint;
  bool raycastTarget;
  std::string text;
  float fontSize;
  engine::TextAlign alignment;
  bool richText, wrap, bold;
  float lineSpacing;
  engine::Color outlineColor;
  float outlineWidth;
  engine::Color shadowColor;
  float shadowOffset;
};

struct ButtonRecipe {
  bool enabled;
  bool interactable;
  bool keyFocusable;
  engine::Color normalColor, pressedColor, disabledColor;
  float pressedScale;
  int targetNode;  // node whose graphic the button tints; -1 none
};

using ComponentRecipe = std::variant<ImageRecipe, TextRecipe, ButtonRecipe>;

// Compares exact types on purpose: a class derived from Image, Text or Button does not match, so
// Read turns the fast path off instead of copying only the base part and losing the rest.
template <class T>
bool Is(const engine::Component& c) {
  return typeid(c) == typeid(T);
}

}  // namespace

// One object of the template. The parent is an index into nodes_, -1 for the root, so the root's
// direct children have parent 0.
struct CellFactory::Node {
  std::string name;
  bool active = true;
  int parent = -1;
  engine::RectTransform rect;
  std::vector<ComponentRecipe> components;
  const engine::Object* source = nullptr;  // only while reading
};

// Constructor and destructor are defined here because the header only declares Node, and
// destroying the vector of nodes needs the complete type.
CellFactory::CellFactory() = default;
CellFactory::~CellFactory() = default;

// Appends the object before descending into its children, so a parent's index is lower than its
// children's. A root with children A and B, where A has a child C, gives root 0, A 1, C 2, B 3.
// Make relies on this order to find each parent already built.
void CellFactory::Read(const engine::Object& o, int parent) {
  const int index = static_cast<int>(nodes_.size());
  nodes_.push_back(Node{o.name(), o.activeSelf(), parent, o.rect(), {}, &o});
  for (const auto& c : o.components()) {
    if (Is<engine::Image>(*c)) {
      const auto& img = static_cast<const engine::Image&>(*c);
      nodes_[static_cast<size_t>(index)].components.push_back(
          ImageRecipe{img.enabled(), img.color, img.stateTint, img.raycastTarget, img.fillAmount, img.preserveAspect,
                      img.sprite(), img.sprite() ? std::string() : img.spriteName()});
    } else if (Is<engine::Text>(*c)) {
      const auto& t = static_cast<const engine::Text&>(*c);
      nodes_[static_cast<size_t>(index)].components.push_back(
          TextRecipe{t.enabled(), t.color, t.stateTint, t.raycastTarget, t.text(), t.fontSize, t.alignment, t.richText,
                     t.wrap, t.bold, t.lineSpacing, t.outlineColor, t.outlineWidth, t.shadowColor, t.shadowOffset});
    } else if (Is<engine::Button>(*c)) {
      const auto& b = static_cast<const engine::Button&>(*c);
      // The target stays -1 for now, because the graphic may sit on a node that has not been read
      // yet; Prepare fills it in once the whole tree is known.
      nodes_[static_cast<size_t>(index)].components.push_back(ButtonRecipe{b.enabled(), b.interactable, b.keyFocusable,
                                                                           b.normalColor, b.pressedColor,
                                                                           b.disabledColor, b.pressedScale, -1});
    } else {
      fast_ = false;  // a widget the recipe cannot copy: build every block from the template
    }
  }
  for (const auto& ch : o.children()) Read(*ch, index);
}

// Can be called again: the old recipe is dropped first. With no template, or when the trial copy
// cannot be made, fast_ stays false and Make goes through Instantiate.
void CellFactory::Prepare(std::shared_ptr<const engine::Template> t, engine::Resources* res) {
  template_ = std::move(t);
  res_ = res;
  nodes_.clear();
  fast_ = false;
  imageNode_ = -1;
  labelNodes_ = {-1, -1, -1};
  if (!template_) return;
  engine::Object* probe = engine::Instantiate(*template_, nullptr, res_);
  if (!probe) return;
  // Has to be set before Read, which only ever clears it.
  fast_ = true;
  Read(*probe, -1);
  // Buttons name their graphic by object: find which node holds it.
  for (size_t k = 0; k < nodes_.size(); ++k) {
    for (const auto& c : nodes_[k].source->components()) {
      if (!Is<engine::Button>(*c)) continue;
      const engine::Graphic* g = static_cast<const engine::Button&>(*c).targetGraphic.get();
      for (auto& rc : nodes_[k].components) {
        auto* br = std::get_if<ButtonRecipe>(&rc);
        if (!br) continue;
        // A button without a graphic, or with one outside this tree, keeps -1, and Make then
        // leaves its targetGraphic untouched.
        for (size_t n = 0; g && n < nodes_.size(); ++n)
          if (&g->object() == nodes_[n].source) br->targetNode = static_cast<int>(n);
      }
    }
  }
  const char* labels[3] = {"txt_id", "txt_pos", "txt_physicalPos"};
  for (size_t k = 0; k < nodes_.size(); ++k) {
    // Only direct children of the root count as the picture or a label; the same name deeper in
    // the tree is ignored.
    if (nodes_[k].parent != 0) continue;
    if (nodes_[k].name == "Image") imageNode_ = static_cast<int>(k);
    for (int l = 0; l < 3; ++l)
      if (nodes_[k].name == labels[l]) labelNodes_[static_cast<size_t>(l)] = static_cast<int>(k);
  }
  // These pointers lead into the trial copy, which is destroyed next, while the nodes live on.
  for (auto& n : nodes_) n.source = nullptr;
  probe->SetActive(false);
  probe->Destroy();
}

// The ordinary path, which finds the widgets by name after the whole template is built. A child
// that is not found leaves its pointer null in the result, and a failed build leaves root null.
CellFactory::Made CellFactory::Instantiate(engine::Object* parent) const {
  Made m;
  if (!template_) return m;
  m.root = engine::Instantiate(*template_, parent, res_);
  if (!m.root) return m;
  if (engine::Object* img = m.root->Find("Image")) m.image = img->GetComponent<engine::Image>();
  const char* labels[3] = {"txt_id", "txt_pos", "txt_physicalPos"};
  for (int l = 0; l < 3; ++l)
    if (engine::Object* o = m.root->Find(labels[l])) m.labels[static_cast<size_t>(l)] = o->GetComponent<engine::Text>();
  return m;
}

namespace {

// Adds one component and copies its settings. It also notes in `m` the first Image on the
// picture's node and the first Text on each label's node. A button is only queued, since the
// object holding its graphic may not exist yet.
void AddRecipe(engine::Object* o, const ComponentRecipe& rc, size_t node, int imageNode,
               const std::array<int, 3>& labelNodes, CellFactory::Made& m,
               std::vector<CellFactory::ButtonFix>& buttons) {
  if (const auto* r = std::get_if<ImageRecipe>(&rc)) {
    auto* img = o->AddComponent<engine::Image>();
    img->SetEnabled(r->enabled);
    img->color = r->color;
    img->stateTint = r->stateTint;
    img->raycastTarget = r->raycastTarget;
    img->fillAmount = r->fillAmount;
    img->preserveAspect = r->preserveAspect;
    if (r->sprite)
      img->SetSprite(r->sprite);
    else if (!r->spriteName.empty())
      img->SetSpriteName(r->spriteName);
    if (static_cast<int>(node) == imageNode && !m.image) m.image = img;
  } else if (const auto* t = std::get_if<TextRecipe>(&rc)) {
    auto* txt = o->AddComponent<engine::Text>();
    txt->SetEnabled(t->enabled);
    txt->color = t->color;
    txt->stateTint = t->stateTint;
    txt->raycastTarget = t->raycastTarget;
    txt->SetText(t->text);
    txt->fontSize = t->fontSize;
    txt->alignment = t->alignment;
    txt->richText = t->richText;
    txt->wrap = t->wrap;
    txt->bold = t->bold;
    txt->lineSpacing = t->lineSpacing;
    txt->outlineColor = t->outlineColor;
    txt->outlineWidth = t->outlineWidth;
    txt->shadowColor = t->shadowColor;
    txt->shadowOffset = t->shadowOffset;
    for (size_t l = 0; l < 3; ++l)
      if (static_cast<int>(node) == labelNodes[l] && !m.labels[l]) m.labels[l] = txt;
  } else if (const auto* b = std::get_if<ButtonRecipe>(&rc)) {
    auto* btn = o->AddComponent<engine::Button>();
    btn->SetEnabled(b->enabled);
    btn->interactable = b->interactable;
    btn->keyFocusable = b->keyFocusable;
    btn->normalColor = b->normalColor;
    btn->pressedColor = b->pressedColor;
    btn->disabledColor = b->disabledColor;
    btn->pressedScale = b->pressedScale;
    buttons.push_back({btn, b->targetNode});
  }
}

}  // namespace

// The block is built in place, children before the root's own components, so that every widget's
// creation hook runs once, as it is added, with the graphics a button tints already there. None of
// the cell's widgets looks at its fields in those hooks; the fields are set right after.
CellFactory::Made CellFactory::Make(engine::Object* parent, bool debugLabels) const {
  // The check for nodes also protects the use of node 0 as the root below.
  if (!fast_ || nodes_.empty()) return Instantiate(parent);
  engine::World* world = engine::World::Current();
  if (!world) return {};
  Made m;
  // Up to 16 objects need no heap allocation for this table; a template with 17 switches to the
  // vector.
  std::array<engine::Object*, 16> small{};
  std::vector<engine::Object*> large;
  engine::Object** objs = small.data();
  if (nodes_.size() > small.size()) {
    large.resize(nodes_.size());
    objs = large.data();
  }
  // The member keeps its capacity from block to block, but it is shared state, so calls to Make on
  // one factory must not overlap.
  std::vector<ButtonFix>& buttons = buttons_;
  buttons.clear();
  for (size_t k = 0; k < nodes_.size(); ++k) {
    const Node& n = nodes_[k];
    // Null marks a node that was left out, which the parent check below and the button pass at the
    // end both test.
    objs[k] = nullptr;
    if (k > 0 && !objs[n.parent]) continue;  // below a label that was left out
    // Labels the template lacks are stored as -1 and match no node index.
    if (!debugLabels && std::find(labelNodes_.begin(), labelNodes_.end(), static_cast<int>(k)) != labelNodes_.end())
      continue;
    engine::Object* o = world->CreateObject(n.name, k == 0 ? parent : objs[n.parent]);
    o->SetActiveFlagSilently(n.active);
    o->rect() = n.rect;
    objs[k] = o;
    if (k == 0) continue;
    for (const ComponentRecipe& rc : n.components) AddRecipe(o, rc, k, imageNode_, labelNodes_, m, buttons);
  }
  for (const ComponentRecipe& rc : nodes_[0].components) AddRecipe(objs[0], rc, 0, imageNode_, labelNodes_, m, buttons);
  // Runs after every object has its components. A button whose graphic sat on a left-out label is
  // skipped here.
  for (const ButtonFix& f : buttons)
    if (f.node >= 0 && objs[f.node]) f.button->targetGraphic = objs[f.node]->GetComponent<engine::Graphic>();
  m.root = objs[0];
  return m;
}
