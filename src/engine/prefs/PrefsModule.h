// The end-of-frame step that commits the preference writes of the frame in one transaction,
// after the frame's destroys and scene change; the engine's own teardown ends with a last
// commit, so what an OnDestroy wrote on the way out is kept too.
#pragma once

#include "engine/core/EngineModule.h"

namespace ks {

class PrefsModule : public EngineModule {
  public:
    ~PrefsModule() override;
    void EndFrame() override;

    // Adds the module to the running engine when it has none; does nothing with no engine.
    // PlayerPrefs calls it on every write that leaves something to commit.
    static void EnsureRunning();
};

}  // namespace ks
