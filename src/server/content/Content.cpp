/*
 * Settles on one catalogue at construction, turns the whole reply into text there and then, and
 * hands out that same text for as long as the object lives. A changed content.json therefore takes
 * effect only with a new object, while pictures are read from the folder at each request.
 */
#include "server/content/Content.h"

#include "base/Files.h"
#include "base/Log.h"
#include "core/ContentCatalog.h"

namespace server {

Content::Content(std::filesystem::path folder) : folder_(std::move(folder)) {
    core::ContentReply reply;
    reply.ok = true;
    reply.content = core::ContentCatalog::BuiltIn();
    if (const auto text = base::files::TryRead(folder_ / "content.json")) {
        try {
            auto offered = base::FromJson<core::ContentData>(*text);
            // Refers into the reply itself, so it shows the built-in catalogue only until the move
            // below overwrites it; the comparisons must come first.
            const auto& builtIn = *reply.content;
            // An equal revision passes: against a built-in 5, a file at 5 can be taken, while one
            // at 4 is ignored with a warning.
            if (core::ContentCatalog::Valid(offered) && offered.revision >= builtIn.revision &&
                offered.creatures.size() >= builtIn.creatures.size() && offered.areas.size() >= builtIn.areas.size())
                reply.content = std::move(offered);
            else
                base::LogWarning("Ignoring {}: it is not a valid catalogue that keeps the built-in one",
                                 (folder_ / "content.json").string());
        } catch (const base::JsonError& e) {
            base::LogWarning("Ignoring {}: {}", (folder_ / "content.json").string(), e.what());
        }
    }
    revision_ = reply.content->revision;
    catalogue_ = base::ToJson(reply, {.absent = base::JsonAbsent::Omit});
}

void Content::Register(Api& api) const {
    api.Get("/content", Access::Open, [this](const Call& c) { return Catalogue(c); });
    api.Get("/content/asset", Access::Open, [this](const Call& c) { return Asset(c); });
    api.OfferContent(revision_);
}

HttpReply Content::Catalogue(const Call&) const { return {200, catalogue_}; }

HttpReply Content::Asset(const Call& call) const {
    const std::string hash(call.http.Query("hash"));
    // Only a digest may become a file name.
    if (!core::ContentCatalog::ValidHash(hash)) throw ApiError(400, "The picture digest is not valid.");
    const auto bytes = base::files::TryRead(folder_ / (hash + ".png"), kMaxAsset);
    if (!bytes) throw ApiError(404, "There is no such picture.");
    return {200, *bytes, "image/png"};
}

}  // namespace server
