// The weather demo scene: the strip's buttons pick the weather, and each slider tunes every dot of
// a raindrop alike (so the drops' columns hold together) or the snow.
#include <gtest/gtest.h>

#include "content/WeatherDemoScene.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Slider.h"
#include "profile/UIController.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

class WeatherDemo : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The scene has to be registered with the engine before OpenScene can ask for it by name.
        content::RegisterWeatherDemoScene(engine);
        OpenScene(content::kWeatherDemoScene);
    }
    Slider& SliderAt(const std::string& group, const std::string& name) {
        return *Find("Canvas/settingsBar/" + group + "/" + name).GetComponent<Slider>();
    }
};

TEST_F(WeatherDemo, OpensOnRainAndTheButtonsSwapTheEffectWithItsSliders) {
    // One digit per object in the order listed: rain, its sliders, snow, its sliders. "1100" is
    // rain with its sliders on and both snow objects off, so one comparison also catches an effect
    // left on beside the other.
    auto shown = [&] {
        std::string s;
        for (const char* path : {"Weather/rainObject", "Canvas/settingsBar/rainSliders", "Weather/snowObject",
                                 "Canvas/settingsBar/snowSliders"})
            s += Find(path).activeSelf() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(shown(), "1100");
    Press(Find("Canvas/settingsBar/Snow"));
    EXPECT_EQ(shown(), "0011");
    Press(Find("Canvas/settingsBar/Rain"));
    EXPECT_EQ(shown(), "1100");
}

TEST_F(WeatherDemo, EachSliderTunesItsEffect) {
    std::vector<ParticleSystem*> drops;
    for (auto& child : Find("Weather/rainObject").children())
        drops.push_back(child->GetComponent<ParticleSystem>());
    // With a single system the loop below could not show that the dots are tuned alike.
    ASSERT_GT(drops.size(), 1u);
    SliderAt("rainSliders", "rainAmount").SetValue(1200.0f);
    SliderAt("rainSliders", "rainWind").SetValue(-5.0f);
    SliderAt("rainSliders", "rainSpeed").SetValue(22.0f);
    for (ParticleSystem* p : drops) {
        EXPECT_FLOAT_EQ(p->emissionRate, 1200.0f);
        EXPECT_FLOAT_EQ(p->startVelocity.x, -5.0f);
        // The speed slider holds a positive fall speed, and the effect negates it: 22 becomes -22
        // on the y axis. Wind keeps its sign on x.
        EXPECT_FLOAT_EQ(p->startVelocity.y, -22.0f);
        // Only equality with the first dot is checked, not a fixed lifetime. Dots that lived for
        // different times would vanish at different heights and break up the column.
        EXPECT_FLOAT_EQ(p->lifetime, drops.front()->lifetime);
    }
    auto& snow = *Find("Weather/snowObject").GetComponent<ParticleSystem>();
    SliderAt("snowSliders", "snowAmount").SetValue(100.0f);
    SliderAt("snowSliders", "snowSize").SetValue(0.2f);
    EXPECT_FLOAT_EQ(snow.emissionRate, 100.0f);
    EXPECT_FLOAT_EQ(snow.startSize, 0.2f);
}

}  // namespace
