// The preset courses' control points. Start lines sit on straights with room for the grid behind.
#include "content/track/CoursePresets.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace ks::content {

// Describes each preset course as a loop of control points (x, height, z) with a name, a look and
// a seed, for a builder to turn into a road. Grass lists its points by hand, while snow and city
// pass corners and heights to RoundedLoop, which walks the corners in order and spaces points
// along each straight and round each arc. The first point is not repeated at the end, so the
// reader of the list closes the loop. Heights pair with corners by index, and a side must be
// longer than the cuts at its two ends together.
std::vector<glm::vec3> RoundedLoop(const std::vector<glm::vec3>& corners, const std::vector<float>& heights) {
    std::vector<glm::vec3> points;
    const std::size_t n = corners.size();
    points.emplace_back((corners[0].x + corners[1].x) * 0.5f, (heights[0] + heights[1]) * 0.5f,
                        (corners[0].y + corners[1].y) * 0.5f);
    // Starts at corner 1, the far end of the side the first point lies on; the modulo brings
    // corner 0 round last.
    for (std::size_t step = 1; step <= n; ++step) {
        const std::size_t i = step % n;
        const glm::vec2 prev{corners[(i + n - 1) % n].x, corners[(i + n - 1) % n].y};
        const glm::vec2 c{corners[i].x, corners[i].y}, next{corners[(i + 1) % n].x, corners[(i + 1) % n].y};
        const float r = corners[i].z, y = heights[i];
        const glm::vec2 in = glm::normalize(c - prev), out = glm::normalize(next - c);
        // Signed angle from the incoming side to the outgoing one. At the city's corner 1, in (0,
        // 1) and out (1, 0) give -90 degrees.
        const float turn = std::atan2(in.x * out.y - in.y * out.x, glm::dot(in, out));
        // How far before the corner the arc leaves the side: 20 m for a right angle of radius 20,
        // as tan 45 is 1.
        const float cut = r * std::tan(std::abs(turn) * 0.5f);
        const glm::vec2 a = c - in * cut;
        // Centre of the arc, to the side the corner turns towards.
        const glm::vec2 normal = turn > 0.0f ? glm::vec2(-in.y, in.x) : glm::vec2(in.y, -in.x);
        const glm::vec2 centre = a + normal * r;
        // One step per 22.5 degrees, so 4 for a right angle, and at least 2 so a slight bend keeps
        // a middle point.
        const int steps = std::max(2, int(std::abs(turn) / (glm::pi<float>() / 8.0f)));
        // Even spacing along the straight before the arc: a far next point would make the curve
        // overshoot round the short steps of an arc and loop.
        const float spacing = r * std::abs(turn) / float(steps);
        const glm::vec3 from = points.back(), to{a.x, y, a.y};
        // The city's first straight runs 100 m to its arc at a spacing of 7.85 m: 12 pieces, so 11
        // points between. The end is left out because step 0 of the arc adds it. Height changes
        // only along straights; arcs are level.
        const int pieces = int(glm::length(glm::vec2(to.x - from.x, to.z - from.z)) / spacing);
        for (int k = 1; k < pieces; ++k) points.push_back(glm::mix(from, to, float(k) / float(pieces)));
        for (int k = 0; k <= steps; ++k) {
            const float angle = turn * float(k) / float(steps);
            const float cs = std::cos(angle), sn = std::sin(angle);
            const glm::vec2 from = a - centre;
            const glm::vec2 p = centre + glm::vec2(from.x * cs - from.y * sn, from.x * sn + from.y * cs);
            points.emplace_back(p.x, y, p.y);
        }
    }
    // Back to where the loop began, as evenly.
    const glm::vec3 from = points.back(), to = points.front();
    const int pieces = int(glm::length(glm::vec2(to.x - from.x, to.z - from.z)) / 8.0f);
    for (int k = 1; k < pieces; ++k) points.push_back(glm::mix(from, to, float(k) / float(pieces)));
    return points;
}

CourseDesc CircuitCourse() {
    CourseDesc d;
    d.name = "Circuit";
    d.environment = Environment::Grass;
    d.seed = 7;
    d.points = {
        {0, 0, 0},         {0, 0, 55},        {0, 0, 110},
        {0, 0, 160},       {0, 0, 200},  // the start straight
        {8.8f, 0, 221.2f}, {30, 0.2f, 230},   {51.2f, 0.4f, 221.2f},
        {60, 0.6f, 200},  // hairpin
        {66, 1.0f, 160},   {92, 2.0f, 122},   {130, 3.2f, 110},
        {180, 4.2f, 128},  {230, 4.6f, 120},  {260, 4.2f, 80},
        {266, 3.6f, 20},   {252, 3.0f, -40},  // sweepers
        {248, 2.6f, -60},  {248, 2.4f, -76},  {238, 2.2f, -104},
        {238, 2.0f, -124},  // chicane
        {230, 1.6f, -175}, {190, 1.2f, -208}, {130, 1.0f, -216},
        {70, 0.6f, -200},  {25, 0.2f, -168},  {5, 0, -118},
        {0, 0, -60},       {0, 0, -30},  // the long right onto the straight
    };
    return d;
}

CourseDesc SnowCourse() {
    CourseDesc d;
    d.name = "Snow Loop";
    d.environment = Environment::Snow;
    d.seed = 11;
    d.points = RoundedLoop({{0, -80, 30},
                            {0, 150, 28},
                            {90, 200, 24},
                            {170, 140, 32},
                            {140, 40, 22},
                            {200, -50, 30},
                            {100, -120, 36}},
                           {0.0f, 0.5f, 2.5f, 4.0f, 3.0f, 1.5f, 0.5f});
    return d;
}

CourseDesc CityCourse() {
    CourseDesc d;
    d.name = "City Loop";
    d.environment = Environment::City;
    d.seed = 23;
    d.points = RoundedLoop(
        {{0, -60, 20}, {0, 180, 20}, {120, 180, 18}, {120, 100, 18}, {220, 100, 20}, {220, -60, 22}},
        {0.0f, 0.3f, 0.6f, 0.8f, 0.6f, 0.2f});
    return d;
}

}  // namespace ks::content
