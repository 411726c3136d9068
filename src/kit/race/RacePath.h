// A course's centre line: a smooth curve through control points, sampled evenly by distance, with a
// road width and the racing line AI riders follow. Open (point to point) or closed (laps). Every
// rider's progress, the respawn point and the AI's aim are distances along it.
#pragma once

#include <glm/glm.hpp>

#include <vector>

namespace ks::kit {

class RacePath {
  public:
    struct Sample {
        glm::vec3 point{0.0f};
        glm::vec3 tangent{0.0f, 0.0f, 1.0f};  // unit, along the direction of travel
        glm::vec3 right{1.0f, 0.0f, 0.0f};    // unit, horizontal, to the rider's right
        float distance = 0.0f;                // from the start, metres
        float curvature = 0.0f;               // 1/m, positive for a right-hand bend
        float racingLine = 0.0f;              // lateral offset of the racing line, metres (+ right)
    };

    // Where a position lies along the path.
    struct Projection {
        float distance = 0.0f;  // along the path, in [0, length)
        float lateral = 0.0f;   // signed offset from the centre line, + right
        glm::vec3 point{0.0f};  // nearest point on the centre line
    };

    RacePath() = default;
    // A curve through `controlPoints` (at least two; fewer give an empty path), `width` metres wide,
    // sampled about every `spacing` metres. A closed path joins the last point back to the first.
    RacePath(const std::vector<glm::vec3>& controlPoints, float width, bool closed, float spacing = 2.0f);

    bool empty() const { return samples_.size() < 2; }
    bool closed() const { return closed_; }
    float width() const { return width_; }
    float length() const { return length_; }
    const std::vector<Sample>& samples() const { return samples_; }

    // Distances wrap round a closed path and are clamped to the ends of an open one.
    float Wrap(float distance) const;
    Sample At(float distance) const;  // interpolated between the samples around `distance`
    glm::vec3 PointAt(float distance) const { return At(distance).point; }
    glm::vec3 TangentAt(float distance) const { return At(distance).tangent; }
    float CurvatureAt(float distance) const;  // At(distance).curvature, without the rest of the sample
    // The point `lateral` metres right of the centre line (negative: left).
    glm::vec3 OffsetPoint(float distance, float lateral) const;
    // Signed distance from a to b going forwards, the short way round a closed path.
    float Delta(float from, float to) const;

    // Nearest point of the centre line to `position`. With a hint (a rider's last distance) only
    // the stretch within `window` metres of it is searched, which is what keeps it cheap per frame.
    Projection Project(const glm::vec3& position, float hint = -1.0f, float window = 40.0f) const;

  private:
    void ComputeFrames();
    void ComputeRacingLine();
    std::size_t IndexAt(float distance) const;
    // The samples either side of a distance on the path (not empty), `t` of the way from `a` to
    // `b`; past the end of an open path, only its last sample (`end`).
    struct Between {
        const Sample* a;
        const Sample* b;
        float t;
        float distance;  // wrapped
        bool end;
    };
    Between BetweenAt(float distance) const;
    void ProjectOnSegment(std::size_t i, const glm::vec3& p, Projection& best, float& bestD2) const;

    std::vector<Sample> samples_;
    float width_ = 0.0f;
    float length_ = 0.0f;
    float spacing_ = 2.0f;
    float longestStep_ = 0.0f;  // the longest straight line between neighbouring samples
    bool closed_ = false;
};

}  // namespace ks::kit
