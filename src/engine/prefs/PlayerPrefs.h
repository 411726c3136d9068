// The game-wide access point to the preference store that the engine opened.
#pragma once

#include "engine/prefs/PrefsStore.h"

namespace ks {

class PlayerPrefs {
  public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static void Save();
    // Why progress cannot be saved at the moment (None when it can), and how often that changed.
    static SaveStatus SaveProblem();

    // The program installs its store here; with none installed an in-memory one is used.
    static void Use(PrefsStore* store);
    static PrefsStore& Store();
};

}  // namespace ks
