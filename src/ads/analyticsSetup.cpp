/*
 * Start launches the SDK's dependency check in the background, and Update polls its future each
 * frame without blocking. Taking the result empties the future, so the outcome is handled once and
 * later frames return early.
 */
#include "ads/analyticsSetup.h"

#include <chrono>

#include "engine/core/Log.h"

using namespace ks;

void analyticsSetup::Start() {
    check_ = analytics::AnalyticsApp::CheckAndFixDependenciesAsync();
}

void analyticsSetup::Update() {
    if (!check_.valid() || check_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const analytics::DependencyStatus status = check_.get();
    if (status == analytics::DependencyStatus::Available)
        app = analytics::AnalyticsApp::DefaultInstance();
    else
        Log::Error("Could not resolve all analytics dependencies: {}", analytics::ToString(status));
}
