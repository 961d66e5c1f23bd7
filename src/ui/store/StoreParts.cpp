/*
 * Gathers what the store's pages need from the commerce client and draws their buy buttons.
 * Lookups start at the root's client, pass through its last reply and end in a null or a refusal
 * when a link is missing, so callers can draw before anything has loaded. StorePurchase018 joins
 * these checks into one decision and sends a test action when its button is pressed.
 */
#include "ui/store/StoreParts.h"

#include "core/GameService.h"
#include "engine/gui/Gui.h"
#include "online/GameHost.h"
#include "online/commerce/CommerceClient.h"
#include "ui/frame/TalloryUI.h"
#include "ui/widgets/StoreItems.h"
#include "world/Art.h"

#include <algorithm>

namespace ui {

namespace gui = engine::gui;

online::CommerceClient* Commerce(const TalloryUI& ui) {
    return ui.app ? ui.app->Find<online::CommerceClient>() : nullptr;
}

const protocol::CommerceReply* Reply(const TalloryUI& ui) {
    const auto* commerce = Commerce(ui);
    return commerce && commerce->State ? &*commerce->State : nullptr;
}

// A missing client counts as busy, so buttons that depend on this stay off when there is nobody to
// send to.
bool ActionBusy(const TalloryUI& ui) {
    const auto* commerce = Commerce(ui);
    return !commerce || commerce->ActionBusy();
}

bool TestPurchases(const TalloryUI& ui) {
    const auto* reply = Reply(ui);
    return reply && reply->adminTest && ui.app && ui.app->Game && ui.app->Game->FreeShop;
}

double GameNow(const TalloryUI& ui) { return ui.app && ui.app->Game ? ui.app->Game->Now : 0; }

void StorePicture(const engine::Rect& r, std::string_view path) {
    if (const auto art = world::LoadArt(path)) gui::DrawPicture(r, *art, {.mode = engine::ScaleMode::ScaleToFit});
}

// A pass whose expiry equals `now` is already over. The result points into `reply`, so it must not
// outlive it.
const protocol::ShopPass* ActivePass(const protocol::CommerceReply& reply, std::string_view product, double now) {
    for (const auto& pass : reply.passes)
        if (pass.product == product && pass.expires > now) return &pass;
    return nullptr;
}

// Gives true once per navigation revision, so each page needs its own instance.
bool PageEntry::Entered(const TalloryUI& ui) {
    if (revision_ == ui.nav.NavigationRevision) return false;
    revision_ = ui.nav.NavigationRevision;
    return true;
}

bool StoreBuy0191(TalloryUI& ui, const engine::Rect& r, const std::string& label, bool enabled) {
    if (enabled) return ui.kit.Action018(r, label);
    // The previous state is put back, not simply true, because a page may have disabled its
    // controls already.
    const bool was = gui::Enabled();
    gui::SetEnabled(false);
    ui.kit.Action018(r, "", {}, false);
    gui::SetEnabled(was);
    ui.kit.Label(r, label, ui.kit.Label018(r.width < 115 ? 12 : 14, engine::TextAlign::MiddleCenter));
    return false;
}

void StorePurchase018(TalloryUI& ui, const engine::Rect& r, const protocol::CommerceReply& reply,
                      const protocol::ShopProduct& product, bool permitted) {
    const bool active = ActivePass(reply, product.id, GameNow(ui)) != nullptr;
    bool slotOk = true;
    if (!product.slotKind.empty()) {
        const int owned = product.slotKind == "researchers" ? reply.researchers
                          : product.slotKind == "builders"  ? reply.builders
                                                            : reply.teams;
        // Slots are bought in order: with 2 builders owned, only the product for slot 3 passes.
        slotOk = product.slot == owned + 1;
    }
    const bool test = TestPurchases(ui);
    const bool enabled = permitted && !ActionBusy(ui) && product.remaining != 0 && !active && slotOk && test;
    std::string label = StorePrice0191::Product(&product);
    if (active)
        label += "\nActive";
    else if (product.remaining == 0)
        label += "\nClaimed";
    else if (test)
        label += "\nTEST · FREE";
    if (StoreBuy0191(ui, r, label, enabled))
        if (auto* commerce = Commerce(ui)) commerce->Act("test", {.product = product.id});
}

}  // namespace ui
