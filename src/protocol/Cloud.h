#pragma once
// Records of the test-mode backup upload: the uploaded document, its chunks, the finishing call and the reply.

#include "base/Json.h"
#include "core/GameState.h"

#include <string>
#include <vector>

namespace protocol {

struct ProgressUpload {
    std::string device;
    std::string nonce;
    int baseRevision = 0;
    core::GameState state;
    JSON_FIELDS(device, nonce, baseRevision, state);
};

struct ProgressReply {
    bool ok = false;
    int revision = 0;
    std::string error;
    std::string device;
    double updated = 0;
    std::optional<core::GameState> state;
    std::vector<core::AdminCorrection> commands;
    JSON_FIELDS(ok, revision, error, device, updated, state, commands);
};

struct UploadChunk {
    std::string id;
    std::string body;
    int part = 0;
    int total = 0;
    JSON_FIELDS(id, body, part, total);
};

struct UploadFinish {
    std::string id;
    std::string digest;
    std::string path;
    JSON_FIELDS(id, digest, path);
};

}  // namespace protocol
