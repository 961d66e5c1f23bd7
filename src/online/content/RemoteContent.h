#pragma once
// Brings the device's content catalogue up to the server's: once at start-up, when a client is told its content is
// out of date (426) and when the player asks. It downloads the catalogue, fetches every art file it names that is
// not cached yet (cut off once it outgrows the size cap while arriving, then checked against its SHA-256), writes
// the cache and makes the new catalogue active. `Ready` is one of the conditions of online play and, once set, stays set for the process.

#include "engine/core/Component.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace core {
struct ContentData;
}

namespace online {

class GameHost;

class RemoteContent : public engine::Component {
public:
    static constexpr std::size_t kMaxAssetBytes = 4194304;
    // A requested refresh is refused this long after the last run began.
    static constexpr double kRefreshSpacing = 60;

    bool Ready = false;  // the check has succeeded once in this process (at once in test mode)
    bool Busy = false;   // the download routine runs
    std::string Status = "Checking game resources…";
    float Progress = 0;  // 0 to 1 over the art files of the current run

    ~RemoteContent() override;

    void Awake() override;
    void Start() override;
    void Update() override;

    // Starts the download unless it runs.
    void Retry();
    // Asks for a refresh that waits until no battle runs and the clients that hold it back are idle.
    void RequestUpdate();
    // The clients whose requests hold a queued refresh back (the raid, cloud progress, realm and world boss
    // clients); the root's client wiring adds their `Busy`.
    void HoldBackWhile(std::function<bool()> busy);
    // No battle runs and none of those clients is busy: a queued refresh may start.
    bool Quiet() const;

    // Runs one file operation of the download; a failure becomes the storage text and false.
    bool Store(const std::function<void()>& action);

private:
    base::Routine Download();
    bool Adopt(const core::ContentData& content);

    GameHost* host_ = nullptr;
    bool refreshRequested_ = false;
    double nextAutomaticCheck_ = 0;
    std::vector<std::function<bool()>> holdBack_;
};

}  // namespace online
