/*
 * Tells the main camera's object about the click, shares the text, and runs the toast only when
 * the result was a clipboard copy.
 */
#include "profile/ShareApp.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/render/Camera.h"

using namespace ks;

void ShareApp::Awake() {
    if (toast) toast->SetActive(false);
}

void ShareApp::shareText() {
    if (Camera* camera = Camera::main()) camera->gameObject().SendMessage("Click");
    if (Application::ShareText(subject, body) == Application::ShareResult::Copied && toast) {
        // A repeated copy stops the earlier toast first, since its pending hide would otherwise
        // cut the new one short.
        if (toast_.running()) StopSequence(toast_);
        toast_ = StartSequence(ShowToast());
    }
}

// Real time, so the toast also goes on a paused screen.
Sequence ShareApp::ShowToast() {
    const Ref<GameObject> shown = toast;
    if (toastText) toastText->text = "Copied";
    shown->SetActive(true);
    co_await WaitForSecondsRealtime{toastSeconds};
    if (shown) shown->SetActive(false);
}
