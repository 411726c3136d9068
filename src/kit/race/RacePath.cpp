// Sampling the course curve and finding riders on it.
#include "kit/race/RacePath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ks::kit {

namespace {

// Gives p1 at t = 0 and p2 at t = 1, so the curve passes through the control points. p0 and p3
// only shape the slope: at p1 it is half of p2 - p0, which the segment before shares, so the joins
// have no kink.
glm::vec3 CatmullRom(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2, const glm::vec3& p3,
                     float t) {
    const float t2 = t * t, t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

glm::vec3 Flat(const glm::vec3& v) {
    return {v.x, 0.0f, v.z};
}

}  // namespace

RacePath::RacePath(const std::vector<glm::vec3>& controlPoints, float width, bool closed, float spacing)
    : width_(std::max(0.0f, width)), spacing_(std::max(0.25f, spacing)), closed_(closed) {
    const std::size_t n = controlPoints.size();
    if (n < 2) return;
    // The segment loop asks for indices from -1 up to two past a segment's start. A closed path
    // wraps them and an open one repeats its end point: with four points, cp(-1) is point 3 when
    // closed and point 0 when open.
    auto cp = [&](long i) -> glm::vec3 {
        const long count = static_cast<long>(n);
        if (closed_) return controlPoints[static_cast<std::size_t>(((i % count) + count) % count)];
        return controlPoints[static_cast<std::size_t>(std::clamp(i, 0L, count - 1))];
    };

    // A dense pass along the curve, then resampled evenly by arc length.
    std::vector<glm::vec3> dense;
    const long segments = static_cast<long>(closed_ ? n : n - 1);
    for (long s = 0; s < segments; ++s) {
        const float span = glm::length(cp(s + 1) - cp(s));
        // About four dense points per requested spacing, measured on the straight line between
        // control points: a 20 m span at 2 m spacing gets 40 steps.
        const int steps = std::max(4, static_cast<int>(span / (spacing_ * 0.25f)));
        for (int k = 0; k < steps; ++k)
            dense.push_back(
                CatmullRom(cp(s - 1), cp(s), cp(s + 1), cp(s + 2), static_cast<float>(k) / steps));
    }
    // Each segment stops short of t = 1 because the next one starts there, so the very last point
    // has to be added by hand.
    dense.push_back(closed_ ? cp(0) : cp(segments));

    std::vector<float> along(dense.size(), 0.0f);
    for (std::size_t i = 1; i < dense.size(); ++i)
        along[i] = along[i - 1] + glm::length(dense[i] - dense[i - 1]);
    length_ = along.back();
    // Control points that all coincide give no length; leaving here keeps samples_ empty and
    // avoids a zero step.
    if (length_ <= 0.0f) return;

    // The step is stretched or shrunk so that a whole number of them fills the path: 100.6 m at 2
    // m gives 50 steps of 2.012 m. spacing_ must then hold this real step, since IndexAt turns a
    // distance into an index by dividing by it.
    const int count = std::max(2, static_cast<int>(std::round(length_ / spacing_)));
    const float step = length_ / static_cast<float>(count);
    spacing_ = step;
    // The wanted distance only grows, so j never has to go back and the resampling is a single
    // walk over the dense points.
    std::size_t j = 0;
    // A closed path does not repeat its first sample at the end; an open one ends on its last point.
    const int last = closed_ ? count - 1 : count;
    for (int k = 0; k <= last; ++k) {
        const float d = std::min(length_, step * static_cast<float>(k));
        while (j + 2 < along.size() && along[j + 1] < d) ++j;
        const float seg = along[j + 1] - along[j];
        const float t = seg > 0.0f ? (d - along[j]) / seg : 0.0f;
        Sample s;
        s.point = glm::mix(dense[j], dense[j + 1], std::clamp(t, 0.0f, 1.0f));
        s.distance = d;
        samples_.push_back(s);
    }
    // The racing line is built from the curvature that ComputeFrames stores, so this order
    // matters.
    ComputeFrames();
    ComputeRacingLine();
    // Project relies on this bound to skip segments, so it has to include the closing step of a
    // closed path.
    for (std::size_t i = 0; i < samples_.size(); ++i) {
        const bool wraps = i + 1 == samples_.size();
        if (wraps && !closed_) break;
        const glm::vec3& next = wraps ? samples_.front().point : samples_[i + 1].point;
        longestStep_ = std::max(longestStep_, glm::distance(samples_[i].point, next));
    }
}

void RacePath::ComputeFrames() {
    const std::size_t n = samples_.size();
    auto neighbour = [&](std::size_t i, int by) -> const Sample& {
        const long k = static_cast<long>(i) + by;
        if (closed_)
            return samples_[static_cast<std::size_t>((k + static_cast<long>(n)) % static_cast<long>(n))];
        return samples_[static_cast<std::size_t>(std::clamp(k, 0L, static_cast<long>(n) - 1))];
    };
    for (std::size_t i = 0; i < n; ++i) {
        // The direction comes from the samples on both sides; at the ends of an open path the
        // clamped neighbour makes it one-sided. Two neighbours at the same place, as on a closed
        // path of two samples, fall back to +Z.
        glm::vec3 t = neighbour(i, 1).point - neighbour(i, -1).point;
        if (glm::length(t) < 1e-6f) t = {0.0f, 0.0f, 1.0f};
        samples_[i].tangent = glm::normalize(t);
        glm::vec3 flat = Flat(samples_[i].tangent);
        if (glm::length(flat) < 1e-6f) flat = {0.0f, 0.0f, 1.0f};
        flat = glm::normalize(flat);
        // +Y up and +Z forward put +X on the right: right = up x forward.
        samples_[i].right = glm::normalize(glm::cross(glm::vec3(0, 1, 0), flat));
    }
    // A second loop, because the curvature at a sample needs the finished tangents of the samples
    // up to two steps ahead.
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 a = glm::normalize(Flat(neighbour(i, -2).tangent) + glm::vec3(1e-9f));
        const glm::vec3 b = glm::normalize(Flat(neighbour(i, 2).tangent) + glm::vec3(1e-9f));
        const float turn =
            std::atan2(glm::cross(a, b).y, glm::dot(a, b));  // about +Y: + turns +Z to +X, right
        // The turn is measured from two samples before to two after, four steps in all. With 2 m
        // steps, a right turn of 0.4 rad over 8 m gives 0.05, a bend of 20 m radius.
        const float span = 4.0f * spacing_;
        samples_[i].curvature = span > 0.0f ? turn / span : 0.0f;
    }
}

void RacePath::ComputeRacingLine() {
    // Take the inside of each bend, smoothed along the path so the line swings out before it and
    // clips the apex: the smoothed curvature scaled to the usable half width.
    const std::size_t n = samples_.size();
    const float half = std::max(0.0f, width_ * 0.5f - 1.5f);
    std::vector<float> line(n, 0.0f);
    // The offset reaches its full value at a curvature of 1/60, so bends of 60 m radius or tighter
    // all ask for the whole usable half.
    for (std::size_t i = 0; i < n; ++i)
        line[i] = std::clamp(samples_[i].curvature * 60.0f, -1.0f, 1.0f) * half;
    // Averages over about 20 m either side whatever the spacing: 10 samples each way at 2 m.
    const int radius = std::max(1, static_cast<int>(20.0f / spacing_));
    for (int pass = 0; pass < 3; ++pass) {
        std::vector<float> smooth(n, 0.0f);
        for (std::size_t i = 0; i < n; ++i) {
            float sum = 0.0f;
            int taken = 0;
            for (int k = -radius; k <= radius; ++k) {
                long j = static_cast<long>(i) + k;
                if (closed_)
                    j = (j + static_cast<long>(n)) % static_cast<long>(n);
                else if (j < 0 || j >= static_cast<long>(n))
                    continue;
                sum += line[static_cast<std::size_t>(j)];
                // Near the ends of an open path fewer samples are in reach; dividing by those
                // actually taken keeps the average from sinking towards zero.
                ++taken;
            }
            smooth[i] = taken ? sum / static_cast<float>(taken) : 0.0f;
        }
        line = smooth;
    }
    for (std::size_t i = 0; i < n; ++i) samples_[i].racingLine = std::clamp(line[i], -half, half);
}

float RacePath::Wrap(float distance) const {
    if (length_ <= 0.0f) return 0.0f;
    if (!closed_) return std::clamp(distance, 0.0f, length_);
    // Within the lap or the next one: what fmod gives, exactly, without its cost (a rider's planning
    // asks this dozens of times a frame).
    if (distance >= 0.0f && distance < length_) return distance;
    if (distance >= length_ && distance < 2.0f * length_) return distance - length_;
    // fmod keeps the sign of its input: -5 on a 100 m lap stays -5 and becomes 95. A tiny negative
    // value can round up to the full length when it is added, which the last line turns into 0.
    float d = std::fmod(distance, length_);
    if (d < 0.0f) d += length_;
    return d >= length_ ? 0.0f : d;
}

// On a closed 100 m path, from 95 to 5 is -90, which is below -50 and becomes +10. An open path
// gives the plain difference, without clamping either distance.
float RacePath::Delta(float from, float to) const {
    float d = to - from;
    if (closed_ && length_ > 0.0f) {
        d = std::fmod(d, length_);
        if (d > length_ * 0.5f) d -= length_;
        if (d < -length_ * 0.5f) d += length_;
    }
    return d;
}

// Needs at least one sample, which the public callers check first. The min covers the end of an
// open path and a division that rounds up past the last sample.
std::size_t RacePath::IndexAt(float distance) const {
    const float d = Wrap(distance);
    const auto i = static_cast<std::size_t>(d / spacing_);
    return std::min(i, samples_.size() - 1);
}

RacePath::Between RacePath::BetweenAt(float distance) const {
    const float d = Wrap(distance);
    const std::size_t i = IndexAt(d);
    // The last sample of a closed path is followed by the first, one spacing further on, so the
    // same division by spacing_ gives t there too.
    const bool wraps = closed_ && i + 1 == samples_.size();
    if (!wraps && i + 1 >= samples_.size()) return {&samples_.back(), &samples_.back(), 0.0f, d, true};
    const Sample& a = samples_[i];
    const Sample& b = wraps ? samples_.front() : samples_[i + 1];
    return {&a, &b, std::clamp((d - a.distance) / spacing_, 0.0f, 1.0f), d, false};
}

RacePath::Sample RacePath::At(float distance) const {
    if (samples_.empty()) return {};
    const Between at = BetweenAt(distance);
    if (at.end) return *at.a;
    const Sample &a = *at.a, &b = *at.b;
    const float t = at.t;
    Sample s;
    s.point = glm::mix(a.point, b.point, t);
    // Mixing unit vectors shortens them, hence the normalising; the tiny offset keeps two opposite
    // ones from cancelling to a zero vector.
    s.tangent = glm::normalize(glm::mix(a.tangent, b.tangent, t) + glm::vec3(0, 0, 1e-9f));
    s.right = glm::normalize(glm::mix(a.right, b.right, t) + glm::vec3(1e-9f, 0, 0));
    s.distance = at.distance;
    s.curvature = glm::mix(a.curvature, b.curvature, t);
    s.racingLine = glm::mix(a.racingLine, b.racingLine, t);
    return s;
}

float RacePath::CurvatureAt(float distance) const {
    if (samples_.empty()) return 0.0f;
    const Between at = BetweenAt(distance);
    return at.end ? at.a->curvature : glm::mix(at.a->curvature, at.b->curvature, at.t);
}

// right is horizontal, so the point keeps the height of the centre line.
glm::vec3 RacePath::OffsetPoint(float distance, float lateral) const {
    const Sample s = At(distance);
    return s.point + s.right * lateral;
}

// Replaces `best` only when this segment is strictly nearer, so on a tie the segment tried first
// wins. The last sample of an open path starts no segment and changes nothing.
void RacePath::ProjectOnSegment(std::size_t i, const glm::vec3& p, Projection& best, float& bestD2) const {
    const std::size_t n = samples_.size();
    const bool wraps = i + 1 == n;
    if (wraps && !closed_) return;
    const Sample& a = samples_[i];
    const Sample& b = wraps ? samples_.front() : samples_[i + 1];
    const glm::vec3 ab = b.point - a.point;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a.point, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const glm::vec3 q = a.point + ab * t;
    const float d2 = glm::dot(p - q, p - q);
    if (d2 >= bestD2) return;
    bestD2 = d2;
    best.point = q;
    // At the far end of the closing segment this equals the lap length, which Wrap brings back to
    // 0.
    best.distance = Wrap(a.distance + t * spacing_);
    // Measured along the horizontal right vector, so height above the road does not count as
    // sideways offset.
    best.lateral = glm::dot(p - q, glm::normalize(glm::mix(a.right, b.right, t) + glm::vec3(1e-9f, 0, 0)));
}

RacePath::Projection RacePath::Project(const glm::vec3& position, float hint, float window) const {
    Projection best;
    if (samples_.empty()) return best;
    float bestD2 = std::numeric_limits<float>::max();
    const std::size_t n = samples_.size();
    // No point of a segment is nearer than its start less the segment's length: a segment starting
    // farther off than a distance already found plus the longest step (and a millimetre for
    // rounding) cannot hold the nearest point and is passed over. The answer is the one trying every
    // segment in turn gives.
    float passOver2 = std::numeric_limits<float>::infinity();
    // With a point found 3 m away and a longest step of 2 m, segments starting more than about 5 m
    // off are skipped.
    const auto bound = [&](float d2) {
        const float r = std::sqrt(d2) + longestStep_ * 1.001f + 1e-3f;
        passOver2 = std::min(passOver2, r * r);
    };
    const auto consider = [&](std::size_t i) {
        const glm::vec3 fromStart = position - samples_[i].point;
        if (glm::dot(fromStart, fromStart) > passOver2) return;
        const float before = bestD2;
        ProjectOnSegment(i, position, best, bestD2);
        if (bestD2 < before) bound(bestD2);
    };
    // Everything is searched when there is no hint or when the window, reaching both ways, would
    // cover the whole path anyway.
    if (hint < 0.0f || window <= 0.0f || window * 2.0f >= length_) {
        for (std::size_t i = 0; i < n; ++i) consider(i);
        return best;
    }
    const long centre = static_cast<long>(IndexAt(hint));
    // The rider is most often on the segment at the hint: how near it is bounds the search at once.
    Projection atHint;
    float hintD2 = std::numeric_limits<float>::max();
    // Only the distance is used, to set the bound; `best` is left alone so that ties still go to
    // the first segment in search order.
    ProjectOnSegment(static_cast<std::size_t>(centre), position, atHint, hintD2);
    if (hintD2 < std::numeric_limits<float>::max()) bound(hintD2);
    // The extra segment makes up for the truncated division and for a hint part-way along its
    // segment.
    const long reach = static_cast<long>(window / spacing_) + 1;
    for (long k = -reach; k <= reach; ++k) {
        long i = centre + k;
        // The window is under half the path here, so one added lap is enough to make the index
        // positive.
        if (closed_)
            i = (i + static_cast<long>(n)) % static_cast<long>(n);
        else if (i < 0 || i >= static_cast<long>(n))
            continue;
        consider(static_cast<std::size_t>(i));
    }
    return best;
}

}  // namespace ks::kit
