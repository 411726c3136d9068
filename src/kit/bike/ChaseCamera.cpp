// Follows the bike's drawn position (not its 50 Hz physics pose), so neither the bike nor the world
// stutters when frames and physics steps do not line up.
#include "kit/bike/ChaseCamera.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "kit/bike/BikeController.h"
#include "kit/input/TouchControls.h"

namespace ks::kit {
namespace {

// A critically damped spring towards `goal` (frame-rate independent for any step).
template <class T>
void Spring(T& value, T& velocity, const T& goal, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 1e-3f);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const T change = value - goal;
    const T temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    value = goal + (change + temp) * decay;
}

const int kRayMask = ~(1 << BikeController::kLayer);
const int kBikeMask = 1 << BikeController::kLayer;
// Above the rider's helmet and behind the seat, clear of the bike's own colliders.
constexpr float kPivotHeight = 1.7f, kPivotBack = 0.9f;
// A rival's helmet above its wheels' contact, a little over its colliders: the model is drawn taller.
constexpr float kRiderTop = 1.7f;
// The rider's wheels, seat and helmet, and lines beside those: a rival's drawn rider is wider than
// its colliders, so one a little off the line to the rider still fills the view.
constexpr float kSightHeights[] = {0.5f, 1.0f, 1.6f};
constexpr float kSightSides[] = {-0.6f, 0.0f, 0.6f};
constexpr float kAlongside = 2.0f;  // metres either side of the rider's root
constexpr float kSeatHeight = 1.0f;
// Rising over a rival is quicker than coming down after it, so a rival that drops back and closes
// again does not bob the view.
constexpr float kRiseTime = 0.35f, kDropTime = 0.7f;
// Of the look-ahead given up at the full rise, so a camera high above keeps its rider in frame.
constexpr float kRiseLookShare = 0.75f;
// The widening starts at this share of the top speed and is whole at top speed.
constexpr float kWideningFrom = 0.5f;
constexpr float kFieldOfViewRate = 3.0f;

}  // namespace

void ChaseCamera::Awake() {
    camera_ = gameObject().GetComponent<Camera>();
    if (readLookBack) keys_ = KeyBindings::Load();
}

glm::vec3 ChaseCamera::Unblocked(const glm::vec3& pivot, const glm::vec3& wanted, float margin) {
    const glm::vec3 span = wanted - pivot;
    const float length = glm::length(span);
    if (length < 1e-3f) return wanted;
    const glm::vec3 dir = span / length;
    const auto hit = Physics::Raycast(Ray{pivot, dir}, length + margin, kRayMask);
    if (!hit) return wanted;
    return pivot + dir * std::clamp(hit->distance - margin, 0.0f, length);
}

bool ChaseCamera::NearRival(const glm::vec3& from, const glm::vec3& dir, float length) const {
    for (const Reach& r : rivalsNear_) {
        const float along = std::clamp(glm::dot(r.centre - from, dir), 0.0f, length);
        if (glm::distance(from + dir * along, r.centre) <= r.radius) return true;
    }
    return false;
}

float ChaseCamera::RiseWanted(const BikeController& bike, const glm::vec3& pivot, const glm::vec3& camera) {
    const glm::vec3 base = bike.visualPosition();
    const glm::vec3 seat = base + glm::vec3(0.0f, kSeatHeight, 0.0f);
    const glm::vec2 toCamera{camera.x - seat.x, camera.z - seat.z};
    const float reach = glm::length(toCamera);
    if (reach < 1e-3f) return 0.0f;
    // Only a rival can raise the camera, and only a line that passes close to one can meet it: a
    // line near none is left uncast, which is most of them when the field is spread out.
    rivalsNear_.clear();
    for (const BikeController* other : BikeController::all()) {
        if (other == &bike) continue;
        const glm::vec3 scale = glm::abs(other->transform().lossyScale());
        rivalsNear_.push_back(
            {other->transform().position(), other->colliderReach * std::max({scale.x, scale.y, scale.z})});
    }
    float rise = 0.0f;
    // High enough that the line from the rider's seat to the camera passes over the rival's helmet,
    // as far along that line as the rival is.
    const auto over = [&](const std::optional<RaycastHit>& hit) {
        if (!hit || !hit->collider) return;
        const auto* rival = hit->collider->gameObject().GetComponentInParent<BikeController>();
        if (!rival || rival == &bike) return;
        const glm::vec3 top = rival->visualPosition() + glm::vec3(0.0f, kRiderTop + obstacleMargin, 0.0f);
        const glm::vec2 toRival{top.x - seat.x, top.z - seat.z};
        const float along = std::clamp(glm::dot(toRival, toCamera) / (reach * reach), 0.1f, 1.0f);
        rise = std::max(rise, seat.y + (top.y - seat.y) / along - camera.y);
    };
    const auto look = [&](const glm::vec3& from, const glm::vec3& dir, float length) {
        if (NearRival(from, dir, length)) over(Physics::Raycast(Ray{from, dir}, length, kBikeMask));
    };
    // The nearest bike on the line from the camera to the rider is the rider's own, unless a rival is
    // in between.
    const glm::vec3 side = glm::normalize(glm::vec3(toCamera.y, 0.0f, -toCamera.x));
    for (const float x : kSightSides) {
        const glm::vec3 from = camera + side * x;
        for (const float h : kSightHeights) {
            const glm::vec3 span = base + side * x + glm::vec3(0.0f, h, 0.0f) - from;
            const float length = glm::length(span);
            // The lines beside stop short of the rider: a rival alongside is not in the way.
            const float reach = x == 0.0f ? length : length - kAlongside;
            if (reach > 1e-3f) look(from, span / length, reach);
        }
    }
    // A rival the camera would stand in: the lines above start inside it and miss it.
    const glm::vec3 span = camera - pivot;
    if (const float length = glm::length(span); length > 1e-3f)
        look(pivot, span / length, length + 2.0f * obstacleMargin);
    return std::clamp(rise, 0.0f, riseLimit);
}

bool ChaseCamera::LookBackHeld() const {
    if (!readLookBack) return false;
    return keys_.Held(RaceAction::LookBack) || Input::GetGamepadButton(GamepadButton::RightShoulder) ||
           TouchControls::Current().lookBack;
}

void ChaseCamera::Settle() {
    if (settled_) return;
    settled_ = true;
    settlePoint_ = position_;
}

bool ChaseCamera::Desired(glm::vec3& position, glm::vec3& look, glm::vec3& up) const {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return false;
    const glm::vec3 base = bike->visualPosition();
    const glm::vec3 behind = lookingBack_ ? -heading_ : heading_;
    position = base - behind * distance + glm::vec3(0.0f, height, 0.0f);
    look = base + behind * lookAhead + glm::vec3(0.0f, lookHeight, 0.0f);
    const glm::vec3 view = glm::normalize(look - position);
    const float roll = glm::radians(bike->lean() * leanShare);
    up = glm::angleAxis(-roll, view) * glm::vec3(0.0f, 1.0f, 0.0f);
    return true;
}

void ChaseCamera::Apply(const glm::vec3& position, const glm::vec3& look, const glm::vec3& up, float dt) {
    glm::vec3 p = position, l = look;
    // Keeping the view clear of rivals, scenery and the ground is a dozen ray tests a frame, and
    // only a picture shows it: where nobody watches (headless), the camera just follows.
    const Engine* engine = Engine::Current();
    if (engine && !engine->watched()) {
        transform().SetPosition(p);
        if (glm::length(l - p) > 1e-3f) transform().LookAt(l, up);
        return;
    }
    if (const BikeController* bike = target ? target.get() : BikeController::instance.get()) {
        const glm::vec3 base = bike->visualPosition();
        const glm::vec3 toCamera{p.x - lastBase_.x, 0.0f, p.z - lastBase_.z};
        const glm::vec3 back = glm::length(toCamera) > 1e-3f ? glm::normalize(toCamera) : -heading_;
        const glm::vec3 pivot = base + back * kPivotBack + glm::vec3(0.0f, kPivotHeight, 0.0f);
        // Over a rival close behind, seen from where the camera would stand without it.
        const float wanted = RiseWanted(*bike, pivot, p);
        if (dt < 0.0f) {
            rise_ = wanted;
            riseVelocity_ = 0.0f;
        } else {
            Spring(rise_, riseVelocity_, wanted, wanted > rise_ ? kRiseTime : kDropTime, dt);
            rise_ = std::clamp(rise_, 0.0f, riseLimit);
        }
        p.y += rise_;
        const float share = riseLimit > 0.0f ? kRiseLookShare * rise_ / riseLimit : 0.0f;
        l = glm::mix(l, base + glm::vec3(0.0f, lookHeight, 0.0f), share);
        p = Unblocked(pivot, p, obstacleMargin);
    }
    // Never under the ground: find it below the camera, or below the bike for a camera in a bank.
    const glm::vec3 probe = p + glm::vec3(0.0f, 3.0f, 0.0f);
    if (auto hit =
            Physics::Raycast(Ray{probe, {0.0f, -1.0f, 0.0f}}, 3.0f + groundClearance + 50.0f, kRayMask))
        p.y = std::max(p.y, hit->point.y + groundClearance);
    transform().SetPosition(p);
    if (glm::length(l - p) > 1e-3f) transform().LookAt(l, up);
}

void ChaseCamera::UpdateFieldOfView(const BikeController& bike, float dt) {
    Camera* cam = camera_.get();
    if (!cam) return;
    // A little wider as the bike nears its top speed, the road rushing by; never looking back, where
    // it would only stretch the rider chasing.
    float wanted = baseFieldOfView;
    if (!lookingBack_ && !settled_) {
        const float share = std::abs(bike.speed()) / std::max(bike.topSpeed(), 1.0f);
        const float t = std::clamp((share - kWideningFrom) / (1.0f - kWideningFrom), 0.0f, 1.0f);
        wanted += extraFieldOfView * t * t * (3.0f - 2.0f * t);
    }
    fieldOfView_ =
        dt < 0.0f || fieldOfView_ <= 0.0f ? wanted : Mathf::Damp(fieldOfView_, wanted, kFieldOfViewRate, dt);
    cam->fieldOfView = fieldOfView_;
}

void ChaseCamera::Snap() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return;
    const glm::vec3 fwd = bike->transform().forward();
    const glm::vec3 flat{fwd.x, 0.0f, fwd.z};
    if (glm::length(flat) > 1e-3f) heading_ = glm::normalize(flat);
    glm::vec3 position, look, up;
    if (!Desired(position, look, up)) return;
    position_ = position;
    look_ = look;
    velocity_ = lookVelocity_ = glm::vec3(0.0f);
    lastBase_ = bike->visualPosition();
    seenPlace_ = bike->placeCount();
    seenTarget_ = bike;
    snapped_ = true;
    Apply(position_, look_, up, -1.0f);
    UpdateFieldOfView(*bike, -1.0f);
}

void ChaseCamera::LateUpdate() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return;
    if (!snapped_ || bike != seenTarget_ || bike->placeCount() != seenPlace_) {
        Snap();
        return;
    }
    const float dt = std::max(Time::deltaTime, 0.0f);

    // Looking back (or forward again) is a cut, not a swing.
    if (const bool back = LookBackHeld(); back != lookingBack_) {
        lookingBack_ = back;
        glm::vec3 position, look, up;
        if (Desired(position, look, up)) {
            position_ = position;
            look_ = look;
            velocity_ = lookVelocity_ = glm::vec3(0.0f);
            lastBase_ = bike->visualPosition();
            if (settled_) settlePoint_ = position;
            Apply(position_, look_, up, -1.0f);
            UpdateFieldOfView(*bike, -1.0f);
            return;
        }
    }

    if (settled_) {
        // Watch the bike from where the race ended; move up behind it only when it is far off.
        const glm::vec3 base = bike->visualPosition();
        if (glm::distance(settlePoint_, base) > settleRange) {
            glm::vec3 position, look, up;
            if (Desired(position, look, up)) settlePoint_ = position;
        }
        Spring(position_, velocity_, settlePoint_, followTime * 4.0f, dt);
        Spring(look_, lookVelocity_, base + glm::vec3(0.0f, lookHeight, 0.0f), followTime, dt);
        lastBase_ = base;
        Apply(position_, look_, glm::vec3(0.0f, 1.0f, 0.0f), dt);
        UpdateFieldOfView(*bike, dt);
        return;
    }

    // The heading follows the bike's nose quickly and its travel a little, so a slide shows.
    const glm::vec3 fwd = bike->transform().forward();
    glm::vec3 flat{fwd.x, 0.0f, fwd.z};
    if (glm::length(flat) > 1e-3f && !bike->fallen()) {
        flat = glm::normalize(flat);
        const glm::vec3 blended = Mathf::Damp(heading_, flat, 6.0f, dt);
        if (glm::length(blended) > 1e-3f) heading_ = glm::normalize(blended);
    }

    glm::vec3 position, look, up;
    if (!Desired(position, look, up)) return;
    // The spring works on the offset from the bike, so speed alone never makes the camera trail.
    const glm::vec3 base = bike->visualPosition();
    glm::vec3 offset = position_ - lastBase_, lookOffset = look_ - lastBase_;
    Spring(offset, velocity_, position - base, followTime, dt);
    Spring(lookOffset, lookVelocity_, look - base, followTime * 0.5f, dt);
    position_ = base + offset;
    look_ = base + lookOffset;
    lastBase_ = base;
    Apply(position_, look_, up, dt);
    UpdateFieldOfView(*bike, dt);
}

}  // namespace ks::kit
