// A crowd by the start and finish line: a murmur from the stands that rises while the countdown
// runs, roars at GO and at every rider's finish, and cheers each rider through on every lap, then
// settles back. Heard from where its object stands, so it is loud on the line and fades down the
// course. Follows the live race director; without one it only murmurs.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "kit/race/RaceDirector.h"

namespace ks {
class AudioClip;
class AudioSource;
}  // namespace ks

namespace ks::kit {

// The crowd's murmur, a loop of a few seconds made on first use and shared after; like the bike's
// loops, safe from any thread and never destroyed.
std::shared_ptr<AudioClip> CrowdClip();

class CrowdNoise : public Component {
  public:
    Ref<AudioSource> source;    // made on this object at Awake when not set: 3D, looping
    float calm = 0.3f;          // the murmur's volume between the moments
    float minDistance = 15.0f;  // the width of the stands: full volume within it
    float maxDistance = 300.0f;

    float excitement() const { return excitement_; }  // 0 calm .. 1 roaring

    void Awake() override;
    void Update() override;

  private:
    void Cheer(float how) { excitement_ = excitement_ > how ? excitement_ : how; }

    float excitement_ = 0.0f;
    const RaceDirector* seen_ = nullptr;  // the director the counts below were read from
    RacePhase seenPhase_ = RacePhase::Grid;
    std::size_t seenFinishers_ = 0;
    int seenLaps_ = 0;
};

}  // namespace ks::kit
