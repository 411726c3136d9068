// The roads of the levels. A point-to-point course is ridden out as legs from its start (so many
// metres, turning so many degrees and climbing so many metres on the way); a loop is a rounded
// polygon. The early levels are short and gentle; later ones are longer, tighter and hillier,
// with jumps and more hazards.
#include "content/levels/LevelCourses.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "content/track/CoursePresets.h"

namespace ks::content {
namespace {

struct Leg {
    float length;     // metres
    float turn = 0;   // degrees over the leg, + to the left
    float climb = 0;  // metres over the leg
};

// Jumps: a short steep kicker, a lip, and a longer landing back down to where it began, then a
// straight as long as the fastest bike flies, so nobody lands in the next bend.
void Jump(std::vector<Leg>& legs, float height) {
    legs.push_back({24.0f, 0.0f, height});
    legs.push_back({8.0f, 0.0f, 0.0f});
    legs.push_back({40.0f, 0.0f, -height});
    legs.push_back({60.0f});
}

// The centre line ridden out from the origin heading +Z, a point every few metres.
std::vector<glm::vec3> Ride(const std::vector<Leg>& legs) {
    constexpr float kStep = 8.0f;
    std::vector<glm::vec3> points{glm::vec3(0.0f)};
    glm::vec3 at(0.0f);
    float heading = 0.0f;  // radians from +Z towards +X, the right-hand side of a rider facing +Z
    for (const Leg& leg : legs) {
        const int steps = std::max(1, int(std::round(leg.length / kStep)));
        const float step = leg.length / float(steps);
        for (int k = 0; k < steps; ++k) {
            // A left turn (+) swings the heading away from the right-hand side, half a step
            // before the step and half after, so each step follows the arc's chord.
            heading -= glm::radians(leg.turn) / float(steps) * 0.5f;
            at += glm::vec3(std::sin(heading), 0.0f, std::cos(heading)) * step;
            heading -= glm::radians(leg.turn) / float(steps) * 0.5f;
            at.y += leg.climb / float(steps);
            points.push_back(at);
        }
    }
    return points;
}

constexpr float kRunOut = 150.0f;

// The finish comes at the end of the last leg; a straight run-out follows it, so finishers roll
// to a stop on the road, not in the field beyond it.
CourseDesc PointToPoint(std::vector<Leg> legs) {
    legs.push_back({kRunOut});
    CourseDesc d;
    d.closed = false;
    d.points = Ride(legs);
    d.startDistance = 45.0f;  // the grid stands on the opening straight
    d.runOut = kRunOut;
    return d;
}

CourseDesc Loop(const std::vector<glm::vec3>& corners, const std::vector<float>& heights) {
    CourseDesc d;
    d.closed = true;
    d.points = RoundedLoop(corners, heights);
    return d;
}

LevelDesign Design(int number) {
    LevelDesign l;
    std::vector<Leg> legs;
    switch (number) {
        case 0:  // a gentle first run: long straights, wide bends, flat
            legs = {{90}, {90, 35}, {140}, {110, -55}, {150}, {80, 30}, {200}};
            l.course = PointToPoint(legs);
            break;
        case 1:  // down a valley in sweeping esses
            legs = {{90},         {80, -40, -1}, {70, 0, -1}, {90, 70, -2}, {60}, {90, -70, -2},
                    {120, 0, -1}, {100, 45, 1},  {140},       {70, -30},    {120}};
            l.course = PointToPoint(legs);
            l.stones = {0.55f};
            break;
        case 2:  // a loop round a ridge
            l.course = Loop({{0, -60, 28},
                             {0, 200, 34},
                             {140, 260, 36},
                             {250, 170, 30},
                             {180, 40, 26},
                             {220, -80, 34},
                             {90, -130, 30}},
                            {0.0f, 2.0f, 5.0f, 6.0f, 4.0f, 2.0f, 0.5f});
            l.stones = {0.3f, 0.7f};
            break;
        case 3:  // up a hillside in switchbacks
            legs = {{90},        {60, 0, 1},   {110, 160, 5},  {130, 0, 6},   {110, -160, 5},
                    {130, 0, 5}, {100, 90, 2}, {160, -20, -4}, {120, 40, -6}, {150}};
            l.course = PointToPoint(legs);
            break;
        case 4:  // the first pendulums
            legs = {{90},          {100, 30}, {120},     {90, -80, 2}, {160, 0, 2},
                    {110, 70, -2}, {180},     {80, -30}, {150}};
            l.course = PointToPoint(legs);
            l.pendulums = {0.3f, 0.72f};
            break;
        case 5:  // a chase round a loop: the field starts ahead, the gate is passed twice
            l.course = Loop({{0, -70, 30},
                             {0, 210, 32},
                             {120, 280, 30},
                             {260, 230, 34},
                             {230, 90, 28},
                             {300, -40, 32},
                             {160, -140, 36}},
                            {0.0f, 1.5f, 3.5f, 5.0f, 4.5f, 2.5f, 1.0f});
            l.stones = {0.45f};
            break;
        case 6:  // the gate again, round a tighter loop with a pendulum on the back straight
            l.course = Loop({{0, -60, 26},
                             {0, 230, 28},
                             {90, 290, 24},
                             {170, 220, 24},
                             {150, 120, 22},
                             {280, 90, 30},
                             {290, -60, 30},
                             {140, -120, 32}},
                            {0.0f, 1.0f, 3.0f, 4.0f, 3.0f, 2.0f, 1.5f, 0.5f});
            l.pendulums = {0.62f};
            break;
        case 7:  // jumps along a rolling street
            legs = {{90}, {110}};
            Jump(legs, 2.0f);
            legs.insert(legs.end(), {{100, 45, 1}, {120}, {90, -45, -1}, {80}});
            Jump(legs, 2.4f);
            legs.insert(legs.end(), {{110, -60}, {140}, {80, 40}, {130}});
            l.course = PointToPoint(legs);
            break;
        case 8:  // a garden of floating stones, and two pendulums
            l.course = Loop({{0, -80, 32},
                             {0, 220, 34},
                             {100, 300, 30},
                             {230, 300, 30},
                             {330, 200, 34},
                             {300, 60, 26},
                             {340, -70, 32},
                             {180, -160, 40}},
                            {0.0f, 2.0f, 4.0f, 6.0f, 7.0f, 5.0f, 3.0f, 1.0f});
            l.pendulums = {0.25f, 0.72f};
            l.stones = {0.15f, 0.45f, 0.85f};
            break;
        case 9:  // a long haul across open country
            legs = {{90},  {160, 20},     {200, 0, 3}, {120, -60, 3}, {180, 0, -2}, {130, 75, -2},
                    {200}, {110, -45, 2}, {190, 0, 2}, {90, 35, -3},  {140},        {80, -20}};
            l.course = PointToPoint(legs);
            l.pendulums = {0.5f};
            l.stones = {0.8f};
            break;
        case 10:  // a twisting loop: short straights, many bends
            l.course = Loop({{0, -50, 24},
                             {0, 160, 24},
                             {70, 200, 22},
                             {110, 130, 22},
                             {190, 150, 24},
                             {230, 60, 22},
                             {160, 10, 22},
                             {230, -70, 26},
                             {100, -110, 28}},
                            {0.0f, 1.0f, 2.0f, 3.0f, 2.5f, 2.0f, 1.5f, 1.0f, 0.5f});
            l.pendulums = {0.55f};
            break;
        case 11:  // the high road: a long climb with jumps at the top
            legs = {{90}, {120, 0, 4}, {110, 70, 6}, {150, 0, 8}, {110, -90, 6}, {90, 0, 2}};
            Jump(legs, 1.6f);
            legs.insert(legs.end(), {{140, 50}, {160}});
            Jump(legs, 1.6f);
            legs.insert(legs.end(),
                        {{90, -50, -2}, {100, 0, -2}, {100, 45, -3}, {120, 0, -3}, {90, -35}, {120}});
            l.course = PointToPoint(legs);
            l.stones = {0.35f};
            break;
        case 12:  // an alley of pendulums
            legs = {{90},        {140}, {90, 40},   {160}, {100, -80}, {170, 0, 2},
                    {90, 60, 1}, {150}, {100, -40}, {170}, {80, 30},   {120}};
            l.course = PointToPoint(legs);
            l.pendulums = {0.2f, 0.38f, 0.56f, 0.76f};
            break;
        case 13:  // a grand loop, fast and long
            l.course = Loop({{0, -100, 40},
                             {0, 280, 44},
                             {150, 380, 40},
                             {330, 360, 40},
                             {420, 220, 44},
                             {360, 60, 34},
                             {420, -100, 40},
                             {240, -200, 48}},
                            {0.0f, 2.0f, 5.0f, 8.0f, 7.0f, 5.0f, 3.0f, 1.0f});
            l.pendulums = {0.3f, 0.7f};
            l.stones = {0.5f, 0.9f};
            break;
        case 14:  // leaps of faith: three jumps and pendulums between them
            legs = {{90}, {100}};
            Jump(legs, 2.0f);
            legs.insert(legs.end(), {{110, 50, 2}, {130}, {100, -70, 2}, {90}});
            Jump(legs, 2.2f);
            legs.insert(legs.end(), {{130, 60, -2}, {160}, {110, -45}, {140}});
            Jump(legs, 2.4f);
            legs.insert(legs.end(), {{120, 30, -2}, {140}});
            l.course = PointToPoint(legs);
            l.pendulums = {0.62f};
            l.stones = {0.45f};
            break;
        default:  // the finale: a long loop with everything on it
            l.course = Loop({{0, -100, 34},
                             {0, 260, 36},
                             {110, 360, 30},
                             {250, 320, 28},
                             {260, 200, 26},
                             {400, 170, 36},
                             {440, -20, 34},
                             {330, -120, 30},
                             {200, -70, 26},
                             {120, -190, 36}},
                            {0.0f, 2.0f, 5.0f, 7.0f, 6.0f, 8.0f, 6.0f, 4.0f, 3.0f, 1.0f});
            l.pendulums = {0.23f, 0.55f, 0.8f};
            l.stones = {0.35f, 0.65f, 0.95f};
            break;
    }
    return l;
}

}  // namespace

LevelDesign LevelDesignOf(int number, Environment environment) {
    number = std::clamp(number, 0, 15);
    LevelDesign l = Design(number);
    l.course.name = "Course";
    l.course.environment = environment;
    l.course.seed = 101u + unsigned(number) * 7919u;
    l.course.checkpointCount = 4;
    l.course.lit = false;  // the scene's environment lights it
    return l;
}

}  // namespace ks::content
