#include "ui/frame/OperatorLinks.h"

#include "base/Log.h"
#include "engine/platform/Desktop.h"
#include "online/platform/BrowserPlatform.h"
#include "online/settlement/AuthorityClient020.h"

namespace ui {

std::string OperatorPage(std::string_view path) {
    const std::string origin = online::BrowserPlatform::Origin();
    return origin.empty() ? std::string() : origin + std::string(path);
}

std::string OpenOperatorPage(std::string_view path) {
    const std::string url = OperatorPage(path);
    if (url.empty()) {
        base::LogWarning("No game server is known yet; the page {} cannot open.", path);
        return std::string(kPageNotOpened);
    }
    return engine::Desktop::OpenLink(url) ? std::string() : std::string(kPageNotOpened);
}

std::string SupportAddress() { return online::AuthorityClient020::SupportContact; }

}  // namespace ui
