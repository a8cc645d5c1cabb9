// Image: a sprite (or a solid rectangle without one) tinted, optionally filled from the left.
#pragma once

#include <memory>
#include <string>

#include "engine/graphic.h"
#include "platform/backend.h"

namespace engine {

class Object;

class Image : public Graphic {
 public:
  float fillAmount = 1;         // horizontal fill from the left, 0..1 (a progress bar)
  bool preserveAspect = false;  // fit the sprite inside the rect instead of stretching it

  const std::shared_ptr<const platform::SvgImage>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<const platform::SvgImage> sprite);
  // "atlas_cell/pink": resolved through the world's resources when first drawn or described.
  void SetSpriteName(std::string atlasSlashName);
  // The sprite's "atlas/name", or the pending name when it is not resolved yet; "" without one.
  std::string spriteName() const;

  // No sprite: a solid FillCmd in the tint (panels, masks). Colour alpha 0 draws nothing but is
  // still a raycast target: an invisible input mask.
  void Draw(platform::DrawList& out, const Placement& where) override;
  void Load(const nlohmann::json& fields, TemplateContext& ctx) override;

 private:
  void Resolve(const Object* owner);
  std::shared_ptr<const platform::SvgImage> sprite_;
  std::string pendingName_;
  bool resolveFailed_ = false;
};

}  // namespace engine
