// Starts the analytics SDK: asks it to check its dependencies and keeps its application object
// when they are there.
#pragma once

#include <future>

#include "engine/core/Component.h"
#include "sdk/analytics/AnalyticsApp.h"

class analyticsSetup : public ks::Component {
  public:
    ks::analytics::AnalyticsApp* app = nullptr;

    void Start() override;
    void Update() override;

  private:
    std::future<ks::analytics::DependencyStatus> check_;
};
