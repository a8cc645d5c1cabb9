// Registers the UI widgets by the names templates use.
#include "engine/back_key.h"
#include "engine/button.h"
#include "engine/canvas.h"
#include "engine/canvas_group.h"
#include "engine/image.h"
#include "engine/rect_mask.h"
#include "engine/registry.h"
#include "engine/slider.h"
#include "engine/text.h"
#include "engine/toggle.h"

namespace engine {

// These strings are what BuildNode looks up from a component's "type". Registration has to come
// before the first template is instantiated, and renaming one makes templates using the old name
// lose that component with a warning.
void RegisterUiComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<Canvas>("Canvas");
  r.Register<CanvasGroup>("CanvasGroup");
  r.Register<RectMask>("RectMask");
  r.Register<Image>("Image");
  r.Register<Text>("Text");
  r.Register<Button>("Button");
  r.Register<Slider>("Slider");
  r.Register<Toggle>("Toggle");
  r.Register<BackKey>("BackKey");
  r.Register<ToggleGroup>("ToggleGroup");
}

}  // namespace engine
