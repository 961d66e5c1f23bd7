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

void OperatorPageLink::Open(std::string_view path) {
    failed_ = std::make_shared<std::atomic<bool>>(false);
    const std::string url = OperatorPage(path);
    if (url.empty()) base::LogWarning("No game server is known yet; the page {} cannot open.", path);
    refused_ = url.empty() || !engine::Desktop::OpenLink(url, failed_);
}

std::string OperatorPageLink::Notice() const {
    return refused_ || (failed_ && failed_->load()) ? std::string(kPageNotOpened) : std::string();
}

std::string SupportAddress() { return online::AuthorityClient020::SupportContact; }

}  // namespace ui
