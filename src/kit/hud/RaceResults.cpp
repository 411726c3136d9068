// The results table's widgets and what they show: the title by the player's result, then the
// standings with the player's line in the accent.
#include "kit/hud/RaceResults.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/Widgets.h"
#include "kit/hud/RaceHUD.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/rules/RaceRules.h"

namespace ks::kit {
namespace {

constexpr float kMargin = Theme::safeMargin;
constexpr float kRefresh = 0.5f;     // seconds between refreshes while others still race
constexpr float kTableTop = 120.0f;  // the results title and the player's result above the rows
constexpr float kRowHeight = 46.0f;
constexpr float kNameWidth = 296.0f;  // a results name stops short of the result column

constexpr glm::vec2 kTop{0.5f, 1.0f}, kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};
constexpr glm::vec2 kCentre{0.5f, 0.5f};

void SetActive(GameObject* g, bool active) {
    if (g && g->activeSelf() != active) g->SetActive(active);
}

void SetText(Text* t, std::string_view text) {
    if (t && t->text != text) t->text.assign(text);
}

}  // namespace

void RaceResults::Build(RaceHUD& hud) {
    GameObject& panel = gameObject();
    AddFill(panel, WithAlpha(Theme::black, 0.35f));
    GameObject& box = MakeNode(panel, "Table", {kCentre, {640.0f, 540.0f}, {0.0f, 40.0f}});
    table_ = &box;
    AddFill(box, Theme::panel, Theme::cornerRadius);
    title_ = &MakeOutlinedLabel(box, "resultsTitle", "", {kTop, {600.0f, 56.0f}, {0.0f, -20.0f}},
                                Theme::titleSize, true, TextAnchor::MiddleCenter);
    sub_ = &MakeOutlinedLabel(box, "resultsSub", "", {kTop, {600.0f, 30.0f}, {0.0f, -76.0f}}, Theme::bodySize,
                              false, TextAnchor::MiddleCenter, Theme::secondary);
    for (int i = 0; i < kMaxRows; ++i) {
        const std::string name = fmt::format("Row{}", i);
        Row& row = rows_[static_cast<std::size_t>(i)];
        row.object = &MakeNode(
            box, name,
            {kTop, {600.0f, kRowHeight - 4.0f}, {0.0f, -kTableTop - kRowHeight * static_cast<float>(i)}});
        row.back = &AddFill(*row.object, WithAlpha(Theme::text, 0.06f), 8.0f, false);
        row.place = &MakeOutlinedLabel(*row.object, "Place", "",
                                       {kBottomLeft, {48.0f, kRowHeight - 4.0f}, {12.0f, 0.0f}}, 24, true,
                                       TextAnchor::MiddleCenter);
        row.name = &MakeOutlinedLabel(*row.object, "Name", "",
                                      {kBottomLeft, {320.0f, kRowHeight - 4.0f}, {72.0f, 0.0f}},
                                      Theme::bodySize, true, TextAnchor::MiddleLeft);
        row.result = &MakeOutlinedLabel(*row.object, "Result", "",
                                        {kBottomRight, {200.0f, kRowHeight - 4.0f}, {-16.0f, 0.0f}},
                                        Theme::bodySize, false, TextAnchor::MiddleRight);
        row.object->SetActive(false);
    }
    Button& next =
        MakeButton(panel, "Continue", "CONTINUE", {kBottomRight, {280.0f, 88.0f}, {-kMargin, kMargin}}, true);
    // The panel is a child of the HUD's own object, so the button never outlives it.
    next.onClick.AddPersistentListener([&hud] { hud.Continue(); });
}

void RaceResults::Show(const RaceDirector& director, const Racer* player, bool first) {
    if (!first) {
        refresh_ -= Time::unscaledDeltaTime;
        if (refresh_ > 0.0f) return;
    }
    refresh_ = kRefresh;

    const std::vector<Racer*> standings = director.Standings();
    std::size_t place = 0;
    for (std::size_t i = 0; i < standings.size(); ++i)
        if (standings[i] == player) place = i + 1;

    std::string_view title = "RACE OVER";
    glm::vec4 colour = Theme::text;
    std::string sub = player ? director.ResultText(*player) : std::string{};
    const std::optional<ResultHeading> heading =
        player ? director.rules().Heading(director, *player) : std::nullopt;
    if (player && player->eliminated) {
        title = director.rules().OutTitle();
        colour = Theme::fail;
    } else if (player && !player->finished) {
        // The race ended without the player over the line.
        title = "DID NOT FINISH";
        colour = Theme::fail;
    } else if (heading) {
        title = heading->title;
        colour = heading->good ? Theme::accent : Theme::text;
        sub = heading->sub;
    } else if (player && place == 1) {
        title = "YOU WIN!";
        colour = Theme::accent;
    } else if (player && place > 1) {
        title = hud::Format(buffer_, "{}{} PLACE", place, hud::OrdinalSuffix(static_cast<int>(place)));
    }
    SetText(title_, title);
    title_->colour = colour;
    SetText(sub_, sub);

    // The table fits the field: a grid of two has no empty rows under it.
    const std::size_t rows = std::min(standings.size(), rows_.size());
    if (auto* table = table_ ? table_->GetComponent<RectTransform>() : nullptr)
        table->sizeDelta.y =
            kTableTop + kRowHeight * static_cast<float>(std::max<std::size_t>(rows, 1)) + 20.0f;
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const Racer* racer = i < standings.size() ? standings[i] : nullptr;
        SetActive(row.object, racer != nullptr);
        if (!racer) continue;
        const bool mine = racer == player;
        SetText(row.place, hud::Format(buffer_, "{}", i + 1));
        SetText(row.name, hud::FitWidth(racer->displayName, kNameWidth, Theme::bodySize, true));
        SetText(row.result, director.ResultText(*racer));
        row.back->colour =
            mine ? WithAlpha(Theme::accent, 0.28f) : WithAlpha(Theme::text, i % 2 ? 0.04f : 0.08f);
        row.name->colour = mine ? Theme::accent : Theme::text;
        row.place->colour = mine ? Theme::accent : Theme::secondary;
        row.result->colour = racer->eliminated ? Theme::fail : Theme::text;
    }
}

}  // namespace ks::kit
