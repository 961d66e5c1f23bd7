/*
 * Passes test requests on to the review object by method name, or changes navigation directly.
 * Outside test mode each of these calls does nothing.
 */
#include "online/GameHost.h"
#include "ui/frame/TalloryUI.h"

namespace ui {

namespace {
// A null app counts as not reviewing, so callers need no check of their own.
bool Reviewing(const online::GameHost* app) { return app && app->TestMode(); }
}  // namespace

void TalloryUI::ReviewGuild014(const std::string& tab) {
    if (Reviewing(app)) review.Call("ReviewGuild014", {tab});
}

void TalloryUI::ReviewElementFilter(int element) {
    if (Reviewing(app)) review.Call("ReviewElementFilter", {element});
}

void TalloryUI::ReviewDraft013(const std::string& text, bool privateDraft) {
    if (Reviewing(app)) review.Call("ReviewDraft013", {text, privateDraft});
}

void TalloryUI::ReviewScroll013(float y) {
    if (Reviewing(app)) nav.scroll.y = y;
}

void TalloryUI::ReviewCapture015(int creature) {
    if (!Reviewing(app)) return;
    // A negative creature closes the current navigation instead; 0 and above start a capture.
    if (creature < 0)
        nav.Close();
    else
        review.Call("BeginCapture", {creature});
}

void TalloryUI::ReviewGarden015(int category) {
    if (Reviewing(app)) review.Call("ReviewGarden015", {category});
}

void TalloryUI::ReviewCapture152(int creature, float elapsed) {
    if (Reviewing(app)) review.Call("ReviewCapture152", {creature, elapsed});
}

}  // namespace ui
