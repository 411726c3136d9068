// The analytics SDK's start-up check: whether what it needs is present, answered off the main
// thread, and the default application object once it is.
#pragma once

#include <future>
#include <string>

namespace ks::analytics {

enum class DependencyStatus { Available, UnavailableDisabled, UnavailableOther };
const char* ToString(DependencyStatus status);

struct AnalyticsApp {
    std::string name = "[DEFAULT]";

    static AnalyticsApp* DefaultInstance();
    // Answers on a thread of its own; poll the future from the frame.
    static std::future<DependencyStatus> CheckAndFixDependenciesAsync();
};

}  // namespace ks::analytics
