#include "review/Runners.h"

#include "review/AcceptanceRunner.h"
#include "review/ElementsReview013.h"

namespace review {

void AttachRunners(engine::Entity& entity, bool acceptance, std::string_view reviewSwitch) {
    if (acceptance) entity.AddComponent<AcceptanceRunner>();
    if (reviewSwitch == "-quillmoorElementsReview") entity.AddComponent<ElementsReview013>();
}

}  // namespace review
