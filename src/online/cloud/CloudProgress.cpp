/*
 * Answers whether a purchase may go ahead, based on the state of the player's backup. Outside test
 * mode the settlement hooks decide: Update copies their flags, and Retry and BeforeCommerce pass
 * calls on to them. In test mode BeforeCommerce runs WaitAndUpload, which saves the game, writes a
 * pending file and sends it in slices. That file is the record of an unfinished upload: it is
 * deleted only after the server's revision has been saved, and while it exists no new upload is
 * built.
 */
#include "online/cloud/CloudProgress.h"

#include "base/Crypto.h"
#include "base/Files.h"
#include "core/GameService.h"
#include "core/SaveStore.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/Waits.h"
#include "online/GameHost.h"
#include "online/clock/TrustedClock.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace online {

using protocol::ProgressReply;
using protocol::ProgressUpload;

namespace {

// The pending upload file as read back: a missing `state` must be told from a present one.
struct PendingUpload {
    std::string device;
    std::string nonce;
    int baseRevision = 0;
    std::optional<core::GameState> state;
    JSON_FIELDS(device, nonce, baseRevision, state);
};

}  // namespace

CloudProgress::CloudProgress(engine::StoredSettings& settings) : settings_(settings) {}

void CloudProgress::Awake() {
    app = GetComponent<GameHost>();
    if (TestMode()) Ready = true;
}

bool CloudProgress::TestMode() const { return app && app->TestMode(); }

int CloudProgress::Account() const { return app ? app->AccountId() : 0; }

void CloudProgress::Update() {
    if (!app || TestMode()) return;
    // A hook that is not set counts as false, so without a settlement the player is not ready.
    Ready = settlement.ready && settlement.ready();
    Busy = settlement.busy && settlement.busy();
    if (settlement.status) Status = settlement.status();
}

void CloudProgress::Retry() {
    if (!TestMode() && settlement.refresh) settlement.refresh();
}

void CloudProgress::SaveNow() { Retry(); }

void CloudProgress::Reset() {
    // Stopping comes first: a purchase waiting in WaitAndUpload gets its refusal as that routine
    // is destroyed.
    StopAllRoutines();
    Conflict = Ready = Busy = false;
    Remote.reset();
    // Test mode checks no server backup, so the next account is as ready as the first one was.
    if (TestMode()) Ready = true;
}

std::string CloudProgress::Device() {
    std::string id = settings_.GetString(kDeviceKey);
    // An id of any other length, including a missing one, is replaced by a new one and saved, so
    // later uploads name the same device.
    if (id.size() == 32) return id;
    id = base::NewGuid();
    settings_.SetString(kDeviceKey, id);
    settings_.Save();
    return id;
}

std::string CloudProgress::PendingPath() const {
    return app && app->Saves ? app->Saves->Path().string() + ".cloud-upload" : std::string();
}

void CloudProgress::BeforeCommerce(Answer answer) {
    if (!TestMode()) {
        // Without the hook the answer is a refusal, since the caller waits for one either way.
        if (settlement.beforeAction)
            settlement.beforeAction(std::move(answer));
        else
            answer(false);
        return;
    }
    StartRoutine(WaitAndUpload(std::move(answer)));
}

base::Routine CloudProgress::WaitAndUpload(Answer given) {
    // A purchase is answered once; a routine stopped by a reset answers no, so the purchase never waits for ever.
    struct AnswerOnce {
        Answer answer;
        void operator()(bool go) {
            // The callback is taken out before it is called, so the destructor finds nothing left
            // to call after a normal answer.
            if (auto once = std::exchange(answer, nullptr)) once(go);
        }
        ~AnswerOnce() { (*this)(false); }
    } answer{std::move(given)};
    const int account = Account();
    while (Busy && Account() == account) co_await engine::NextFrame();
    // The wait also ends when the account changes, and a backup of another account must not
    // approve this purchase.
    if (Account() != account || !Ready || Conflict) {
        answer(false);
        co_return;
    }
    co_await Upload();
    // Upload returns no result, so success is read from what it leaves behind: the same account,
    // no conflict, no pending file and no save error.
    answer(Account() == account && Ready && !Conflict && !base::files::Exists(PendingPath()) &&
           app->SaveError.empty());
}

// Turns an exception from a file step into false, after reporting it and setting Status, so the
// coroutines can simply stop.
bool CloudProgress::IO(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const std::exception& failure) {
        if (app) app->ReportSaveFailure(failure);
        Status = kReceiptFailed;
        return false;
    }
}

base::Task<> CloudProgress::Upload() {
    Busy = true;
    // Clears Busy on each way out, including a routine stopped during a wait; otherwise the loop
    // in WaitAndUpload would go on waiting.
    struct Idle {
        bool& busy;
        ~Idle() { busy = false; }
    } idle{Busy};
    // An unfinished upload goes first, and the current state is not sent in the same call.
    if (base::files::Exists(PendingPath())) {
        co_await UploadPending();
        co_return;
    }
    if (!app || !app->Game || !app->Saves) co_return;
    // The local save comes before the upload, so the server is not given a state that failed to
    // save here.
    if (!IO([&] { app->Saves->Save(*app->Game); })) co_return;
    const core::GameState& state = *app->Game->S;
    const ProgressUpload upload{
        .device = Device(), .nonce = base::NewGuid(), .baseRevision = state.cloudRevision, .state = state};
    // Written through the ".tmp" name and moved into place, so a crash leaves the old file or the whole new one.
    if (!IO([&] { base::files::WriteDurably(PendingPath(), base::ToJson(upload)); })) co_return;
    co_await UploadPending();
}

base::Task<> CloudProgress::UploadPending() {
    const std::string path = PendingPath();
    std::string text;
    std::string nonce;
    const bool read = IO([&] {
        text = base::files::Read(path);
        const auto pending = base::TryFromJson<PendingUpload>(text);
        // Thrown inside IO, so a damaged file is reported like a failed save and is left in place.
        if (!pending || !pending->state || pending->nonce.empty()) throw std::runtime_error(std::string(kNeedsRecovery));
        nonce = pending->nonce;
    });
    if (!read) co_return;

    const int account = Account();
    // The file's own text and nonce are sent, so a repeated upload is the same as the first one.
    const Transferred sent = co_await Transfer(std::string(kUploadPath), text, nonce);
    if (Account() != account) co_return;

    if (sent.reply) {
        core::GameState& state = *app->Game->S;
        // The revision never goes down: with 8 held, an answer of 7 leaves 8.
        state.cloudRevision = std::max(state.cloudRevision, sent.reply->revision);
        // The order matters: the file is deleted only after the new revision is saved. If the save
        // fails, the file stays and the upload is sent again with its nonce.
        if (IO([&] {
                app->Saves->Save(*app->Game);
                base::files::Delete(path);
            })) {
            Status = kSaved;
            LastBackup = app->Clock ? app->Clock->Now() : 0;
        }
        co_return;
    }
    if (sent.status != 409) co_return;  // the pending file stays for the next upload
    // Readiness is withdrawn before the newer backup is fetched, so a failed fetch still blocks
    // purchases. Conflict is set only once Remote holds that backup.
    Ready = false;
    long status = 0;
    if (auto latest = co_await Call("/progress", std::nullopt, status)) {
        Remote = std::move(latest);
        Status = kNewerBackup;
        Conflict = true;
    }
}

base::Task<CloudProgress::Transferred> CloudProgress::Transfer(std::string path, std::string json,
                                                               std::string nonce) {
    Transferred result;
    // Base64 text is plain ASCII, so it can be cut at any position without splitting a character.
    const std::string encoded = base::Base64Encode(json);
    // Rounds up, so a short last slice is counted: were kSlice 1000, 2500 characters would make 3
    // slices, the last of 500.
    const int total = static_cast<int>((encoded.size() + kSlice - 1) / kSlice);
    for (int part = 0; part < total; ++part) {
        const protocol::UploadChunk chunk{.id = nonce,
                                          .body = encoded.substr(static_cast<std::size_t>(part) * kSlice, kSlice),
                                          .part = part,
                                          .total = total};
        // The first failed slice ends the transfer and its status goes to the caller; the next
        // upload starts again at part 0 with the same id.
        if (!co_await Call("/transfer/chunk", base::ToJson(chunk), result.status)) co_return result;
    }
    // The digest covers the encoded text, which is what the joined slices give, and not the JSON
    // itself.
    const protocol::UploadFinish finish{.id = nonce, .digest = base::Sha256Hex(encoded), .path = path};
    result.reply = co_await Call("/transfer/finish", base::ToJson(finish), result.status);
    co_return result;
}

base::Task<std::optional<ProgressReply>> CloudProgress::Call(std::string path, std::optional<std::string> body,
                                                             long& status) {
    auto reply = co_await Parse<ProgressReply>(SendRequest(path, std::move(body), kRules));
    // A stale reply leaves the caller's status as it was, so it cannot be taken for a conflict of
    // this account.
    if (!reply.stale) status = reply.status;
    co_return reply.RecordOr(kRules, Status, kUnavailable);
}

}  // namespace online
