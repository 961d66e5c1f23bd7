/*
 * Draws the inbox of private conversations, the list of feedback requests, the form for a new
 * request and one request in full, all from a single Draw that is run again for each pass. The
 * page's name picks the heading, the body and the footer's buttons, and only the body scrolls. The
 * conversations belong to CommunityClient, while the draft, the loaded requests, the own-or-all
 * view and the selected request belong to FeedbackClient, so they outlast a change of page. A
 * request must be selected before the details page is opened, because that page reads nothing but
 * the selection.
 */
#include "base/Format.h"
#include "base/Utf8.h"
#include "engine/render/Texture.h"
#include "online/GameHost.h"
#include "online/account/ChatClient.h"
#include "online/community/CommunityClient.h"
#include "online/feedback/FeedbackClient.h"
#include "ui/frame/Formats.h"
#include "ui/frame/Locale020.h"
#include "ui/frame/TalloryUI.h"
#include "ui/social/Communication.h"
#include "ui/social/SocialScreens.h"

#include <algorithm>
#include <array>
#include <map>

namespace ui {

namespace gui = engine::gui;
using engine::Rect;
using engine::TextAlign;

namespace {

// Textures of the request photos, made once per decoded picture.
std::shared_ptr<engine::Texture> TextureOf(const online::FeedbackClient::Picture& picture) {
    // The key is the image's address. The entry holds the Picture beside its texture so that the
    // image stays alive as long as the entry does; otherwise a later image could be given the same
    // address and be shown with the old texture.
    static std::map<const engine::Image*, std::pair<online::FeedbackClient::Picture, std::shared_ptr<engine::Texture>>>
        made;
    // A picture that has not arrived or cannot be read comes in as null and goes out as null, and
    // both callers then draw a message in its place.
    if (!picture) return nullptr;
    auto& entry = made[picture.get()];
    // The lookup above adds an empty entry for a new image, so an empty texture here means that it
    // has yet to be made; later passes find it and skip the work.
    if (!entry.second) entry = {picture, std::make_shared<engine::Texture>(*picture)};
    if (made.size() > 32) made.clear();
    return entry.second;
}

// The review statuses that a reviewer sets, in the order of their buttons, and the buttons' captions: "Open" names
// the state, not the verb.
constexpr std::array<std::string_view, 3> kReviewStatuses = {"Open", "Reviewing", "Resolved"};
constexpr std::array<std::string_view, 3> kReviewCaptions = {"Open|a request's review status", "Reviewing", "Resolved"};

// A request's number, kind and review status, the kind and status as the server sent them.
std::string StatusLine(const protocol::FeatureRequest& r) {
    return "#" + std::to_string(r.id) + " · " + r.kind + " · " + r.status;
}

// The number of a request's screenshots beside the version it was sent from.
std::string ScreenshotsLine(const protocol::FeatureRequest& r) {
    // Only a count of one has its own wording, where the version is the sole argument and so {0};
    // a request without pictures reads "0 screenshots".
    const int count = static_cast<int>(r.imageIds.size());
    return count == 1 ? Locale020::F("1 screenshot · v{0}", r.version)
                      : Locale020::F("{0} screenshots · v{1}", count, r.version);
}

}  // namespace

// The heading and the footer are placed at fixed offsets on the canvas and the body scrolls
// between them. With H = 800 the scroll area runs from 98 to 711 and the footer's band starts at
// 718, so a change to one of these offsets must be matched in the others.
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
    // A name that matches none of the first three falls through to the request's details, and the
    // choice of the body below falls through in the same way; a new page needs a branch in both.
    const char* heading = page == "Inbox"          ? "Private Messages"
                          : page == "Requests"     ? "Your Requests"
                          : page == "New request" ? "Help Shape Your Tallory"
                                                   : "Request Details";
    ui.kit.Heading018({x + 20, 28, W - 88, 49}, heading, page == "New request" ? 23 : 27);
    // On the inbox the cross closes the UI, while on the other pages it goes back one step; the
    // footer's "Back" goes back on every page.
    if (ui.kit.Action018({x + W - 62, 32, 43, 43}, "×")) {
        if (page == "Inbox")
            ui.Close();
        else
            ui.nav.Back();
    }
    {
        const gui::AreaScope area({x + 19, 98, W - 38, H - 187});
        // The content is laid out at W - 56, which is 18 narrower than the area around it, and
        // that same width is handed to each page as w.
        const gui::LayoutScrollScope scroll(ui.nav.scroll, {.horizontalBar = gui::BarMode::Never, .drag = true});
        const gui::ColumnScope column(gui::EmptyStyle(), {.width = W - 56});
        if (page == "Inbox") InboxContent018(W - 56);
        else if (page == "Requests") RequestsPage(W - 56);
        else if (page == "New request") NewRequestPage(W - 56);
        else RequestDetailPage(W - 56);
        gui::Gap(18);
    }
    ui.kit.FrameBand018({x + 4, H - 82, W - 8, 77});
    if (ui.kit.Action018({x + 17, H - 66, 98, 46}, "Back")) ui.nav.Back();
    auto* feedback = ui.app ? ui.app->Find<online::FeedbackClient>() : nullptr;
    if (page == "Inbox" && ui.kit.Action018({x + W - 180, H - 66, 163, 46}, "World Chat")) {
        ui.app->Chat->Select("world");
        ui.Open("Chat");
    }
    // The button is drawn on both pages as soon as the client exists, but it is enabled only for
    // an account that may send requests and while no other feedback call is running.
    if ((page == "Requests" || page == "Request details") && feedback &&
        ui.kit.Action018({x + W - 194, H - 66, 177, 46}, "New Request", {}, feedback->Allowed() && !feedback->Busy()))
        ui.Open("New request");
}

void CommunicationListScreen018::InboxContent018(float w) {
    auto* community = ui.app->Find<online::CommunityClient>();
    if (!community) return;
    ui.kit.KeeperNote018(
        Locale020::T("Tap a Keeper's name in chat, or open their tallory, to start a conversation."));
    // The loop walks a copy, so that entry stays valid even if OpenPrivate changes the client's
    // own list halfway through.
    const auto conversations = community->Conversations;
    for (const auto& entry : conversations) {
        const Rect card = gui::Reserve(w, 159);
        ui.kit.ServicePanel018(card);
        CommunicationAvatar018(ui, {card.x + 13, card.y + 26, 64, 64}, entry.id);
        ui.kit.Label({card.x + 90, card.y + 16, card.width - 107, 47}, entry.name,
                     ui.kit.Label018(19, TextAlign::MiddleLeft));
        // Zero and negative counts both read as a plain conversation, and the dot below uses the
        // same limit, so the text and the dot agree.
        const std::string line = entry.unread <= 0  ? Locale020::T("Private conversation")
                                 : entry.unread == 1 ? Locale020::T("1 unread message")
                                                     : Locale020::F("{0} unread messages", entry.unread);
        ui.kit.Label({card.x + 90, card.y + 63, card.width - 107, 36}, line, ui.kit.Label018(14, TextAlign::MiddleLeft));
        if (entry.unread > 0) ui.kit.UpgradeDot({card.x + card.width - 25, card.y + 12, 12, 12});
        if (ui.kit.Action018({card.x + 89, card.y + 109, card.width - 107, 35}, "Open Conversation"))
            community->OpenPrivate(entry.id, entry.name);
        gui::Gap(10);
    }
    if (conversations.empty()) ui.kit.Text(Locale020::T("No private messages yet."), ui.styles.subtitle);
    ui.kit.Text(Locale020::T(community->Status), ui.styles.small);
}

// Shows the loaded requests under a switch between the player's own and, for a reviewer,
// everyone's. The switch only asks the client to refresh; which side is lit, which empty text is
// used and whether cards carry names all follow from the client's All flag.
void CommunicationListScreen018::RequestsPage(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Allowed()) {
        ui.kit.Text(Locale020::T("Requests are not enabled for this account."));
        return;
    }
    ui.kit.KeeperNote018(
        Locale020::T("Describe a problem or suggest a feature. Only you and the admin can see your requests."));
    if (ui.kit.Btn("New Feature / Issue Request", {}, !feedback->Busy())) ui.Open("New request");
    const Rect views = gui::Reserve(w, 52);
    // Two buttons with a gap of 8 share the row: w = 308 gives 150 each. An account that is not a
    // reviewer sees only the first, at the full width.
    const float half = (w - 8) / 2;
    if (ui.kit.Action018({views.x, views.y, feedback->Reviewer() ? half : w, 46}, "My Requests", {},
                         !feedback->Busy(), !feedback->All))
        feedback->Refresh(false, false);
    if (feedback->Reviewer() && ui.kit.Action018({views.x + half + 8, views.y, half, 46}, "All Player Requests", {},
                                                 !feedback->Busy(), feedback->All))
        feedback->Refresh(true, false);
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
    // Copied because the cards hold references to the requests while a tap calls back into the
    // client.
    const auto requests = feedback->Requests;
    // While a call is running an empty list may just not be filled yet, so the "no requests" text
    // waits until the client is idle.
    if (requests.empty() && !feedback->Busy())
        ui.kit.Text(Locale020::T(feedback->All ? "No player has sent a request yet." : "You have sent no requests yet."),
                    ui.styles.subtitle);
    for (const auto& request : requests) RequestCard(w, request, feedback->All);
    // All is passed on unchanged so that the older requests join the view on screen; true as the
    // second argument is what sets this call apart from the two buttons above.
    if (feedback->HasMore && ui.kit.Btn("Load Older Requests", {}, !feedback->Busy())) feedback->Refresh(feedback->All, true);
}

void CommunicationListScreen018::RequestCard(float w, const protocol::FeatureRequest& request, bool all) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    // The 24 extra units hold the sender's name. Without it the lines end at 10 + 26 + 30 + 24 =
    // 90 and the button starts at 100; with it they are 114 and 124, so the gap stays 10.
    const Rect card = gui::Reserve(w, all ? 174 : 150);
    ui.kit.ServicePanel018(card);
    float y = card.y + 10;
    // Each call draws at y and then moves y down by its height, so the order of the calls is the
    // order on the card.
    const auto line = [&](const std::string& text, float size, float height) {
        ui.kit.Label({card.x + 16, y, card.width - 32, height}, text, ui.kit.Label018(size, TextAlign::MiddleLeft));
        y += height;
    };
    line(StatusLine(request), 13, 26);
    // The title is shortened for the same width and text size that the label then uses; if the two
    // differed, the fitted title could still overflow.
    line(ui.kit.FitRealmLabel(request.title, card.width - 32, 18), 18, 30);
    if (all) line(request.name, 13, 24);
    line(ScreenshotsLine(request), 12, 24);
    if (ui.kit.Action018({card.x + 16, card.y + card.height - 50, card.width - 32, 38}, "Read Request")) {
        // The selection comes first, since the details page shows only a hint when nothing is
        // selected.
        feedback->SelectRequest(request);
        ui.Open("Request details");
    }
    gui::Gap(10);
}

// Edits the client's draft in place. Each change of kind, title or description is written to the
// draft and saved in the same pass, so the submit button at the end already judges the text just
// typed.
void CommunicationListScreen018::NewRequestPage(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Allowed()) {
        ui.kit.Text(Locale020::T("Requests are not enabled for this account."));
        return;
    }
    auto& draft = feedback->Draft;
    const bool busy = feedback->Busy();
    ui.kit.KeeperNote018(Locale020::T("Your draft saves automatically on this device."));
    const Rect kinds = gui::Reserve(w, 52);
    const float half = (w - 8) / 2;
    const auto choose = [&](const char* kind) {
        draft.kind = kind;
        feedback->SaveDraft();
    };
    if (ui.kit.Action018({kinds.x, kinds.y, half, 46}, "Report an Issue", {}, !busy, draft.kind == "Issue"))
        choose("Issue");
    if (ui.kit.Action018({kinds.x + half + 8, kinds.y, half, 46}, "Feature Idea", {}, !busy, draft.kind == "Feature"))
        choose("Feature");
    // The fields write to local copies first, so that the comparison below can tell an edit from a
    // mere redraw and SaveDraft does not run on every pass.
    std::string title = draft.title, description = draft.description;
    {
        // The current state is kept in the condition, so this scope can switch the fields off
        // while busy but cannot switch them on inside an area that is already disabled.
        const gui::EnabledScope enabled(!busy && gui::Enabled());
        ui.kit.Text(Locale020::T("Title"), ui.styles.subtitle);
        title = ui.entry.ChatInput(draft.title, 100, "request-title");
        ui.kit.Text(Locale020::T("Description"), ui.styles.subtitle);
        ui.kit.Text(Locale020::T("What happened? What should happen?"), ui.styles.small);
        description = ui.entry.LongInput(draft.description, 4000, "request-description");
    }
    if (title != draft.title || description != draft.description) {
        draft.title = title;
        draft.description = description;
        feedback->SaveDraft();
    }
    // The 8 here and the "eight" in the hint below are plain text, while the buttons go by
    // kMaxPhotos, so a new limit has to be changed in all three places.
    ui.kit.Text(Locale020::F("Screenshots · {0} / 8", static_cast<int>(draft.photos.size())), ui.styles.subtitle);
    PhotoGrid(w);
    const Rect pick = gui::Reserve(w, 52);
    const bool room = draft.photos.size() < online::FeedbackClient::kMaxPhotos && !busy;
    if (ui.kit.Action018({pick.x, pick.y, half, 46}, "Choose Screenshots", {}, room)) {
        ui.entry.EndChatTyping();
        feedback->Pick();
    }
    if (ui.kit.Action018({pick.x + half + 8, pick.y, half, 46}, "Capture Tallory", {}, room)) {
        ui.entry.EndChatTyping();
        feedback->Capture();
    }
    ui.kit.Text(Locale020::T("Attach up to eight screenshots. Only you and the admin can see your request."),
                ui.styles.small);
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
    if (ui.kit.GoldAction018(gui::Reserve(w, 52), busy ? "Please wait…" : "Submit Request", {},
                             !busy && RequestReady(draft.title, draft.description))) {
        ui.entry.EndChatTyping();
        feedback->Submit();
    }
}

// Both texts are measured in UTF-16 units after trimming, so spaces around a text do not count. A
// title of "  ab " has length 2 and is refused; "abc" with the description "crash" has 3 and 5 and
// just passes.
bool RequestReady(std::string_view title, std::string_view description) {
    return base::utf8::Utf16Length(base::utf8::Trim(title)) >= 3 &&
           base::utf8::Utf16Length(base::utf8::Trim(description)) >= 5;
}

// Two photos a row, in the order they were attached; a removal waits until the grid is drawn.
void CommunicationListScreen018::PhotoGrid(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    // A copy, so that the entry handed to Remove at the end does not lie inside the list being
    // changed. The client itself is not checked, as NewRequestPage returns before this call when
    // there is none.
    const auto photos = feedback->Draft.photos;
    const float cell = (w - 10) / 2;
    int removed = -1;
    for (std::size_t first = 0; first < photos.size(); first += 2) {
        const Rect row = gui::Reserve(w, 176);
        // The upper bound is cut to the list's size, so an odd number of photos leaves the last
        // row with one tile. With w = 310 a cell is 150 wide and the second one starts 160 to the
        // right.
        for (std::size_t i = first; i < std::min(photos.size(), first + 2); ++i) {
            const float x = row.x + static_cast<float>(i - first) * (cell + 10);
            const Rect tile{x, row.y, cell, 120};
            ui.kit.Tile018(tile);
            if (const auto texture = TextureOf(feedback->LocalPhoto(photos[i])))
                gui::DrawPicture({tile.x + 4, tile.y + 4, tile.width - 8, tile.height - 8}, *texture,
                                 {.mode = engine::ScaleMode::ScaleToFit});
            else
                ui.kit.Label(tile, Locale020::T("Image unavailable"), ui.kit.Label018(12, TextAlign::MiddleCenter));
            if (ui.kit.Action018({x, row.y + 126, cell, 40}, "Remove #" + std::to_string(i + 1), {}, !feedback->Busy()))
                removed = static_cast<int>(i);
        }
    }
    // The photo is passed by its own entry, not by its position; -1 means that no button was
    // tapped.
    if (removed >= 0) feedback->Remove(photos[static_cast<std::size_t>(removed)]);
}

void CommunicationListScreen018::RequestDetailPage(float w) {
    auto* feedback = ui.app->Find<online::FeedbackClient>();
    if (!feedback || !feedback->Selected) {
        ui.kit.Text(Locale020::T("Choose a request to read it."));
        return;
    }
    // The page is drawn from a copy, so a status button or a reply that replaces the selection
    // cannot change the request under the lines still to come.
    const auto request = *feedback->Selected;
    ui.kit.Text(StatusLine(request), ui.styles.small);
    ui.kit.Text(request.title, ui.styles.title);
    ui.kit.Text(request.email.empty() ? request.name : request.name + " · " + request.email, ui.styles.small);
    ui.kit.Text(Locale020::F("v{0} · {1}", request.version, ShortDateTime(request.created)),
                ui.styles.small);
    DescriptionPanel(w, request.description);
    if (feedback->Reviewer()) {
        ui.kit.Text(Locale020::T("REVIEW STATUS"), ui.styles.subtitle);
        const Rect row = gui::Reserve(w, 52);
        // Three buttons and two gaps of 8 fill the row: w = 316 gives 100 each.
        const float third = (w - 16) / 3;
        float x = row.x;
        for (std::size_t i = 0; i < kReviewStatuses.size(); ++i) {
            const std::string status(kReviewStatuses[i]);
            // The request's present status is the one button that cannot be tapped. A status
            // outside the three leaves them all enabled.
            if (ui.kit.Action018({x, row.y, third, 46}, kReviewCaptions[i], {},
                                 !feedback->Busy() && request.status != status))
                feedback->SetStatus(status);
            x += third + 8;
        }
    }
    for (std::size_t i = 0; i < request.imageIds.size(); ++i) {
        ui.kit.Text(Locale020::F("SCREENSHOT {0}", static_cast<int>(i + 1)), ui.styles.small);
        // The picture is asked for again on each pass, so it appears once the client has it; the
        // failed set only decides whether an absent one reads as loading or as unavailable.
        Screenshot(w, feedback->RemotePhoto(request.imageIds[i]), feedback->failed.contains(request.imageIds[i]));
    }
    ui.kit.Text(Locale020::T(feedback->Status), ui.styles.small);
    if (ui.kit.Btn("Reload screenshots")) feedback->RetryImages();
}

// The description as sent, in a panel that grows with it; over-long words break inside.
void CommunicationListScreen018::DescriptionPanel(float w, const std::string& description) {
    gui::Style body = ui.kit.Label018(15, TextAlign::UpperLeft);
    body.wrap = true;
    // The text is a player's own, so markup in it is shown as typed and cannot restyle the panel.
    body.richText = false;
    // The text's width follows the screen and not w, and stops growing at 620: a screen 400 wide
    // gives 302, and one 1000 wide gives 522.
    const float width = std::min(ui.layout.W, 620.0f) - 98;
    const std::string wrapped = WrapChat(description, body, width);
    // Wrapping, measuring and drawing share one style and one width; a difference between them
    // would cut the text off or leave a gap. The panel adds 20 above and 20 below.
    const float height = gui::MeasureHeight(wrapped, body, width);
    const Rect panel = gui::Reserve(w, height + 40);
    ui.kit.ServicePanel018(panel);
    ui.kit.Label({panel.x + 20, panel.y + 20, width, height}, wrapped, body);
}

// A screenshot scaled to the page's width at its own shape, at most nine tenths of the screen high.
void CommunicationListScreen018::Screenshot(float w, const online::FeedbackClient::Picture& picture, bool failed) {
    const float width = w - 60;
    const auto texture = TextureOf(picture);
    // The texture is tested first because a null picture yields a null texture, which keeps the
    // width from being read through null. The width test keeps the division below from dividing by
    // zero.
    if (!texture || picture->Width() <= 0) {
        const Rect box = gui::Reserve(w, 180);
        ui.kit.Tile018({box.x + 30, box.y, width, 180});
        ui.kit.Label({box.x + 30, box.y, width, 180}, Locale020::T(failed ? "Image unavailable" : "Loading screenshot…"),
                     ui.kit.Label018(14, TextAlign::MiddleCenter));
        return;
    }
    const float shape = static_cast<float>(picture->Height()) / static_cast<float>(picture->Width());
    // With w = 360 the width is 300, and a picture of 1000 by 2000 would be 600 high. On a screen
    // 600 high it is held to 540, and ScaleToFit then draws it 270 wide instead of stretching it.
    const float height = std::min(0.9f * ui.layout.H, width * shape);
    const Rect box = gui::Reserve(w, height);
    gui::DrawPicture({box.x + 30, box.y, width, height}, *texture, {.mode = engine::ScaleMode::ScaleToFit});
}

}  // namespace ui
