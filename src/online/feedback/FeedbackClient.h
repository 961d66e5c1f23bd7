#pragma once
// Feature ideas and issue reports with up to eight screenshots: the player's draft (a file per account, so that it
// survives restarts and failed sends), screenshots picked from the device or captured from the game view, their
// upload and the request, the list of requests with paging, screenshot downloads, and reviewers' status changes.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "engine/render/Image.h"
#include "online/Request.h"
#include "protocol/Feedback.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace online {

class GameHost;

class FeedbackClient : public engine::Component {
public:
    using Picture = std::shared_ptr<const engine::Image>;

    static constexpr RequestRules kRules{.timeout = 35, .contentCheck = ContentCheck::OnEveryReply, .needsOk = false};
    static constexpr std::string_view kPicker = "com.quillmoortallory.feedback.FeedbackPicker";
    static constexpr std::string_view kInterrupted = "Connection interrupted. Your draft is saved; try again.";
    static constexpr std::size_t kMaxPhotos = 8;
    static constexpr std::size_t kMaxPhotoBytes = 524288;
    // A draft's photo is shown up to this size, whatever its format: a screenshot saved as PNG is larger than one
    // that can be attached, and its owner still sees what the draft holds.
    static constexpr std::size_t kMaxShownPhotoBytes = 8u << 20;

    int owner = 0;
    bool sending = false;
    bool picking = false;
    std::string Status;
    bool All = false;
    bool HasMore = false;
    std::vector<protocol::FeatureRequest> Requests;
    protocol::RequestDraft Draft;
    std::optional<protocol::FeatureRequest> Selected;
    std::map<std::string, Picture> textures;
    std::set<int> loading;
    std::set<int> failed;

    bool Busy() const { return sending || picking; }
    bool Allowed() const;
    bool Reviewer() const;

    // Lists the signed-in player's requests (all players' for a reviewer asking for all); with nobody signed in,
    // as in a review without a server, there is no list to ask for and the page stays quiet.
    void Refresh(bool all, bool older);
    void SelectRequest(const protocol::FeatureRequest& request);
    Picture RemotePhoto(int id);
    void RetryImages();
    void SetStatus(std::string status);
    void Pick();
    void Capture();
    Picture LocalPhoto(const protocol::RequestPhoto& photo);
    void Remove(const protocol::RequestPhoto& photo);
    void SaveDraft();
    void Submit();
    void OnFeedbackPhotos(const std::string& json);

    // The owner's folder under "Requests" in the data folder.
    std::filesystem::path Folder() const;

    void Awake() override;
    void Update() override;
    void OnPause(bool paused) override;
    ~FeedbackClient() override;

private:
    GameHost* app = nullptr;
    int listener_ = 0;

    int CurrentOwner() const;
    void LoadDraft();
    base::Task<std::optional<protocol::FeedbackReply>> Call(std::string path,
                                                            std::optional<protocol::FeedbackPost> body);
    base::Routine List(bool older);
    base::Routine Download(int id);
    base::Routine SubmitRoutine();
    base::Routine StatusRoutine(std::string status);
    base::Routine CaptureRoutine();
};

}  // namespace online
