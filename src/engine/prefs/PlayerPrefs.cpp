#include "engine/prefs/PlayerPrefs.h"

#include "engine/prefs/PrefsModule.h"

namespace ks {
namespace {
PrefsStore* g_store = nullptr;
}

void PlayerPrefs::Use(PrefsStore* store) {
    g_store = store;
}

PrefsStore& PlayerPrefs::Store() {
    static MemoryPrefs fallback;
    return g_store ? *g_store : fallback;
}

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    return Store().GetString(key, defaultValue);
}
bool PlayerPrefs::HasKey(const std::string& key) {
    return Store().HasKey(key);
}

// A write made while an engine runs is committed at the end of that frame by the engine's
// PrefsModule; an unchanged value leaves nothing pending and costs no look-up.
void PlayerPrefs::SetInt(const std::string& key, int value) {
    Store().SetInt(key, value);
    if (Store().PendingCount() != 0) PrefsModule::EnsureRunning();
}
void PlayerPrefs::SetFloat(const std::string& key, float value) {
    Store().SetFloat(key, value);
    if (Store().PendingCount() != 0) PrefsModule::EnsureRunning();
}
void PlayerPrefs::SetString(const std::string& key, const std::string& value) {
    Store().SetString(key, value);
    if (Store().PendingCount() != 0) PrefsModule::EnsureRunning();
}
void PlayerPrefs::Save() {
    Store().Save();
}
SaveStatus PlayerPrefs::SaveProblem() {
    return Store().saveStatus();
}

}  // namespace ks
