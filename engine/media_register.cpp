// Registers the media components by the names templates use.
#include "engine/animator.h"
#include "engine/audio_source.h"
#include "engine/particles.h"
#include "engine/registry.h"

namespace engine {

void RegisterMediaComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<Animator>("Animator");
  r.Register<ParticleSystem>("ParticleSystem");
  r.Register<AudioSource>("AudioSource");
}

}  // namespace engine
