#pragma once
// What every review tour shares: the root it drives, its review folder, the count of errors logged while it runs,
// screenshots of the finished frame, checks that end the tour when they fail, one-line JSON reports and the
// marker line that tells a waiting driver the tour is complete.

#include "base/Log.h"
#include "base/Routine.h"
#include "engine/core/Component.h"
#include "ui/frame/ReviewMembers.h"

#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace core {
class GameService;
struct GameState;
}  // namespace core
namespace online {
class GameHost;
}
namespace ui {
class TalloryUI;
}

namespace review {

// Raised by an asserting check: it leaves the tour, which ends there with the message in the log.
struct ReviewFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The fixed texts of a tour's asserting checks.
struct CheckTexts {
    std::string_view pass;  // written before the label of a passed check
    std::string_view fail;  // the message of a failed one
};

class ReviewRunner : public engine::Component {
public:
    ReviewRunner();
    ~ReviewRunner() override;
    ReviewRunner(const ReviewRunner&) = delete;
    ReviewRunner& operator=(const ReviewRunner&) = delete;

    // Errors and exceptions logged since the runner was made.
    int Errors() const { return errors_.load(); }

protected:
    // Called for every log line, on the thread that wrote it; the default counts errors and exceptions.
    virtual void OnLog(const base::LogLine& line);

    // Writes the finished frame as `name`.png into `folder` after `delay` seconds of real time, then waits `after`.
    static base::Task<> Shot(std::filesystem::path folder, std::string name, double delay = 0, double after = 0.3);
    // Logs the pass text and the label, or raises ReviewFailure with the fail text and the label.
    static void Check(bool ok, std::string_view label, const CheckTexts& texts);
    // Replaces `file` with one line of JSON.
    static void WriteReport(const std::filesystem::path& file, std::string_view json);
    // The last line a tour writes to the log.
    static void Marker(std::string_view line) { base::Log::Info(line); }
    // The app's data folder joined with `relative`, made absolute.
    static std::filesystem::path BesideAppData(std::string_view relative);
    // Marks every lesson of the guide taught and claimed, so that its docked panel covers no page of a tour whose
    // fixture is past the tutorial.
    static void FinishGuide(core::GameState& state);
    // The seasoned keeper whose tallory the realm and creature tours show, on the evening they are set in
    // (2026-10-11 20:00 UTC): past the opening chapter and the guide, keeper level 32, every building at level 5 and
    // 12,000 of every resource.
    static void SeedSeasonedKeeper(core::GameService& game);
    // Puts `team` into the squad and into the selected lodge (a creature stands in one lodge only), so that the
    // next save stays valid.
    static void SetSquad(core::GameService& game, const std::vector<int>& team);

    // The interface on the root's object; a tour without one cannot go on.
    ui::TalloryUI& Interface() const;
    // Members of the interface by name (ReviewMembers.h); an unknown name ends the tour.
    ui::ReviewValue Field(const std::string& name) const;
    void Set(const std::string& name, const ui::ReviewValue& value) const;
    void Call(const std::string& name, std::vector<ui::ReviewValue> arguments = {}) const;

    // The opening of a tour: finds the game (a tour without one cannot go on), makes `shots` the folder for its
    // pictures and report, and lets the game settle for `settle` seconds of real time.
    base::Task<> Begin(std::filesystem::path shots, double settle = 2);

    online::GameHost* app = nullptr;
    std::filesystem::path folder;  // where the tour's pictures and report go

private:
    std::atomic<int> errors_{0};
    int subscription_ = -1;
};

// True when `name` is a whole argument of the command line.
bool HasArgument(std::string_view name);
// The argument right after `name`, or empty when there is none.
std::string ArgumentAfter(std::string_view name);

}  // namespace review
