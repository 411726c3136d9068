/*
 * Shows a timed toast when the state of saving changes. AddSaveProblemBanner builds it hidden on a
 * canvas kept across scenes, and Update compares PlayerPrefs' change counter with the last one
 * seen, sets text and colour, and counts the time down.
 */
#include "content/SaveProblemBanner.h"

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Widgets.h"

namespace ks::content {

void SaveProblemBanner::Update() {
    const SaveStatus status = PlayerPrefs::SaveProblem();
    // Comparing the counter, not the problem, shows each change once; a lasting failure doesn't
    // bring the toast back. A change during a showing replaces the message and restarts its time.
    if (status.changes != seen_) {
        seen_ = status.changes;
        const bool failing = status.problem != SaveProblem::None;
        if (Text* t = label.get()) t->text = failing ? SaveProblemText(status.problem) : kSavedAgain;
        if (Image* s = stripe.get()) s->colour = failing ? Theme::fail : Theme::success;
        left_ = failing ? kProblemSeconds : kSavedSeconds;
    }
    if (left_ > 0.0f) left_ -= Time::unscaledDeltaTime;
    if (GameObject* g = toast.get()) {
        const bool show = left_ > 0.0f;
        // Switches the toast just when its state differs, not on each frame.
        if (g->activeSelf() != show) g->SetActive(show);
    }
}

SaveProblemBanner& AddSaveProblemBanner(Engine& engine) {
    // Above every scene's own canvases; it takes no presses, so the screen under it still works.
    GameObject& canvas = MakeCanvas(engine.survivors(), "SaveProblemBanner", 1000);
    // The component sits on the canvas, not on the toast, so Update keeps running while the toast
    // is inactive.
    auto& banner = canvas.AddComponent<SaveProblemBanner>();
    // Just under the top bar's buttons of the menus, clear of the race HUD's corners.
    constexpr float kWidth = 880.0f, kHeight = 72.0f, kStripe = 10.0f, kTop = 92.0f;
    GameObject& toast = MakePanel(
        canvas, "Toast", {{0.5f, 1.0f}, {kWidth, kHeight}, {0.0f, -kTop - kHeight / 2}}, Theme::navy);
    toast.GetComponent<Image>()->raycastTarget = false;
    GameObject& stripe =
        MakeNode(toast, "Stripe", {{0.0f, 0.5f}, {kStripe, kHeight - 20.0f}, {kStripe / 2 + 12.0f, 0.0f}});
    banner.stripe = AddFill(stripe, Theme::fail, kStripe / 2, false);
    banner.label =
        MakeLabel(toast, "Message", "", {{0.5f, 0.5f}, {kWidth - 72.0f, kHeight - 8.0f}, {12.0f, 0.0f}},
                  Theme::bodySize, false, TextAnchor::MiddleLeft);
    banner.label->raycastTarget = false;
    banner.toast = toast;
    toast.SetActive(false);
    return banner;
}

}  // namespace ks::content
