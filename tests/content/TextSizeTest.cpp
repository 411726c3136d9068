// The texts of the screens outside a race: none is set smaller than the theme's caption size, the
// size that still reads (14 px) in the smallest window the game lays out for, and none has a word
// (or, for a one-line text, a line) wider than its box there, which would break it mid-word or run
// it over its neighbours.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

#include "content/Scenes.h"
#include "engine/platform/Screen.h"
#include "engine/ui/RectTransform.h"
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
    void TearDown() override {
        Screen::width = Screen::kReferenceWidth;
        Screen::height = Screen::kReferenceHeight;
        GameFixture::TearDown();
    }
    // Every Text of the active scene, shown or not.
    void EachText(const std::function<void(const GameObject&, const Text&)>& check) {
        std::function<void(const GameObject&)> visit = [&](const GameObject& g) {
            if (const auto* t = g.GetComponent<Text>()) check(g, *t);
            for (const auto& child : g.children()) visit(*child);
        };
        for (const auto& root : engine.activeScene().roots()) visit(*root);
    }
    static constexpr const char* kScenes[] = {"Start", "Splash", "Main Menu", "LevelSelection"};
};

TEST_F(TextSize, EveryMenuAndLevelScreenTextIsAtLeastTheCaptionSize) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        OpenScene(scene);
        int seen = 0;
        EachText([&](const GameObject& g, const Text& t) {
            ++seen;
            EXPECT_GE(t.fontSize, Theme::captionSize) << g.path() << " \"" << t.text << "\"";
        });
        EXPECT_GT(seen, 0);
    }
}

TEST_F(TextSize, NoWordIsWiderThanItsBoxInTheSmallestWindow) {
    Screen::width = 960;
    Screen::height = 540;
    constexpr float kScale = 0.75f;
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        OpenScene(scene);
        EachText([&](const GameObject& g, const Text& t) {
            if (t.display || t.text.empty()) return;  // headings sit in boxes far wider than they are
            const int px = static_cast<int>(std::lround(static_cast<float>(t.fontSize) * kScale));
            const float room = RectTransform::CanvasRectOf(g).width() * kScale;
            std::istringstream words(t.text);
            for (std::string word; words >> word;) {
                const std::string& piece = t.wrap ? word : t.text;
                EXPECT_LE(Text::MeasureLine(piece, px, t.bold), room + 0.5f)
                    << g.path() << " \"" << t.text << "\": \"" << piece << "\"";
                if (!t.wrap) break;
            }
        });
    }
}

}  // namespace
