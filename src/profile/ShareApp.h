// The share button: tells the main camera's object that something was clicked, then hands the
// game's title and store address to the platform (the share sheet on a phone, the clipboard on a
// desktop, with a short "Copied" toast).
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Text.h"

class ShareApp : public ks::Component {
  public:
    std::string subject;            // a title text (a setting)
    std::string body;               // the game's store page address (a setting)
    ks::Ref<ks::GameObject> toast;  // optional: shown for `toastSeconds` when the text went to the clipboard
    ks::Ref<ks::Text> toastText;    // optional: where the toast says so
    float toastSeconds = 1.6f;

    void Awake() override;
    void shareText();

  private:
    ks::Sequence ShowToast();
    ks::SequenceHandle toast_;
};
