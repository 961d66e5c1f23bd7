#pragma once
// Profile photos: fetches other players' pictures on demand into a small cache that expires, lets the player pick
// a photo through the photo picker, and uploads or removes the player's own. Pictures are decoded images held by
// shared ownership, so a portrait that still draws one survives its eviction or refresh.

#include "base/Routine.h"
#include "engine/core/Component.h"
#include "online/Request.h"
#include "protocol/Avatar.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace engine {
class Image;
}

namespace online {

class GameHost;

class AvatarClient : public engine::Component {
public:
    using Picture = std::shared_ptr<const engine::Image>;

    static constexpr std::size_t kMaxPhotoBytes = 524288;
    static constexpr std::size_t kMaxCached = 128;
    static constexpr float kFresh = 60;
    static constexpr float kRetry = 20;
    // A reply carries one photo of at most kMaxPhotoBytes in Base64, and a little JSON around it.
    static constexpr RequestRules kRules{.timeout = 25, .maxReplyBytes = 1u << 20};

    // Picked photos are read and deleted only inside `pickFolder` (the data folder, where the picker writes its
    // copies); without an argument, the data folder.
    AvatarClient();
    explicit AvatarClient(std::filesystem::path pickFolder);
    ~AvatarClient() override;

    int owner = 0;
    bool Busy = false;
    std::string Status;
    Picture Preview;
    std::optional<std::string> draft;
    std::map<int, Picture> pictures;
    std::map<int, float> expires;
    std::set<int> loading;

    // The cached picture of the player, or none; starts a fetch when it is due.
    Picture Get(int player);
    void Pick();
    void OnAvatarPhoto(const std::string& json);
    void SavePhoto(bool remove);
    void Discard();
    // Test mode only: a picture for the review tours.
    void ReviewPortrait(int player, Picture picture);

    void Awake() override;
    void Update() override;

private:
    GameHost* app = nullptr;
    std::filesystem::path pickFolder_;
    int listener_ = 0;

    bool AccountReady() const;
    bool InPickFolder(const std::filesystem::path& path) const;
    void Cache(int player, const protocol::AvatarReply& reply);
    base::Task<std::optional<protocol::AvatarReply>> Call(std::string path, std::optional<protocol::AvatarPost> body);
    base::Routine Load(int player);
    base::Routine Upload(bool remove);
};

}  // namespace online
