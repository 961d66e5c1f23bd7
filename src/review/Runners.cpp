#include "review/Runners.h"

#include "review/AcceptanceRunner.h"

namespace review {

void AttachRunners(engine::Entity& entity, bool acceptance, std::string_view reviewSwitch) {
    if (acceptance) entity.AddComponent<AcceptanceRunner>();
    (void)reviewSwitch;  // the tours join this table as their screens are built
}

}  // namespace review
