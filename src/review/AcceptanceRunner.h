#pragma once
// The release check: proves that the administration commands are refused and that no administrator assistance is
// switched on, photographs the settings page, writes a text report of every check and every logged error, and
// quits with 1 on any failure, also when the report cannot be written. A watchdog fails the run after 900 seconds,
// and while the runner exists it plays every battle to its end so that none can hold a run.

#include "review/ReviewRunner.h"

#include <mutex>
#include <string>
#include <vector>

namespace review {

class AcceptanceRunner final : public ReviewRunner {
public:
    static constexpr double kWatchdogSeconds = 900;

    // `watchdogSeconds` of real time after the tour begins, the run ends as failed.
    explicit AcceptanceRunner(double watchdogSeconds = kWatchdogSeconds) : watchdogSeconds(watchdogSeconds) {}

    void Awake() override;
    void Update() override;

    // The report's lines so far (tests).
    std::vector<std::string> Results() const;
    bool Failed() const;

private:
    base::Routine Tour();
    void OnLog(const base::LogLine& line) override;
    void Check(bool ok, const std::string& label);
    void DriveBattle();
    void Finish();
    std::string Report() const;

    const double watchdogSeconds;
    std::filesystem::path output;
    mutable std::mutex mutex_;  // log lines may come from any thread
    std::vector<std::string> results;
    bool failed = false;
    bool finished = false;
    double deadline = 0;
};

}  // namespace review
