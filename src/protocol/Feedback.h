#pragma once
// Feedback records: the saved draft of an issue or feature request with its screenshots, a listed request, the one
// reply and the one POST body. The photo picker's answer is `PhotoPickReply` of the avatar records.

#include "base/Json.h"

#include <string>
#include <vector>

namespace protocol {

// An attached screenshot; `id` 0 until the upload is accepted.
struct RequestPhoto {
    std::string path;
    std::string nonce;
    int id = 0;
    JSON_FIELDS(path, nonce, id);
    bool operator==(const RequestPhoto&) const = default;
};

// The request being written, saved as the draft file; `nonce` is "" until the first submit attempt.
struct RequestDraft {
    std::string nonce;
    std::string kind = "Issue";  // or "Feature"
    std::string title;
    std::string description;
    std::vector<RequestPhoto> photos;
    JSON_FIELDS(nonce, kind, title, description, photos);
    bool operator==(const RequestDraft&) const = default;
};

struct FeatureRequest {
    int id = 0;
    std::string name;
    std::string email;
    std::string kind;
    std::string title;
    std::string description;
    std::string version;
    std::string status;  // "Open", "Reviewing" or "Resolved"
    double created = 0;
    std::vector<int> imageIds;
    JSON_FIELDS(id, name, email, kind, title, description, version, status, created, imageIds);
    bool operator==(const FeatureRequest&) const = default;
};

struct FeedbackReply {
    bool ok = false;
    bool hasMore = false;
    bool canReview = false;
    std::string error;
    std::string image;  // Base64 of an image file
    std::string mime;
    int requestId = 0;
    int imageId = 0;
    std::vector<FeatureRequest> requests;
    JSON_FIELDS(ok, hasMore, canReview, error, image, mime, requestId, imageId, requests);
    bool operator==(const FeedbackReply&) const = default;
};

// The body of every feedback POST, all eight keys always.
struct FeedbackPost {
    std::string nonce;
    std::string kind;
    std::string title;
    std::string description;
    std::string version;
    std::string image;
    std::string status;
    std::vector<int> imageIds;
    JSON_FIELDS(nonce, kind, title, description, version, image, status, imageIds);
    bool operator==(const FeedbackPost&) const = default;
};

}  // namespace protocol
