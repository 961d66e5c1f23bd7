#pragma once
// Attaches the review runners that the launch switches ask for: the acceptance run for "-quillmoorTest", then the
// one tour of the first review switch present.

#include "engine/core/Entity.h"

#include <string_view>

namespace review {

void AttachRunners(engine::Entity& entity, bool acceptance, std::string_view reviewSwitch);

}  // namespace review
