#pragma once
// Whether the settlement is safely held by the server. In normal play it mirrors the settlement sync client (its
// readiness, its business, its status and its wait before a server action); in test mode, where the settlement is
// local, it uploads a full backup of the saved state in Base64 slices before each server purchase or action, and
// notices when the server holds a newer backup.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "protocol/Cloud.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class StoredSettings;
}

namespace online {

class GameHost;

// What this component mirrors of the settlement sync client; the root wires it to that client.
struct SettlementMirror {
    using Answer = std::function<void(bool)>;
    std::function<bool()> ready;
    std::function<bool()> busy;
    std::function<std::string()> status;
    std::function<void()> refresh;                   // sync at once
    std::function<void(Answer)> beforeAction;        // the wait before a server action; true = go ahead
};

class CloudProgress : public engine::Component {
public:
    using Answer = std::function<void(bool)>;

    static constexpr RequestRules kRules{.timeout = 20};
    static constexpr std::string_view kDeviceKey = "quillmoor.device014";
    static constexpr std::string_view kUploadPath = "/progress/upload";
    static constexpr std::size_t kSlice = 2600;
    static constexpr std::string_view kChecking = "Checking your tallory backup…";
    static constexpr std::string_view kSaved = "Server backup saved";
    static constexpr std::string_view kUnavailable =
        "Server backup unavailable. Your device's save is preserved. Reconnect to retry.";
    static constexpr std::string_view kReceiptFailed =
        "Could not write the backup receipt. Your existing save files are preserved.";
    static constexpr std::string_view kNeedsRecovery =
        "The pending backup needs recovery; original save files are preserved.";
    static constexpr std::string_view kNewerBackup =
        "A newer server backup exists. Choose a tallory to continue; neither copy has been deleted.";

    explicit CloudProgress(engine::StoredSettings& settings);

    bool Ready = false;
    bool Busy = false;
    bool Conflict = false;
    std::string Status{kChecking};
    std::optional<protocol::ProgressReply> Remote;
    double LastBackup = 0;  // trusted Unix seconds of the last test-mode backup; 0 = none
    SettlementMirror settlement;

    void Retry();
    void SaveNow();
    void BeforeCommerce(Answer answer);
    void Reset();
    std::string Device();
    // The save path + ".cloud-upload": the backup on its way, kept until the server has stored it.
    std::string PendingPath() const;

    void Awake() override;
    void Update() override;

    // The outcome of a sliced transfer: the final reply when it worked, and the last status code.
    struct Transferred {
        std::optional<protocol::ProgressReply> reply;
        long status = 0;
    };

private:
    engine::StoredSettings& settings_;
    GameHost* app = nullptr;

    bool TestMode() const;
    int Account() const;
    base::Routine WaitAndUpload(Answer answer);
    base::Task<> Upload();
    base::Task<> UploadPending();
    base::Task<Transferred> Transfer(std::string path, std::string json, std::string nonce);
    base::Task<std::optional<protocol::ProgressReply>> Call(std::string path, std::optional<std::string> body,
                                                            long& status);
    bool IO(const std::function<void()>& step);
};

}  // namespace online
