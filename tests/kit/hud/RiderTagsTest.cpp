// How strongly a name tag shows with the rider's distance in front of the camera.
#include "kit/hud/RiderTags.h"

#include <gtest/gtest.h>

namespace ks::kit {
namespace {

TEST(RiderTags, ATagShowsUpCloseFadesOutTowardsItsRangeAndNeverShowsBehindOrBeyond) {
    RiderTags tags;  // range 40 m, fading over its last quarter
    const struct {
        float distance, opacity;
    } cases[] = {{5.0f, 1.0f},  {30.0f, 1.0f},  {35.0f, 0.5f}, {40.0f, 0.0f},
                 {40.5f, 0.0f}, {400.0f, 0.0f}, {0.0f, 0.0f},  {-3.0f, 0.0f}};
    for (const auto& c : cases) EXPECT_NEAR(tags.Opacity(c.distance), c.opacity, 1e-4f) << c.distance;
}

}  // namespace
}  // namespace ks::kit
