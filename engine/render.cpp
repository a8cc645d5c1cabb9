// The draw walk: layers sorted by key, then parent-before-children pre-order with placements
// computed top-down; command slots of the previous frame are reused.
#include "engine/render.h"

#include <algorithm>

#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/keys.h"
#include "engine/layout.h"
#include "engine/object.h"
#include "engine/ui_kind.h"
#include "engine/world.h"

namespace engine {

namespace {

struct BuildState {
  platform::DrawList* list = nullptr;
  size_t used = 0;
};
// The engine draws on one thread; these only carry state through one BuildDrawList call.
BuildState g_build;
std::vector<DrawLayer> g_layers;

void CollectFrom(Object& o, bool sceneRoot, float alphaAbove, bool blocksAbove, int screenH,
                 std::vector<DrawLayer>& out) {
  float alpha = 1;
  bool blocks = true;
  Canvas* canvas = nullptr;
  for (auto& c : o.components()) {
    uint8_t k = UiKindOf(*c);
    if (!(k & (kUiCanvas | kUiCanvasGroup)) || c->destroyRequested()) continue;
    if ((k & kUiCanvas) && !canvas) canvas = static_cast<Canvas*>(c.get());
    if ((k & kUiCanvasGroup) && c->enabled()) {
      const auto& g = static_cast<const CanvasGroup&>(*c);
      alpha *= std::clamp(g.alpha, 0.0f, 1.0f);
      blocks = blocks && g.blocksRaycasts;
    }
  }
  if (canvas) {
    if (canvas->matchHeight) canvas->scaleFactor = canvas->EffectiveScale(screenH);
    // A disabled canvas hides its layer, as it does in engines; the layer's own groups are part of
    // its placement and its raycast walk, so only what lies above is passed on.
    if (canvas->enabled()) out.push_back({&o, canvas->sortOrder, false, blocksAbove, alphaAbove});
    return;
  }
  if (sceneRoot) out.push_back({&o, kWorldSortOrder, true, blocksAbove, alphaAbove});
  for (auto& ch : o.children())
    if (ch->activeSelf()) CollectFrom(*ch, false, alphaAbove * alpha, blocksAbove && blocks, screenH, out);
}

void DrawGraphics(Object& o, uint32_t graphics, const Placement& p, platform::DrawList& out) {
  const auto& comps = o.components();
  for (size_t i = 0; i < comps.size() && graphics; ++i) {
    uint32_t bit = 1u << std::min<size_t>(i, 31);
    if (!(graphics & bit)) continue;
    if (bit != 1u << 31) graphics &= ~bit;
    Component& c = *comps[i];
    // Bit 31 stands for every index from 31 on, so only there is the kind looked up again.
    if (bit == 1u << 31 && !(UiKindOf(c) & kUiGraphic)) continue;
    if (!c.enabled() || c.destroyRequested()) continue;
    static_cast<Graphic&>(c).Draw(out, p);
  }
}

// `p` and `info` are those of `o`; children are placed from them on the way down.
void DrawTree(Object& o, const Placement& p, const NodeInfo& info, bool worldLayer, platform::DrawList& out) {
  if (p.alpha <= 0) return;
  if (p.clip && (p.clip->w <= 0 || p.clip->h <= 0)) return;  // masked away entirely
  if (info.graphics) DrawGraphics(o, info.graphics, p, out);
  for (auto& ch : o.children()) {
    Object& child = *ch;
    if (!child.activeSelf()) continue;
    NodeInfo ci = ScanNode(child);
    if (worldLayer && ci.canvas) continue;  // a UI layer of its own
    DrawTree(child, ChildPlacement(child, p, ci), ci, worldLayer, out);
  }
}

}  // namespace

void CollectLayers(World& world, std::vector<DrawLayer>& out) {
  out.clear();
  for (auto& r : world.roots())
    if (r->activeSelf()) CollectFrom(*r, true, 1, true, world.screenHeight(), out);
  // A handful of layers: a stable insertion sort, which unlike std::stable_sort needs no buffer.
  for (size_t i = 1; i < out.size(); ++i) {
    DrawLayer layer = out[i];
    size_t j = i;
    for (; j > 0 && out[j - 1].key > layer.key; --j) out[j] = out[j - 1];
    out[j] = layer;
  }
}

platform::DrawCmd& EmitCmd(platform::DrawList& out, platform::DrawCmd::Kind kind, const Placement& where) {
  platform::DrawCmd* cmd;
  if (g_build.list == &out) {
    cmd = g_build.used < out.cmds.size() ? &out.cmds[g_build.used] : &out.cmds.emplace_back();
    ++g_build.used;
  } else {
    cmd = &out.cmds.emplace_back();
  }
  cmd->kind = kind;
  if (where.clip)
    cmd->clip = ToRectF(*where.clip);
  else
    cmd->clip.reset();
  return *cmd;
}

void BuildDrawList(World& world, platform::DrawList& out) {
  g_build = {&out, 0};
  CollectLayers(world, g_layers);
  for (const DrawLayer& layer : g_layers)
    DrawTree(*layer.root, LayerRootPlacement(*layer.root, layer.alphaAbove), ScanNode(*layer.root), layer.worldSpace,
             out);
  out.cmds.resize(g_build.used);
  g_build = {};
  DrawKeyFocus(world, out);
}

}  // namespace engine
