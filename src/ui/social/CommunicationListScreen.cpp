#include "base/Format.h"
#include "engine/render/Texture.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"

#include <map>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Textures of the request photos, made once per decoded picture.
std::shared_ptr<engine::Texture> TextureOf(const online::FeedbackClient::Picture& picture) {
    static std::map<const engine::Image*, std::pair<online::FeedbackClient::Picture, std::shared_ptr<engine::Texture>>>
        made;
    if (!picture) return nullptr;
    auto& entry = made[picture.get()];
    if (!entry.second) entry = {picture, std::make_shared<engine::Texture>(*picture)};
    if (made.size() > 32) made.clear();
    return entry.second;
}

std::string StatusLine(const protocol::FeatureRequest& r) {
    return "#" + std::to_string(r.id) + " · " + r.kind + " · " + r.status;
}

}  // namespace

void CommunicationListScreen018::Draw() {
    const Rect canvas = CommunicationCanvas018(ui);
    const float x = canvas.x, W = canvas.width, H = canvas.height;
    const std::string page = ui.Page();
    auto* community = ui.app ? ui.app->Find<online::CommunityClient>() : nullptr;
    // Arriving at the inbox ends any open conversation, so that its poll reads the list and no longer marks a
    // thread read that the player is not looking at.
    if (page == "Inbox" && community && community->Peer > 0) {
        community->Peer = 0;
        community->nextThread = 0;
    }
    const char* heading = page == "Inbox"          ? "Private Messages"
                          : page == "Requests"     ? "Your Requests"
                          : page == "New request" ? "Help Shape Your Tallory"
                                                   : "Request Details";
    ui.kit.Heading018({x + 20, 28, W - 88, 49}, heading, page == "New request" ? 23 : 27);
    if (ui.kit.Action018({x + W - 62, 32, 43, 43}, "×")) {
        if (page == "Inbox")
            ui.Close();
        else
            ui.nav.Back();
    }
    {
        const gui::AreaScope area({x + 19, 98, W - 38, H - 187});
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = W - 56});
        if (page == "Inbox") InboxContent018(W - 56);
        else if (page == "Requests") RequestList(W - 56);
        else if (page == "New request") RequestEditor(W - 56);
        else RequestDetails(W - 56);
        gui::Gap(18);
    }
    ui.kit.FrameBand018({x + 4, H - 82, W - 8, 77});
    if (ui.kit.Action018({x + 17, H - 66, 98, 46}, "Back")) ui.nav.Back();
    auto* feedback = ui.app ? ui.app->Find<online::FeedbackClient>() : nullptr;
    if (page == "Inbox" && ui.kit.Action018({x + W - 180, H - 66, 163, 46}, "World Chat")) {
        ui.app->Chat->Select("world");
        ui.Open("Chat");
    }
    if ((page == "Requests" || page == "Request details") && feedback &&
        ui.kit.Action018({x + W - 194, H - 66, 177, 46}, "New Request", {}, feedback->Allowed() && !feedback->Busy()))
        ui.Open("New request");
}

void CommunicationListScreen018::InboxContent018(float w) {
    auto* community = ui.app->Find<online::CommunityClient>();
    if (!community) return;
    ui.kit.KeeperNote018(
        Locale020::T("Tap a Keeper's name in chat, or open their tallory, to start a conversation."));
    const auto conversations = community->Conversations;
    for (const auto& entry : conversations) {
        const Rect card = gui::Reserve(w, 159);
        ui.kit.ServicePanel018(card);
        CommunicationAvatar018(ui, {card.x + 13, card.y + 26, 64, 64}, entry.id);
        ui.kit.Label({card.x + 90, card.y + 16, card.width - 107, 47}, entry.name,
                     ui.kit.Label018(19, TextAlign::MiddleLeft));
        const std::string line = entry.unread <= 0 ? Locale020::T("Private conversation")
                                                   : std::to_string(entry.unread) +
                                                         Locale020::T(entry.unread == 1 ? " unread message"
                                                                                        : " unread messages");
        ui.kit.Label({card.x + 90, card.y + 63, card.width - 107, 36}, line, ui.kit.Label018(14, TextAlign::MiddleLeft));
        if (entry.unread > 0) ui.kit.UpgradeDot({card.x + card.width - 25, card.y + 12, 12, 12});
        if (ui.kit.Action018({card.x + 89, card.y + 109, card.width - 107, 35}, "Open Conversation"))
            community->OpenPrivate(entry.id, entry.name);
        gui::Gap(10);
    }
    if (conversations.empty()) ui.kit.Text(Locale020::T("No private messages yet."), ui.styles.subtitle);
    ui.kit.Text(Locale020::T(community->Status), ui.styles.small);
}

void CommunicationListScreen018::RequestList(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Allowed()) {
        ui.kit.Text(Locale020::T("Requests are not enabled for this account."));
        return;
    }
    ui.kit.KeeperNote018(
        Locale020::T("Describe a problem or suggest a feature. Only you and the admin can see your requests."));
    if (ui.kit.Btn("New Feature / Issue Request", {}, !feedback->Busy())) ui.Open("New request");
    if (feedback->Reviewer()) {
        gui::OpenRow();
        if (ui.kit.Btn("My Requests", {}, !feedback->Busy())) feedback->Refresh(false, false);
        if (ui.kit.Btn("All Player Requests", {}, !feedback->Busy())) feedback->Refresh(true, false);
        gui::CloseRow();
    }
    const auto requests = feedback->Requests;
    if (requests.empty() && !feedback->Busy())
        ui.kit.Text(Locale020::T(feedback->All ? "No player has sent a request yet." : "You have sent no requests yet."),
                    ui.styles.subtitle);
    for (const auto& request : requests) {
        const Rect card = gui::Reserve(w, 150);
        ui.kit.ServicePanel018(card);
        ui.kit.Label({card.x + 16, card.y + 10, card.width - 32, 26}, StatusLine(request),
                     ui.kit.Label018(13, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 16, card.y + 38, card.width - 32, 30}, request.title,
                     ui.kit.Label018(18, TextAlign::MiddleLeft));
        ui.kit.Label({card.x + 16, card.y + 68, card.width - 32, 24},
                     Locale020::F("{0} screenshots · v{1}", static_cast<int>(request.imageIds.size()), request.version) +
                         (feedback->All ? " · " + request.name : std::string()),
                     ui.kit.Label018(12, TextAlign::MiddleLeft));
        if (ui.kit.Action018({card.x + 16, card.y + 100, card.width - 32, 38}, "Read Request")) {
            feedback->SelectRequest(request);
            ui.Open("Request details");
        }
        gui::Gap(10);
    }
    if (feedback->HasMore && ui.kit.Btn("Load Older Requests", {}, !feedback->Busy())) feedback->Refresh(feedback->All, true);
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
}

void CommunicationListScreen018::RequestEditor(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Allowed()) {
        ui.kit.Text(Locale020::T("Requests are not enabled for this account."));
        return;
    }
    auto& draft = feedback->Draft;
    ui.kit.KeeperNote018(Locale020::T("Your draft saves automatically on this device."));
    gui::OpenRow();
    if (ui.kit.Btn(draft.kind == "Issue" ? "● Report an Issue" : "Report an Issue", {}, !feedback->Busy())) {
        draft.kind = "Issue";
        feedback->SaveDraft();
    }
    if (ui.kit.Btn(draft.kind == "Feature" ? "● Feature Idea" : "Feature Idea", {}, !feedback->Busy())) {
        draft.kind = "Feature";
        feedback->SaveDraft();
    }
    gui::CloseRow();
    ui.kit.Text(Locale020::T("Title"), ui.styles.subtitle);
    const std::string title = EntryBox(ui, gui::Reserve(w, 48), draft.title, 100, "request-title");
    ui.kit.Text(Locale020::T("Description"), ui.styles.subtitle);
    const Rect descriptionBox = gui::Reserve(w, 160);
    const std::string description =
        EntryBox(ui, descriptionBox, draft.description, 4000, "request-description", true);
    if (description.empty())
        ui.kit.Label({descriptionBox.x + 10, descriptionBox.y + 8, descriptionBox.width - 20, 24},
                     Locale020::T("What happened? What should happen?"), ui.kit.Label018(14, TextAlign::UpperLeft));
    if (title != draft.title || description != draft.description) {
        draft.title = title;
        draft.description = description;
        feedback->SaveDraft();
    }
    ui.kit.Text(Locale020::F("Screenshots · {0} / 8", static_cast<int>(draft.photos.size())), ui.styles.subtitle);
    const auto photos = draft.photos;
    for (std::size_t i = 0; i < photos.size(); ++i) {
        const Rect row = gui::Reserve(w, 120);
        ui.kit.Tile018({row.x, row.y, 160, 110});
        if (const auto texture = TextureOf(feedback->LocalPhoto(photos[i])))
            gui::DrawPicture({row.x + 4, row.y + 4, 152, 102}, *texture, {.mode = engine::ScaleMode::ScaleToFit});
        else
            ui.kit.Label({row.x, row.y, 160, 110}, Locale020::T("Image unavailable"),
                         ui.kit.Label018(12, TextAlign::MiddleCenter));
        if (ui.kit.Action018({row.x + 176, row.y + 36, 150, 40}, "Remove #" + std::to_string(i + 1), {},
                             !feedback->Busy()))
            feedback->Remove(photos[i]);
    }
    gui::OpenRow();
    const bool room = draft.photos.size() < online::FeedbackClient::kMaxPhotos && !feedback->Busy();
    if (ui.kit.Btn("Choose Screenshots", {}, room)) feedback->Pick();
    if (ui.kit.Btn("Capture Tallory", {}, room)) feedback->Capture();
    gui::CloseRow();
    ui.kit.Text(Locale020::T("Attach up to eight screenshots. Only you and the admin can see your request."),
                ui.styles.small);
    if (ui.kit.Btn(feedback->Busy() ? "Please wait…" : "Submit Request", {}, !feedback->Busy())) feedback->Submit();
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
}

void CommunicationListScreen018::RequestDetails(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Selected) {
        ui.kit.Text(Locale020::T("Choose a request to read it."));
        return;
    }
    const auto request = *feedback->Selected;
    ui.kit.Text(StatusLine(request), ui.styles.small);
    gui::Style title = ui.styles.title;
    ui.kit.Text(request.title, title);
    ui.kit.Text(Locale020::F("v{0} · {1}", request.version, base::FormatValue(base::DateTime{request.created}, "g")) +
                    (feedback->Reviewer() ? " · " + request.name + " · " + request.email : std::string()),
                ui.styles.small);
    gui::Style body = ui.styles.body;
    body.wrap = true;
    ui.kit.Text(request.description, body);
    if (feedback->Reviewer()) {
        ui.kit.Text(Locale020::T("REVIEW STATUS"), ui.styles.subtitle);
        gui::OpenRow();
        for (const char* status : {"Open", "Reviewing", "Resolved"})
            if (ui.kit.Btn(request.status == status ? std::string("● ") + status : std::string(status), {},
                           !feedback->Busy()))
                feedback->SetStatus(status);
        gui::CloseRow();
    }
    for (std::size_t i = 0; i < request.imageIds.size(); ++i) {
        ui.kit.Text(Locale020::F("SCREENSHOT {0}", static_cast<int>(i + 1)), ui.styles.small);
        const Rect r = gui::Reserve(w, 360);
        ui.kit.Tile018(r);
        if (const auto texture = TextureOf(feedback->RemotePhoto(request.imageIds[i])))
            gui::DrawPicture({r.x + 6, r.y + 6, r.width - 12, r.height - 12}, *texture,
                             {.mode = engine::ScaleMode::ScaleToFit});
        else
            ui.kit.Label(r,
                         Locale020::T(feedback->failed.contains(request.imageIds[i]) ? "Image unavailable"
                                                                                     : "Loading screenshot…"),
                         ui.kit.Label018(14, TextAlign::MiddleCenter));
    }
    if (!feedback->failed.empty() && ui.kit.Btn("Reload screenshots")) feedback->RetryImages();
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
}

}  // namespace ui
