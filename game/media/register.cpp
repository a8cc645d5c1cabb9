// Registers the audio component by type name for templates.
#include "game/media/register.h"

#include "engine/registry.h"
#include "game/media/AudioManager.h"

void RegisterMediaGameComponents() {
  engine::ComponentRegistry::Instance().Register<AudioManager>("AudioManager");
}
