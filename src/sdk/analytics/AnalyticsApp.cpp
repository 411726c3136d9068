#include "sdk/analytics/AnalyticsApp.h"

namespace ks::analytics {

const char* ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        default:
            return "UnavailableOther";
    }
}

AnalyticsApp* AnalyticsApp::DefaultInstance() {
    static AnalyticsApp app;
    return &app;
}

std::future<DependencyStatus> AnalyticsApp::CheckAndFixDependenciesAsync() {
    // Everything the stand-in needs is linked in; the answer still arrives later, as a real check's would.
    return std::async(std::launch::async, [] { return DependencyStatus::Available; });
}

}  // namespace ks::analytics
