// One rider in a race, the player or an AI: where it is along the course, its laps, its place and
// its result. The race director writes these; the HUD and the game read them.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks::kit {

class BikeController;

class Racer : public Component {
  public:
    std::string displayName;
    std::string bikeName;  // names the bike in stored records (best times); may be empty
    bool isPlayer = false;
    Ref<BikeController> bike;  // the bike on this object; found at Awake when not set

    // Progress, kept by the race director.
    int lap = 0;             // laps completed
    float distance = 0.0f;   // along the course within the current lap, metres
    float progress = 0.0f;   // laps × course length + distance: what positions are sorted by
    float lateral = 0.0f;    // metres right of the centre line
    int position = 1;        // 1 leads
    int nextCheckpoint = 0;  // index into the director's checkpoints
    bool finished = false;
    bool eliminated = false;  // knocked out (lap knockout, elimination) or out of time (checkpoints)
    double finishTime = 0.0;  // race time when it crossed the line for the last time
    int lapsDown = 0;         // whole laps behind the first home as it crossed the line
    double lapStartTime = 0.0;
    double lastLapTime = 0.0;
    double bestLapTime = 0.0;    // 0 until a lap is done
    float score = 0.0f;          // speed trap: the average of its best km/h at each trap; drift points
    float lastTrapSpeed = 0.0f;  // km/h at the last speed trap
    float driftCombo = 0.0f;     // points of the slide under way, banked when it ends cleanly
    float driftCalm = 0.0f;      // seconds since the slide last held its angle
    float clock = 0.0f;          // checkpoints race: seconds left before time is up
    float clockGain = 0.0f;      // seconds the last gate put on it
    double clockGainAt = -1.0;   // race time of that gate; negative before the first

    // Respawning: the last passed point of the course, and the fade under way (0 none .. 1 black).
    float safeDistance = 0.0f;
    float offCourseTime = 0.0f;
    float respawnTimer = -1.0f;  // < 0 when not respawning
    float fade = 0.0f;

    bool racing() const { return !finished && !eliminated; }
    void Awake() override;
};

}  // namespace ks::kit
