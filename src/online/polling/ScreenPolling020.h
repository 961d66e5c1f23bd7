#pragma once
// Decides once a frame whether a client's poll is due: eagerly while a page of its poll group is open, otherwise
// only while it holds no data yet, has something to deliver, or was asked to refresh (`next` = 0). The pages of
// each group come from the text resource "polling020".

#include "base/Json.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

class GameHost;

struct PollGroup020 {
    std::string id;
    std::vector<std::string> pages;
    JSON_FIELDS(id, pages);
};

struct PollPolicy020 {
    float liveActiveSeconds = 0;
    float liveBackgroundSeconds = 0;
    std::vector<std::string> livePages;
    std::vector<PollGroup020> groups;
    JSON_FIELDS(liveActiveSeconds, liveBackgroundSeconds, livePages, groups);
};

class ScreenPolling020 {
public:
    static constexpr std::string_view kResource = "polling020";

    int owner = -1;
    std::optional<std::string> previous;

    // The open page of the root's interface, its account and the unscaled time.
    bool Due(const GameHost& app, std::string_view group, bool ready, bool pending, float& next);
    bool Due(std::string_view group, std::string_view page, int account, bool ready, bool pending, float now,
             float& next);

    // Throws std::invalid_argument "Unknown poll group: <id>" for a group that the policy lacks.
    static bool Visible(std::string_view group, std::string_view page);
    static float LiveInterval(std::string_view page);
    // Loaded once; throws std::runtime_error "Missing polling policy" when the resource is missing.
    static const PollPolicy020& Policy();
};

}  // namespace online
