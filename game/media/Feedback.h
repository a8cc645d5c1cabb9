// Particle feedback: a burst at every tap, a break effect in the colour of every breaking block,
// and the named particle objects that the screens switch on and off.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/ref.h"
#include "game/board/CellColor.h"
#include "game/core/EventArgs.h"

namespace engine {
class Object;
class ParticleSystem;
struct Template;
}  // namespace engine

class Feedback : public engine::Component {
 public:
  // A break effect stays this long (game time) before it is destroyed.
  static constexpr float kBreakEffectLife = 2.0f;
  // Where a break effect sits relative to the block's world position.
  static constexpr float kBreakOffset = 0.25f;

  engine::Ref<engine::ParticleSystem> ps_click;
  std::deque<engine::Ref<engine::Object>> queue_go;
  std::map<std::string, engine::Ref<engine::Object>, std::less<>> dic_ps;
  engine::Ref<engine::Object> go_psRoot;
  // Seconds a fade of the screens' particles takes when a dialog opens or closes.
  static constexpr float kDialogFade = 0.2f;

  // Bus handlers; each needs an ArgString (screen or shared effect name), PlayBreakFX an ArgBreakInfo.
  void ShowParticleSystem(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void HideParticleSystem(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void ShowCommonParticleSystem(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void HideCommonParticleSystem(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);
  void PlayBreakFX(engine::Object* sender, Assets::Scripts::Event::ArgPtr arg);

  // Moves `ps` to the world point under the screen position (output pixels), z = 0, and plays it
  // with the particle systems below it.
  void PlayFX(engine::Vec2 screenPos, engine::ParticleSystem* ps);
  // Spawns the break effect of `color` at the world position `pos` moved by (0.25, 0.25) and
  // destroys it 2 seconds later. A colour without a usable effect template shows nothing, and says
  // so in one error line the first time.
  void PlayFXByColor(CellColor color, engine::Vec3 pos);
  // The object at `psName` below go_psRoot, cached; null when there is none.
  engine::Object* GetPS(std::string_view psName);

  // Template field: "go_psRoot", the path of the particle objects' parent inside the template.
  void Load(const nlohmann::json& fields, engine::TemplateContext& ctx) override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  // The removal that every spawn schedules: the oldest effect goes.
  void RemoveOldest();
  // One error line per break effect that cannot be shown, not one per block.
  void ReportMissingEffect(const std::string& name, std::string_view why);
  std::set<std::string, std::less<>> missingEffects_;
  // A screen's particles (its snow) live in the world, drawn above the normal layer, where a dialog
  // or screen opened over it also lives: they fade out while another screen of that layer is on top,
  // so no flake falls across it, and come back when their screen is uppermost again. The shared
  // effects under "Common" fade out only while a dialog is uppermost.
  void FadeBehindDialogs();
  // One step of a fade of `o`'s whole subtree towards `target` (0 or 1), on real time.
  void FadeTowards(engine::Object& o, float target);
  static std::shared_ptr<Assets::Scripts::Event::ArgString> NameOf(const Assets::Scripts::Event::ArgPtr& arg,
                                                                   const char* event);
};
