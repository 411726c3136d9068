/*
 * Builds the hidden page that explains the rewards and fills its list of recorded events.
 * BuildRewardsInfo lays out three columns from the loaded RewardsData: the wheel's odds, the daily
 * prizes and the event log. The first two are written once, at build time, while the third is read
 * from the log again by RewardsInfoView::OnEnable each time the page is activated. RecentEvents
 * turns the log into display lines and ChanceText turns a weight into a percentage.
 */
#include "content/RewardsInfo.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/RewardsContent.h"
#include "engine/ui/Widgets.h"
#include "sdk/analytics/Analytics.h"

namespace ks::content {
namespace {
// Nine lines share a label 320 units high, about 35 units each.
constexpr std::size_t kShownEvents = 9;
}  // namespace

// A missing or unreadable file gives an empty list, since getline fails at once. The whole log is
// read, but no more than `count` lines are held between steps.
std::vector<std::string> RecentEvents(const std::filesystem::path& file, std::size_t count) {
    std::deque<std::string> newest;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // The last argument turns exceptions off: a broken line, such as one cut short while being
        // written, yields a discarded value that fails is_object and is skipped.
        const auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_object() || !json.contains("name") || !json["name"].is_string()) continue;
        std::string text = json["name"].get<std::string>();
        // `json` is const, and operator[] on a const object must not be given a missing key, hence
        // contains() first.
        if (json.contains("parameters") && json["parameters"].is_object())
            for (const auto& [key, value] : json["parameters"].items())
                text += "  " + key + "=" + (value.is_string() ? value.get<std::string>() : value.dump());
        // The log runs oldest to newest, so pushing at the front reverses it and popping the back
        // drops the oldest. With count 2, events A, B, C end as C, B.
        newest.push_front(std::move(text));
        if (newest.size() > count) newest.pop_back();
    }
    return {newest.begin(), newest.end()};
}

// A weight of 1 in a total of 8 gives "12.5%". A total of zero gives "0.0%" instead of dividing by
// it. Each share is rounded alone, so three equal ones read 33.3% and add up to 99.9%.
std::string ChanceText(float chance, float total) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f%%", total > 0.0f ? 100.0 * chance / total : 0.0);
    return buffer;
}

void RewardsInfoView::OnEnable() {
    // BuildRewardsInfo sets `events` after AddComponent returns, so an enable during that call
    // would find it null.
    if (!events) return;
    const auto lines = RecentEvents(analytics::Analytics::LogFile(), kShownEvents);
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    events->text = text.empty() ? "Nothing has been recorded on this machine yet." : text;
}

GameObject& BuildRewardsInfo(GameObject& parent, const RewardsData& data) {
    GameObject& page = parent.AddChild("RewardsInfo");
    page.AddComponent<RectTransform>().Stretch();
    page.AddComponent<Image>().colour = Rgb(0x05080F, 0.8f);
    GameObject& panel = MakePanel(page, "Panel", {{0.5f, 0.5f}, {1200.0f, 640.0f}}, Theme::navy);
    MakeLabel(panel, "Title", "HOW REWARDS WORK", {{0.5f, 1.0f}, {1100.0f, 56.0f}, {0.0f, -20.0f}},
              Theme::titleSize, true);
    // `x` is the column's left edge in the 1200-unit panel. The three columns span 24 to 324, 340
    // to 620 and 636 to 1176, with gaps of 16 and a margin of 24; widening one means moving those
    // after it.
    auto column = [&panel](const std::string& name, const std::string& title, float x,
                           float width) -> GameObject& {
        GameObject& c = MakePanel(panel, name, {{0.0f, 1.0f}, {width, 440.0f}, {x, -92.0f}}, Theme::control);
        MakeLabel(c, name + "Title", title, {{0.5f, 1.0f}, {width - 32.0f, 36.0f}, {0.0f, -12.0f}},
                  Theme::bodySize, true, TextAnchor::MiddleLeft, Theme::accent);
        return c;
    };

    // The wheel: each piece's label and its real odds.
    GameObject& wheel = column("wheelOdds", "THE SPIN WHEEL", 24.0f, 300.0f);
    float total = 0.0f;
    // Summed before the rows are made, because each row's percentage needs the full total.
    for (const auto& p : data.wheel) total += std::max(0.0f, p.chance);
    for (std::size_t i = 0; i < data.wheel.size(); ++i) {
        // Rows are 40 apart below the title: piece 0 at -60, piece 1 at -100.
        const float y = -60.0f - static_cast<float>(i) * 40.0f;
        GameObject& swatch =
            MakePanel(wheel, "Swatch" + std::to_string(i), {{0.0f, 1.0f}, {24.0f, 24.0f}, {16.0f, y - 6.0f}},
                      data.wheel[i].colour);
        swatch.GetComponent<Image>()->cornerRadius = 6.0f;
        MakeLabel(wheel, "Piece" + std::to_string(i), data.wheel[i].label + " coins",
                  {{0.0f, 1.0f}, {150.0f, 36.0f}, {52.0f, y}}, Theme::bodySize, true, TextAnchor::MiddleLeft);
        MakeLabel(wheel, "Chance" + std::to_string(i), ChanceText(data.wheel[i].chance, total),
                  {{1.0f, 1.0f}, {100.0f, 36.0f}, {-16.0f, y}}, Theme::bodySize, false,
                  TextAnchor::MiddleRight);
    }
    MakeLabel(wheel, "WheelNote", "One spin per won level,\nafter a rewarded video.",
              {{0.5f, 0.0f}, {268.0f, 60.0f}, {0.0f, 16.0f}}, 18, false, TextAnchor::MiddleLeft,
              Theme::secondary);

    // The daily prizes.
    GameObject& daily = column("dailyPrizes", "DAILY PRIZES", 340.0f, 280.0f);
    for (std::size_t i = 0; i < data.daily.size(); ++i) {
        const float y = -60.0f - static_cast<float>(i) * 40.0f;
        MakeLabel(daily, "DayName" + std::to_string(i), "Day " + std::to_string(i + 1),
                  {{0.0f, 1.0f}, {120.0f, 36.0f}, {16.0f, y}}, Theme::bodySize, true, TextAnchor::MiddleLeft);
        MakeLabel(daily, "DayPrize" + std::to_string(i),
                  std::to_string(data.daily[i].amount) + " " + data.daily[i].unit,
                  {{1.0f, 1.0f}, {140.0f, 36.0f}, {-16.0f, y}}, Theme::bodySize, false,
                  TextAnchor::MiddleRight);
    }
    MakeLabel(daily, "DailyNote", "One free claim a calendar day.",
              {{0.5f, 0.0f}, {248.0f, 40.0f}, {0.0f, 16.0f}}, 18, false, TextAnchor::MiddleLeft,
              Theme::secondary);

    // What the game has recorded here, newest first.
    GameObject& recorded = column("recordedEvents", "RECORDED ON THIS MACHINE", 636.0f, 540.0f);
    // Left empty here for OnEnable to fill. It ends 376 units down the column, just where the note
    // below begins.
    Text& events = MakeLabel(recorded, "events", "", {{0.5f, 1.0f}, {508.0f, 320.0f}, {0.0f, -56.0f}}, 18,
                             false, TextAnchor::UpperLeft, Theme::text);
    MakeLabel(recorded, "EventsNote",
              "Kept in analytics.jsonl in the game's data folder.\nNothing leaves this machine.",
              {{0.5f, 0.0f}, {508.0f, 52.0f}, {0.0f, 12.0f}}, 18, false, TextAnchor::MiddleLeft,
              Theme::secondary);

    const Ref<GameObject> pageRef = &page;
    MakeButton(panel, "rewardsInfoClose", "CLOSE", {{1.0f, 0.0f}, {200.0f, 64.0f}, {-24.0f, 24.0f}}, true)
        .onClick.AddPersistentListener([pageRef] {
            if (pageRef) pageRef->SetActive(false);
        });
    page.AddComponent<RewardsInfoView>().events = &events;
    // Hidden last, so that the next SetActive(true) triggers OnEnable and a fresh read of the log.
    page.SetActive(false);
    return page;
}

}  // namespace ks::content
