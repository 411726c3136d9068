// The results table's widgets and what they show: the title by the player's result, a header and
// the standings with the player's line in the accent, the coins line, the buttons; and the finish
// moment before them, the race slowed down as the player crosses the line.
#include "kit/hud/RaceResults.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Icons.h"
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
constexpr float kRefresh = 0.5f;  // seconds between refreshes while others still race
constexpr float kWidth = 880.0f;  // the table; its rows are 40 narrower
constexpr float kRowWidth = kWidth - 40.0f;
constexpr float kTableTop = 140.0f;  // the title, the player's result and the header above the rows
constexpr float kRowHeight = 44.0f;
constexpr float kCoinsHeight = 64.0f;
constexpr float kTableRise = 52.0f;   // the table's middle above the screen's, clear of the buttons
constexpr float kNameWidth = 248.0f;  // a results name stops short of the bike column
constexpr float kBikeWidth = 186.0f;  // and a bike's short of the time column
constexpr float kShade = 0.45f;       // the backdrop's darkness once the table is in
constexpr float kSlideFrom = 760.0f;  // the table and buttons come up from below the screen
constexpr glm::vec2 kButton{240.0f, 80.0f};

constexpr glm::vec2 kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f}, kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};
constexpr glm::vec2 kLeft{0.0f, 0.5f}, kRight{1.0f, 0.5f}, kCentre{0.5f, 0.5f};

void SetActive(GameObject* g, bool active) {
    if (g && g->activeSelf() != active) g->SetActive(active);
}

void SetText(Text* t, std::string_view text) {
    if (t && t->text != text) t->text.assign(text);
}

// Where the time column's right edge sits: at the row's end, or left of the race type's column.
constexpr float kResultRight = -16.0f, kResultBesideDetail = -200.0f;

}  // namespace

void RaceResults::Build(RaceHUD& hud) {
    hud_ = &hud;
    GameObject& panel = gameObject();
    shade_ = &AddFill(panel, WithAlpha(Theme::black, kShade));
    GameObject& box = MakeNode(panel, "Table", {kCentre, {kWidth, 540.0f}, {0.0f, kTableRise}});
    table_ = &box;
    AddFill(box, Theme::panel, Theme::cornerRadius);
    title_ = &MakeOutlinedLabel(box, "resultsTitle", "", {kTop, {kRowWidth, 56.0f}, {0.0f, -18.0f}},
                                Theme::titleSize, true, TextAnchor::MiddleCenter);
    sub_ = &MakeOutlinedLabel(box, "resultsSub", "", {kTop, {kRowWidth, 30.0f}, {0.0f, -72.0f}},
                              Theme::bodySize, false, TextAnchor::MiddleCenter, Theme::secondary);

    // The header, in the columns of the rows under it.
    GameObject& header = MakeNode(box, "Header", {kTop, {kRowWidth, 24.0f}, {0.0f, -kTableTop + 30.0f}});
    const auto caption = [&](const char* name, const char* text, glm::vec2 anchor, float width, float x,
                             TextAnchor align) {
        return &MakeLabel(header, name, text, {anchor, {width, 24.0f}, {x, 0.0f}}, 19, true, align,
                          Theme::secondary);
    };
    caption("Place", "POS", kLeft, 48.0f, 12.0f, TextAnchor::MiddleCenter);
    caption("Name", "RIDER", kLeft, kNameWidth, 72.0f, TextAnchor::MiddleLeft);
    caption("Bike", "BIKE", kLeft, kBikeWidth, 336.0f, TextAnchor::MiddleLeft);
    timeCaption_ = caption("Result", "TIME", kRight, 150.0f, kResultRight, TextAnchor::MiddleRight)
                       ->gameObject()
                       .GetComponent<RectTransform>();
    detailCaption_ = caption("Detail", "", kRight, 176.0f, -16.0f, TextAnchor::MiddleRight);

    for (int i = 0; i < kMaxRows; ++i) {
        const std::string name = fmt::format("Row{}", i);
        Row& row = rows_[static_cast<std::size_t>(i)];
        row.object = &MakeNode(
            box, name,
            {kTop, {kRowWidth, kRowHeight - 4.0f}, {0.0f, -kTableTop - kRowHeight * static_cast<float>(i)}});
        row.back = &AddFill(*row.object, WithAlpha(Theme::text, 0.06f), 8.0f, false);
        const float h = kRowHeight - 4.0f;
        row.place = &MakeOutlinedLabel(*row.object, "Place", "", {kBottomLeft, {48.0f, h}, {12.0f, 0.0f}}, 24,
                                       true, TextAnchor::MiddleCenter);
        row.name =
            &MakeOutlinedLabel(*row.object, "Name", "", {kBottomLeft, {kNameWidth + 12.0f, h}, {72.0f, 0.0f}},
                               Theme::bodySize, true, TextAnchor::MiddleLeft);
        row.bike =
            &MakeOutlinedLabel(*row.object, "Bike", "", {kBottomLeft, {kBikeWidth + 8.0f, h}, {336.0f, 0.0f}},
                               20, false, TextAnchor::MiddleLeft, Theme::secondary);
        row.result =
            &MakeOutlinedLabel(*row.object, "Result", "", {kBottomRight, {150.0f, h}, {kResultRight, 0.0f}},
                               Theme::bodySize, true, TextAnchor::MiddleRight);
        row.detail =
            &MakeOutlinedLabel(*row.object, "Detail", "", {kBottomRight, {176.0f, h}, {-16.0f, 0.0f}},
                               Theme::bodySize, false, TextAnchor::MiddleRight);
        row.object->SetActive(false);
    }

    // The coins the race paid, along the table's foot.
    coinsRow = &MakeNode(box, "coinsRow", {kBottom, {kRowWidth, kCoinsHeight - 12.0f}, {0.0f, 16.0f}});
    AddFill(*coinsRow, WithAlpha(Theme::accent, 0.14f), 10.0f, false);
    MakeLabel(*coinsRow, "Caption", "COINS EARNED", {kLeft, {300.0f, 40.0f}, {20.0f, 0.0f}}, 20, true,
              TextAnchor::MiddleLeft, Theme::secondary);
    MakeCoin(*coinsRow, "Coin", {kRight, {36.0f, 36.0f}, {-20.0f, 0.0f}});
    coinsText = &MakeOutlinedLabel(*coinsRow, "coinsText", "0", {kRight, {240.0f, 48.0f}, {-68.0f, 0.0f}}, 34,
                                   true, TextAnchor::MiddleRight, Theme::accent);
    coinsText->gameObject().SetActive(false);
    coinsRow->SetActive(false);

    // The way on: CONTINUE where the right thumb rests, NEXT and RETRY beside it. The panel is a
    // child of the HUD's own object, so no button outlives the HUD it calls.
    const auto button = [&](const char* name, const char* label, int slot, bool accent,
                            void (RaceHUD::*op)()) {
        Button& b =
            MakeButton(panel, name, label,
                       {kBottomRight, kButton, {-kMargin - (kButton.x + 16.0f) * slot, kMargin}}, accent);
        b.onClick.AddPersistentListener([&hud, op] { (hud.*op)(); });
        return &b.gameObject();
    };
    GameObject* onward = button("Continue", "CONTINUE", 0, true, &RaceHUD::Continue);
    nextButton = button("Next", "NEXT", 1, false, &RaceHUD::Next);
    retryButton = button("Retry", "RETRY", 2, false, &RaceHUD::Retry);
    int i = 0;
    for (GameObject* g : {table_, onward, nextButton, retryButton}) {
        auto* rect = g->GetComponent<RectTransform>();
        sliding_[static_cast<std::size_t>(i++)] = {rect, rect->anchoredPosition};
    }
}

void RaceResults::Show(const RaceDirector& director, const Racer* player, bool first) {
    if (first) {
        // The player over the line slows the race for a moment; any other end goes straight on.
        age_ = 0.0f;
        moment_ = player && player->finished ? std::max(finishMoment, 0.0f) : 0.0f;
        if (moment_ > 0.0f && Time::timeScale == 1.0f) {
            written_ = std::clamp(slowMotion, 0.05f, 1.0f);
            Time::timeScale = written_;
        }
        SetActive(retryButton, hud_ && hud_->retryRequested.listenerCount() > 0);
        SetActive(nextButton, hud_ && hud_->nextRequested.listenerCount() > 0);
        // The buttons shown close up from the right, CONTINUE in the corner.
        int slot = 0;
        for (std::size_t i = 1; i < sliding_.size(); ++i)
            if (Sliding& s = sliding_[i]; s.rect && s.rect->gameObject().activeSelf())
                s.home.x = -kMargin - (kButton.x + 16.0f) * static_cast<float>(slot++);
        Arrive();
    } else {
        refresh_ -= Time::unscaledDeltaTime;
        if (refresh_ > 0.0f) return;
    }
    refresh_ = kRefresh;

    const std::vector<Racer*> standings = director.Standings();
    std::size_t place = 0;
    for (std::size_t i = 0; i < standings.size(); ++i)
        if (standings[i] == player) place = i + 1;

    const RaceRules& rules = director.rules();
    std::string_view title = "RACE OVER";
    glm::vec4 colour = Theme::text;
    std::string sub = player ? director.ResultText(*player) : std::string{};
    const std::optional<ResultHeading> heading = player ? rules.Heading(director, *player) : std::nullopt;
    if (player && player->eliminated) {
        title = rules.OutTitle();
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

    // The race type's own column, when it has one, pushes the times left.
    const char* detailCaption = rules.ResultDetailCaption();
    const bool detail = detailCaption != nullptr;
    SetText(detailCaption_, detail ? detailCaption : "");
    const float resultRight = detail ? kResultBesideDetail : kResultRight;
    timeCaption_->anchoredPosition.x = resultRight;

    // The table fits the field: a grid of two has no empty rows under it.
    const std::size_t rows = std::min(standings.size(), rows_.size());
    if (auto* table = table_->GetComponent<RectTransform>())
        table->sizeDelta.y = kTableTop + kRowHeight * static_cast<float>(std::max<std::size_t>(rows, 1)) +
                             16.0f + (coinsRow->activeSelf() ? kCoinsHeight : 0.0f);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        Row& row = rows_[i];
        const Racer* racer = i < standings.size() ? standings[i] : nullptr;
        SetActive(row.object, racer != nullptr);
        if (!racer) continue;
        const bool mine = racer == player;
        SetText(row.place, hud::Format(buffer_, "{}", i + 1));
        SetText(row.name, hud::FitWidth(racer->displayName, kNameWidth, Theme::bodySize, true));
        SetText(row.bike, hud::FitWidth(racer->bikeName, kBikeWidth, 20, false));
        SetText(row.result, director.ResultText(*racer));
        SetText(row.detail, detail ? director.ResultDetail(*racer) : std::string{});
        row.result->gameObject().GetComponent<RectTransform>()->anchoredPosition.x = resultRight;
        row.back->colour =
            mine ? WithAlpha(Theme::accent, 0.28f) : WithAlpha(Theme::text, i % 2 ? 0.04f : 0.08f);
        row.name->colour = mine ? Theme::accent : Theme::text;
        row.place->colour = mine ? Theme::accent : Theme::secondary;
        const bool out = racer->eliminated || (!racer->finished && director.phase() == RacePhase::Finished);
        // A rider still on the way has a foreseen gap: shown lighter until it is home.
        row.result->colour = out               ? Theme::fail
                             : racer->racing() ? WithAlpha(Theme::secondary, 0.7f)
                             : mine            ? Theme::accent
                                               : Theme::text;
    }
}

void RaceResults::Update() {
    if (age_ >= 1e8f) return;
    age_ += Time::unscaledDeltaTime;
    // The slow motion eases back to full speed over the moment, unless something else (a pause)
    // has set the time scale since: then it is theirs.
    if (written_ >= 0.0f) {
        if (Time::timeScale != written_) {
            written_ = -1.0f;
        } else if (age_ >= moment_) {
            ReleaseTime();
        } else {
            const float t = age_ / moment_;
            written_ = glm::mix(std::clamp(slowMotion, 0.05f, 1.0f), 1.0f, t * t * (3.0f - 2.0f * t));
            Time::timeScale = written_;
        }
    }
    Arrive();
}

// The table and the buttons rise into place once the moment is over, easing out; the shade
// darkens with them.
void RaceResults::Arrive() {
    const float t = std::clamp((age_ - moment_) / kSlideSeconds, 0.0f, 1.0f);
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    for (const Sliding& s : sliding_)
        if (s.rect) s.rect->anchoredPosition = s.home - glm::vec2{0.0f, kSlideFrom * (1.0f - eased)};
    if (shade_) shade_->colour.a = kShade * eased;
    // The coins show once the table is in, so a counter on them counts where it is seen.
    if (coinsText) SetActive(&coinsText->gameObject(), t >= 1.0f);
}

void RaceResults::ReleaseTime() {
    if (written_ >= 0.0f && Time::timeScale == written_) Time::timeScale = 1.0f;
    written_ = -1.0f;
}

void RaceResults::OnDisable() {
    // Leaving mid-moment (the scene closing) never leaves the game slowed down.
    ReleaseTime();
}

}  // namespace ks::kit
