#include "engine/core/Component.h"

namespace engine {

// The routines go before anything else of the component: the entity stops them while the component is whole.
Component::~Component() { routines_.StopAll(); }

}  // namespace engine
