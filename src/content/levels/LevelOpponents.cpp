// Which bikes a level's opponents ride. The field belongs to the level, not to the player's pick:
// a newcomer on the starter bike meets the garage's slowest machines on the first levels, and the
// field climbs through the garage, by the stat bars, as the run goes on, to the quick bikes on
// the last levels. Buying a bike never changes whom a level races against.
#include <algorithm>
#include <numeric>
#include <vector>

#include "content/GarageCatalogue.h"
#include "content/levels/LevelContent.h"

namespace ks::content {
namespace {

float StatsTotal(const GarageVehicle& v) {
    return v.speed + v.acceleration + v.handling + v.braking;
}

}  // namespace

int LevelOpponentBike(int levelNumber, int slot) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    const int count = static_cast<int>(vehicles.size());
    if (count == 0) return 0;
    // The garage's bikes from the weakest to the best; a tie keeps the catalogue's order.
    std::vector<int> byStrength(static_cast<std::size_t>(count));
    std::iota(byStrength.begin(), byStrength.end(), 0);
    std::stable_sort(byStrength.begin(), byStrength.end(), [&](int a, int b) {
        return StatsTotal(vehicles[std::size_t(a)]) < StatsTotal(vehicles[std::size_t(b)]);
    });
    // Three neighbouring bikes per level, their window sliding from the weakest three on the
    // first level to the quickest short of the very best on the last: slowly at first, faster
    // towards the end, so the middle of the run, ridden on the first bike bought, stays a race the
    // player can win, and the best bike, bought for the finale, keeps an edge there.
    const int level = std::clamp(levelNumber, 0, kLevelCount - 1);
    const int span = std::min(3, count);
    const int top = std::max(0, count - span - 1);
    const int last = kLevelCount - 1;
    const int first = std::min(top, (count - span) * level * level / (last * last));
    const int rank = std::min(count - 1, first + std::max(slot, 0) % span);
    return byStrength[std::size_t(rank)];
}

}  // namespace ks::content
