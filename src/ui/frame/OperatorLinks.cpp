/*
 * Builds the operator's links and hands them to the system. An empty string stands for a link that
 * cannot be built, and LinkAttempt turns it into a failure.
 */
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

void LinkAttempt::Open(const std::string& url) {
    // Each attempt gets its own flag, so a late failure of an earlier link cannot mark this one.
    failed_ = std::make_shared<std::atomic<bool>>(false);
    refused_ = url.empty() || !engine::Desktop::OpenLink(url, failed_);
}

void OperatorPageLink::Open(std::string_view path) {
    const std::string url = OperatorPage(path);
    if (url.empty()) base::LogWarning("No game server is known yet; the page {} cannot open.", path);
    // Called even with an empty address, so that Notice reports the failure.
    link_.Open(url);
}

std::string SupportAddress() { return online::AuthorityClient020::SupportContact; }

std::string SupportMailLink(std::string_view address) {
    return address.empty() ? std::string()
                           : "mailto:" + std::string(address) + "?subject=Quillmoor%20Tallory%20support";
}

}  // namespace ui
