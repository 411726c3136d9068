#include "engine/prefs/PrefsModule.h"

#include "engine/core/Engine.h"
#include "engine/prefs/PlayerPrefs.h"

namespace ks {

// The engine destroys its modules after unloading every scene, so this is the last commit.
PrefsModule::~PrefsModule() {
    PlayerPrefs::Store().Commit();
}

void PrefsModule::EndFrame() {
    PlayerPrefs::Store().Commit();
}

void PrefsModule::EnsureRunning() {
    Engine* e = Engine::Current();
    if (e && !e->GetModule<PrefsModule>()) e->AddModule<PrefsModule>();
}

}  // namespace ks
