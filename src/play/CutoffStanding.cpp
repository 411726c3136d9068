#include "play/CutoffStanding.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace {
constexpr float kSlowest = 4.0f;  // m/s: below this a gap is not worth dividing by
constexpr float kThrough = 1e9f;  // the progress of an opponent through the finish gate
constexpr glm::vec4 kAhead = {0.18f, 0.77f, 0.71f, 1.0f};
constexpr glm::vec4 kBehind = {0.90f, 0.22f, 0.27f, 1.0f};

const char* Ordinal(int n) {
    switch (n) {
        case 1:
            return "st";
        case 2:
            return "nd";
        case 3:
            return "rd";
        default:
            return "th";
    }
}
}  // namespace

float CutoffStanding::GapSeconds(float playerProgress, float playerSpeed, float cutoffProgress,
                                 float cutoffSpeed) {
    // How long ago the one in front was where the one behind is now, at the front one's pace.
    const float metres = playerProgress - cutoffProgress;
    return metres / std::max(metres >= 0.0f ? playerSpeed : cutoffSpeed, kSlowest);
}

void CutoffStanding::Update() {
    const auto* director = ks::kit::RaceDirector::instance.get();
    const ks::kit::Racer* player = director ? director->player() : nullptr;
    const bool show = player && player->racing() && director->phase() == ks::kit::RacePhase::Racing;
    if (auto* b = block.get(); b && b->activeSelf() != show) b->SetActive(show);
    if (!show) return;

    // The opponents' progress, and the speed of each (to time the gap the cut-off rider must close).
    std::array<float, 16> progress{};
    std::array<float, 16> speeds{};
    int count = 0;
    for (const auto& ref : director->racers) {
        const ks::kit::Racer* r = ref.get();
        if (!r || r->isPlayer || count >= static_cast<int>(progress.size())) continue;
        // An opponent through the finish is past any gap the player could close.
        progress[static_cast<std::size_t>(count)] = r->finished ? kThrough : r->progress;
        speeds[static_cast<std::size_t>(count)] = r->bike ? std::max(0.0f, r->bike->speed()) : 0.0f;
        ++count;
    }
    float seconds = std::numeric_limits<float>::quiet_NaN();
    if (cutoffOpponent >= 1 && count >= cutoffOpponent) {
        // The opponent now at the cut-off: the one with that many (counting itself) at or ahead.
        std::array<int, 16> order{};
        for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
        const auto at = [&](int i) { return progress[static_cast<std::size_t>(i)]; };
        std::nth_element(order.begin(), order.begin() + (cutoffOpponent - 1), order.begin() + count,
                         [&](int a, int b) { return at(a) > at(b); });
        const int cut = order[static_cast<std::size_t>(cutoffOpponent - 1)];
        const float playerSpeed = player->bike ? std::max(0.0f, player->bike->speed()) : 0.0f;
        seconds = GapSeconds(player->progress, playerSpeed, at(cut), speeds[static_cast<std::size_t>(cut)]);
        if (at(cut) >= kThrough) {  // the cut-off rider is through: the level is lost
            if (auto* b = block.get()) b->SetActive(false);
            return;
        }
    }

    const int state = std::isnan(seconds) ? -1 : seconds >= 0.0f ? 1 : 0;
    const int tenths =
        std::isnan(seconds) ? 0 : static_cast<int>(std::lround(std::min(std::abs(seconds), 999.0f) * 10.0f));
    if (state == shownState_ && tenths == shownTenths_) return;
    if (state != shownState_) {
        if (auto* c = caption.get())
            c->text = state < 0 ? std::string("FINISH TO WIN") : fmt::format("TOP {} WINS", cutoffOpponent);
        if (auto* s = sub.get())
            s->text = state < 0 ? std::string("no one to beat")
                                : fmt::format("{} {}{} rider", state == 1 ? "ahead of" : "behind",
                                              cutoffOpponent, Ordinal(cutoffOpponent));
        if (auto* m = marker.get()) m->colour = state == 0 ? kBehind : kAhead;
    }
    shownState_ = state;
    shownTenths_ = tenths;
    if (auto* g = gap.get()) {
        if (state < 0) {
            g->text = "-";
        } else {
            g->text = fmt::format("{}{}.{} s", state == 1 ? "+" : "-", tenths / 10, tenths % 10);
        }
    }
}
