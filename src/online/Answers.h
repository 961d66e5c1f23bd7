#pragma once
// Waits inside a routine for a gate that answers through a callback (the backup gate before a purchase, the
// settlement's wait before a server action). A gate that is dropped without answering answers false.

#include "base/Routine.h"
#include "engine/core/Waits.h"

#include <functional>
#include <memory>
#include <optional>

namespace online {

using Answer = std::function<void(bool)>;
using AnswerGate = std::function<void(Answer)>;

inline base::Task<bool> AwaitAnswer(AnswerGate gate) {
    if (!gate) co_return false;
    auto answer = std::make_shared<std::optional<bool>>();
    gate([answer](bool value) {
        if (!*answer) *answer = value;
    });
    co_await engine::Until([answer] { return answer->has_value(); });
    co_return **answer;
}

}  // namespace online
