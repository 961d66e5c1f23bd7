#pragma once
// A scripted playthrough of the whole founding tutorial on the local rules: gathering, residents, the first
// buildings, the two tutorial fights, the founding checklist and the Manor upgrade; then proof that the finished
// settlement produces on its own, that starter supplies stay gathered, that a first summon is affordable and that
// the result survives a save and reload. Every step is a check that ends the playthrough when it fails.

#include "base/Routine.h"

#include <string_view>

namespace online {
class GameHost;
}

namespace review {

class TutorialFlow06 {
public:
    static constexpr const char* kPass = "TUTORIAL06_PASS ";
    static constexpr const char* kFail = "TUTORIAL06_FAIL ";
    static constexpr const char* kComplete = "TUTORIAL06_COMPLETE";
    // Seconds a tutorial fight may run before it is judged.
    static constexpr double kFightSeconds = 70;

    // Logs the pass line, or raises the failure that ends the playthrough.
    static void Check(bool ok, std::string_view label);
    // The playthrough on the root's game, for the caller to wait on.
    static base::Task<> Run(online::GameHost* app);
};

}  // namespace review
