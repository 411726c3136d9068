// The splash loader: a 20 s progress bar with a percentage label after a 1 s delay, then a short
// closing window and the garage menu.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class SceneLoaderNew : public ks::Component {
  public:
    ks::Ref<ks::Image> imgLoading;  // the bar; its fill follows fillMount
    // Summed in 32-bit steps of 0.01 on purpose: the label shows the rounding (5 % reads "4%").
    float fillMount = 0.0f;
    ks::Ref<ks::Text> txtLoading;

    void Start() override;

    // Restarts the fill from empty.
    void myCo();
    ks::Sequence coDelay();
    ks::Sequence delayFillMount();

    // The online closing window: load an app-open advert, wait 7 s of real time, show it unless the
    // last presentation failed, wait 1.2 s of real time, open the menu.
    ks::Sequence AppOpenAdWindow();

  private:
    void ShowFill();
};
