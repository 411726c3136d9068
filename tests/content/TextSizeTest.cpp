// No text on the screens outside a race is set smaller than the theme's caption size, the size
// that still reads (14 px) in the smallest window the game lays out for.
#include <gtest/gtest.h>

#include <functional>

#include "content/Scenes.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

class TextSize : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        content::RegisterScenes(engine);
    }
};

TEST_F(TextSize, EveryMenuAndLevelScreenTextIsAtLeastTheCaptionSize) {
    for (const char* scene : {"Start", "Splash", "Main Menu", "LevelSelection"}) {
        SCOPED_TRACE(scene);
        OpenScene(scene);
        int seen = 0;
        std::function<void(const GameObject&)> visit = [&](const GameObject& g) {
            if (const auto* t = g.GetComponent<Text>()) {
                ++seen;
                EXPECT_GE(t->fontSize, Theme::captionSize) << g.path() << " \"" << t->text << "\"";
            }
            for (const auto& child : g.children()) visit(*child);
        };
        for (const auto& root : engine.activeScene().roots()) visit(*root);
        EXPECT_GT(seen, 0);
    }
}

}  // namespace
