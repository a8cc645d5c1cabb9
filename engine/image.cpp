// Image drawing: sprite or solid fill, tint times widget look times group alpha, fill from the left.
#include "engine/image.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/layout.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/template.h"
#include "engine/world.h"

namespace engine {

namespace {

// The largest rect of the sprite's aspect that fits `r`, centred.
Rect FitAspect(const Rect& r, float spriteW, float spriteH) {
  // Any zero or negative size returns the rect unchanged, which also keeps the divisions below
  // from dividing by zero.
  if (spriteW <= 0 || spriteH <= 0 || r.w <= 0 || r.h <= 0) return r;
  float aspect = spriteW / spriteH;
  // The rect is wider than the sprite, so height limits the size: a square sprite in a 200x100
  // rect becomes 100x100, shifted right by 50.
  if (r.w / r.h > aspect) {
    float w = r.h * aspect;
    return {r.x + (r.w - w) * 0.5f, r.y, w, r.h};
  }
  float h = r.w / aspect;
  return {r.x, r.y + (r.h - h) * 0.5f, r.w, h};
}

}  // namespace

// A null sprite is allowed and leaves a plain tinted rectangle, since the pending name is cleared
// too.
void Image::SetSprite(std::shared_ptr<const platform::SvgImage> sprite) {
  sprite_ = std::move(sprite);
  pendingName_.clear();
  resolveFailed_ = false;
  if (World* w = World::Current()) w->MarkDirty();
}

// Clearing the failure flag gives the new name its own lookup, tried at once; without resources
// the name stays pending for Draw.
void Image::SetSpriteName(std::string atlasSlashName) {
  sprite_.reset();
  pendingName_ = std::move(atlasSlashName);
  resolveFailed_ = false;
  Resolve(nullptr);
  if (World* w = World::Current()) w->MarkDirty();
}

std::string Image::spriteName() const {
  if (sprite_) return sprite_->name;
  return pendingName_;
}

void Image::Resolve(const Object* owner) {
  // A failed name is not looked up again until a setter or Load resets the flag.
  if (sprite_ || pendingName_.empty() || resolveFailed_) return;
  World* world = owner ? &owner->world() : World::Current();
  Resources* res = world ? world->resources() : nullptr;
  if (!res) return;  // no resources yet (a bare test world): keep the name, try again on draw
  sprite_ = res->LoadSprite(pendingName_);
  if (!sprite_) {
    resolveFailed_ = true;  // one message, not one per frame
    Log::Error(fmt::format("sprite '{}' not found{}; check the atlas and sprite names", pendingName_,
                           owner ? " for '" + owner->Path() + "'" : std::string()));
    return;
  }
  pendingName_.clear();
}

void Image::Load(const nlohmann::json& fields, TemplateContext& ctx) {
  Graphic::Load(fields, ctx);
  ReadFloat(fields, "fill", &fillAmount);
  ReadBool(fields, "preserveAspect", &preserveAspect);
  std::string name;
  // A missing or empty name keeps whatever sprite was set before.
  if (ReadString(fields, "sprite", &name) && !name.empty()) {
    sprite_.reset();
    pendingName_ = name;
    resolveFailed_ = false;
    if (Resources* res = ctx.resources()) {
      sprite_ = res->LoadSprite(name);
      if (sprite_)
        pendingName_.clear();
      else {
        // Marks the failure as already reported, so Draw does not log it a second time.
        resolveFailed_ = true;
        ctx.Warn(fmt::format("sprite '{}' not found", name));
      }
    }
  }
}

void Image::Draw(platform::DrawList& out, const Placement& where) {
  Color c = color * stateTint;
  c.a *= where.alpha;
  if (c.a <= 0) return;  // invisible, yet still a raycast target
  float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (fill <= 0) return;
  if (!sprite_ && !pendingName_.empty()) Resolve(&object());

  Rect r = where.local;
  if (preserveAspect && sprite_) r = FitAspect(r, sprite_->width, sprite_->height);
  const Affine& m = where.toScreen;

  if (!sprite_) {
    // Fill narrows the width only: 200 units at 0.25 leaves the left 50. The sprite path below
    // keeps its full rect and passes the fraction on instead.
    Rect part{r.x, r.y, r.w * fill, r.h};
    auto& cmd = EmitCmd(out, platform::DrawCmd::Kind::Fill, where);
    cmd.fill = {ToRectF(TransformBounds(m, part)), ToColor8(c)};
    return;
  }

  platform::SpriteCmd s;
  // A raw pointer: the command does not keep the image alive, so it must outlive the command's
  // use.
  s.image = sprite_.get();
  s.tint = ToColor8(c);
  s.fillH = fill;
  if (m.b == 0 && m.c == 0) {
    s.dst = ToRectF(TransformBounds(m, r));
  } else {
    // Rotated: the renderer turns an upright rect around its centre, clockwise on screen.
    Vec2 centre = m.Apply({r.x + r.w * 0.5f, r.y + r.h * 0.5f});
    // The lengths of the transformed axes give the scale without rotation or the y flip. With a =
    // 0 and b = 2, the width doubles and the angle below is 90 degrees.
    float w = r.w * std::sqrt(m.a * m.a + m.b * m.b);
    float h = r.h * std::sqrt(m.c * m.c + m.d * m.d);
    s.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
    s.rotationDeg = std::atan2(m.b, m.a) * 180.0f / 3.14159265358979f;
  }
  auto& cmd = EmitCmd(out, platform::DrawCmd::Kind::Sprite, where);
  cmd.sprite = s;
}

}  // namespace engine
