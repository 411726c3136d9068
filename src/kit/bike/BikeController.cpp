// The bike's ride: suspension from two ray-cast wheels, drive and brakes as accelerations at the centre
// of mass (so a hard launch or stop never flips it), grip that bends the travel towards the heading,
// an upright-keeping roll torque, the visual lean and the sounds.
#include "kit/bike/BikeController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <glm/gtc/quaternion.hpp>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Synth.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "kit/bike/BikeSounds.h"

namespace ks::kit {
namespace {

constexpr float kMass = 200.0f;  // bike and rider
constexpr glm::vec3 kCentreOfMass{0.0f, 0.45f, 0.0f};
constexpr float kGravity = 9.81f;

// Suspension, per wheel: the mount sits this far above the axle at rest; the spring is this long
// unloaded, so half the bike's weight compresses it by kSag and the root then stands on the ground.
constexpr float kTravelUp = 0.20f;
constexpr float kSag = 0.07f;
constexpr float kSpringLength = kTravelUp + kSag;
constexpr float kStiffness = kMass * 0.5f * kGravity / kSag;  // N/m
constexpr float kDamping = 1900.0f;                           // N·s/m, about 0.6 of critical
constexpr float kBumpStop = kStiffness * 8.0f;                // past full travel

// Speed and drive.
constexpr float kMinTopKmh = 120.0f, kMaxTopKmh = 220.0f;
constexpr int kGears = 6;
// Where each gear tops out, as a share of the top speed; lower gears pull harder.
constexpr std::array<float, kGears> kGearTop{0.26f, 0.42f, 0.57f, 0.72f, 0.87f, 1.03f};
constexpr float kIdleRevs = kEngineIdleRevs;
constexpr float kShiftSeconds = 0.12f;  // drive is eased while the clutch is in
constexpr float kBlipSeconds = 0.15f;   // a down-shift's blip of the throttle, heard not felt
constexpr float kLaunchRevs = 0.35f;    // above idle at full throttle while the clutch slips away
constexpr float kLimiterRevs = 0.985f;  // the ignition cuts here for kCutSeconds, dropping kCutDrop
constexpr float kCutSeconds = 0.06f;
constexpr float kCutDrop = 0.06f;
constexpr float kReverseSpeed = 3.0f;  // m/s
constexpr float kReverseAccel = 2.5f;

// Steering and balance.
constexpr float kMaxLockDeg = 28.0f;
constexpr float kRollStiffness = 70.0f;  // 1/s² per radian of roll
constexpr float kRollDamping = 14.0f;
constexpr float kMaxRollAccel = 45.0f;  // rad/s²: a hard enough hit still beats it
constexpr float kMaxLeanDeg = 40.0f;
constexpr float kFallenDeg = 60.0f;  // tilt from vertical that counts as lying down
constexpr float kFallenSeconds = 1.0f;
constexpr float kKnockDownDv = 9.0f;  // m/s lost sideways or forwards in one step: a crash
constexpr float kImpactDv = 1.2f;     // m/s: enough to be heard
constexpr float kKnockedSeconds = 1.5f;

const int kRayMask = ~(1 << BikeController::kLayer);

constexpr float kTwoPi = 6.2831853f;
// More than this between two drawn frames is a jump (a respawn or a scripted move), not riding.
constexpr float kMaxFrameTravel = 10.0f;

glm::vec3 SafeNormalize(const glm::vec3& v, const glm::vec3& fallback) {
    const float len = glm::length(v);
    return len > 1e-5f ? v / len : fallback;
}

}  // namespace

struct BikeController::Impl {
    struct Wheel {
        bool grounded = false;
        float compression = 0.0f;
        glm::vec3 point{0.0f};
        glm::vec3 normal{0.0f, 1.0f, 0.0f};
    };

    Ref<Rigidbody> body;
    std::array<Wheel, 2> wheels;  // front, rear
    float steer = 0.0f;           // eased input, -1..1
    float steerAngle = 0.0f;      // radians at the front wheel
    float speed = 0.0f;
    float slip = 0.0f;  // degrees
    float revs = kIdleRevs;
    int gear = 0;
    float shiftTimer = 0.0f;
    float blipTimer = 0.0f;
    float cutTimer = 0.0f;  // the rev limiter's ignition cut
    float load = 0.0f;      // the engine's, eased: 0 coasting .. 1 pulling
    float skid = 0.0f;      // how far the brakes ask past what the tyres give, 0..1
    float squeal = 0.0f;    // the tyres' loudness, eased
    bool reversing = false;
    float tiltedFor = 0.0f;
    bool fallen = false;
    float knocked = 0.0f;  // seconds left with the balance torque off after a crash
    bool down = false;     // lying down after a crash: stays down until placed again
    float lean = 0.0f;     // degrees, visual
    glm::vec3 expectedVelocity{0.0f};
    bool haveExpected = false;
    float pendingImpact = 0.0f;  // strongest jolt since the last frame, m/s
    std::uint32_t placeCount = 0;
    float groundHeight = 0.0f;  // the road under the wheels when last touched
    bool haveGround = false;

    // The drawn wheels: the pose each was built with, and how far round it has rolled since.
    struct WheelPose {
        Ref<GameObject> of;  // the object `rest` was read from
        glm::quat rest{1.0f, 0.0f, 0.0f, 0.0f};
        float spin = 0.0f;  // radians, kept within ±π
    };
    std::array<WheelPose, 2> wheelPoses;  // front, rear
    glm::vec3 lastSeen{0.0f};             // visualPosition() at the last frame
    bool haveSeen = false;
    std::uint32_t seenPlace = 0;  // placeCount then: a Place since means a jump, not a roll

    float RolledSinceLastFrame(const glm::vec3& seen, const glm::vec3& forward);
    void PoseWheel(std::size_t index, GameObject* wheel, float rolled, float radius);
};

float BikeController::Impl::RolledSinceLastFrame(const glm::vec3& seen, const glm::vec3& forward) {
    float rolled = 0.0f;
    if (haveSeen && seenPlace == placeCount) rolled = glm::dot(seen - lastSeen, forward);
    if (std::abs(rolled) > kMaxFrameTravel) rolled = 0.0f;
    lastSeen = seen;
    haveSeen = true;
    seenPlace = placeCount;
    return rolled;
}

void BikeController::Impl::PoseWheel(std::size_t index, GameObject* wheel, float rolled, float radius) {
    WheelPose& pose = wheelPoses[index];
    if (pose.of != wheel) {
        pose.of = wheel;
        pose.rest = wheel->transform().localRotation();
        pose.spin = 0.0f;
    }
    // Rolling without slip: the contact patch covers the ground the bike covered.
    pose.spin = std::remainder(pose.spin + rolled / std::max(radius, 0.05f), kTwoPi);
    glm::quat q = pose.rest;
    if (index == 0) q = q * glm::angleAxis(steerAngle, glm::vec3(0.0f, 1.0f, 0.0f));
    wheel->transform().SetLocalRotation(q * glm::angleAxis(pose.spin, glm::vec3(1.0f, 0.0f, 0.0f)));
}

BikeController::BikeController() : impl_(std::make_unique<Impl>()) {
    all_.push_back(this);
}
BikeController::~BikeController() {
    std::erase(all_, this);
}

float BikeController::speed() const {
    return impl_->speed;
}
float BikeController::topSpeed() const {
    return (kMinTopKmh + (kMaxTopKmh - kMinTopKmh) * Mathf::Clamp01(stats.speed)) / 3.6f;
}
float BikeController::revs() const {
    return impl_->revs;
}
bool BikeController::grounded() const {
    return impl_->wheels[0].grounded || impl_->wheels[1].grounded;
}
bool BikeController::fallen() const {
    return impl_->fallen;
}
float BikeController::slipAngle() const {
    return impl_->slip;
}
float BikeController::lean() const {
    return impl_->lean;
}
int BikeController::gear() const {
    return impl_->gear + 1;
}
float BikeController::engineLoad() const {
    return impl_->load;
}
float BikeController::tyreSqueal() const {
    return impl_->squeal;
}
float BikeController::steerAngle() const {
    return glm::degrees(impl_->steerAngle);
}
std::uint32_t BikeController::placeCount() const {
    return impl_->placeCount;
}

namespace {
float SinceStep() {
    return std::clamp(float(Time::time - Time::fixedTime), 0.0f, Time::fixedDeltaTime);
}
}  // namespace

glm::vec3 BikeController::visualPosition() const {
    const Rigidbody* rb = impl_->body.get();
    if (!rb || rb->isKinematic()) return transform().position();
    return transform().position() + rb->velocity() * SinceStep();
}

void BikeController::Awake() {
    Rigidbody* rb = gameObject().GetComponent<Rigidbody>();
    if (!rb) {
        rb = &gameObject().AddComponent<Rigidbody>();
        rb->SetMass(kMass);
        rb->SetCenterOfMass(kCentreOfMass);
    }
    impl_->body = rb;
    if (gameObject().CompareTag("Player")) instance = this;
}

void BikeController::OnEnable() {
    impl_->haveExpected = false;
}

void BikeController::OnDisable() {
    for (const Ref<AudioSource>* source : {&engineSource, &coastSource, &squealSource, &windSource})
        if (AudioSource* s = source->get()) s->Stop();
}

void BikeController::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void BikeController::Place(const glm::vec3& position, const glm::vec3& forward) {
    glm::vec3 flat{forward.x, 0.0f, forward.z};
    flat = SafeNormalize(flat, glm::vec3(0.0f, 0.0f, 1.0f));
    transform().SetPosition(position);
    transform().SetRotation(glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0.0f, 1.0f, 0.0f)));
    if (Rigidbody* rb = impl_->body.get()) {
        rb->SetVelocity(glm::vec3(0.0f));
        rb->SetAngularVelocity(glm::vec3(0.0f));
    }
    Impl& s = *impl_;
    s.wheels = {};
    s.steer = s.steerAngle = s.speed = s.slip = s.lean = 0.0f;
    s.gear = 0;
    s.shiftTimer = s.blipTimer = s.cutTimer = 0.0f;
    s.load = s.skid = s.squeal = 0.0f;
    s.reversing = false;
    s.tiltedFor = 0.0f;
    s.fallen = false;
    s.knocked = 0.0f;
    s.down = false;
    s.haveExpected = false;
    s.pendingImpact = 0.0f;
    ++s.placeCount;
}

void BikeController::FixedUpdate() {
    Rigidbody* rb = impl_->body.get();
    if (!rb || rb->isKinematic()) return;
    Impl& s = *impl_;
    const float dt = Time::deltaTime > 0.0f ? Time::deltaTime : Time::fixedDeltaTime;
    const Transform& t = transform();
    const glm::quat q = t.rotation();
    const glm::vec3 up = q * glm::vec3(0, 1, 0), fwd = q * glm::vec3(0, 0, 1), right = q * glm::vec3(1, 0, 0);
    const glm::vec3 worldUp{0.0f, 1.0f, 0.0f};
    const glm::vec3 vel = rb->velocity();

    // A jolt that none of our own forces explain is something we hit.
    if (s.haveExpected) {
        const glm::vec3 dv = vel - s.expectedVelocity;
        const glm::vec3 flatDv = dv - up * glm::dot(dv, up);
        const float hit = glm::length(flatDv);
        if (hit > kImpactDv) s.pendingImpact = std::max(s.pendingImpact, hit);
        if (hit > kKnockDownDv && s.knocked <= 0.0f) {
            s.knocked = kKnockedSeconds;
            // Thrown over to the side the hit came from.
            const float side = glm::dot(flatDv, right) >= 0.0f ? -1.0f : 1.0f;
            rb->SetAngularVelocity(rb->angularVelocity() + fwd * (side * 2.5f));
        }
    }
    if (s.knocked > 0.0f) s.knocked -= dt;

    // Wheels: springs along the bike's up axis at each contact.
    const std::array<glm::vec3, 2> axles{frontAxle, rearAxle};
    glm::vec3 groundNormal{0.0f};
    int groundedCount = 0;
    glm::vec3 suspensionAccel{0.0f};
    for (std::size_t i = 0; i < 2; ++i) {
        Impl::Wheel& w = s.wheels[i];
        const float radius = std::max(0.05f, axles[i].y);
        const glm::vec3 mount = t.TransformPoint(glm::vec3(axles[i].x, radius + kTravelUp, axles[i].z));
        const float reach = kSpringLength + radius;
        const auto hit = Physics::Raycast(Ray{mount, -up}, reach, kRayMask);
        if (!hit) {
            w.grounded = false;
            w.compression = 0.0f;
            continue;
        }
        w.grounded = true;
        w.point = hit->point;
        w.normal = hit->normal;
        w.compression = reach - hit->distance;
        // How fast the spring closes, from the body's own motion at the mount: a wheel touching down
        // after a jump must not read its whole compression as one step's worth of speed.
        const float rate = -glm::dot(rb->GetPointVelocity(mount), up);
        float force = kStiffness * w.compression + kDamping * rate;
        if (w.compression > kTravelUp + kSag) force += kBumpStop * (w.compression - kTravelUp - kSag);
        force = std::max(0.0f, force);
        rb->AddForceAtPosition(up * force, hit->point);
        suspensionAccel += up * (force / kMass);
        groundNormal += hit->normal;
        ++groundedCount;
    }
    // A crashed bike is no longer ridden: it slides and topples instead of gripping and steering.
    const bool crashed = s.knocked > 0.0f || s.down;
    const bool onGround = groundedCount > 0 && !crashed;
    groundNormal = onGround ? SafeNormalize(groundNormal, worldUp) : worldUp;

    // Heading along the ground.
    glm::vec3 heading = SafeNormalize(fwd - groundNormal * glm::dot(fwd, groundNormal), fwd);
    glm::vec3 side = SafeNormalize(glm::cross(groundNormal, heading), right);
    const float vLong = glm::dot(vel, heading);
    const float vLat = glm::dot(vel, side);
    s.speed = glm::dot(vel, fwd);
    const float flatSpeed = std::sqrt(vLong * vLong + vLat * vLat);
    s.slip = flatSpeed > 2.0f ? glm::degrees(std::atan2(vLat, std::abs(vLong))) : 0.0f;

    // Steering eases towards the rider's wish, quicker with handling, quicker still back to centre.
    const float handling = Mathf::Clamp01(stats.handling);
    const float wish = std::clamp(control.steer, -1.0f, 1.0f);
    const bool returning = std::abs(wish) < std::abs(s.steer) || wish * s.steer < 0.0f;
    const float steerRate = (2.5f + 3.0f * handling) * (returning ? 2.0f : 1.0f);
    s.steer = Mathf::MoveTowards(s.steer, wish, steerRate * dt);

    // The lock narrows with speed so that full steer asks for about the same cornering force at
    // any speed: nervous twitches at 200 km/h are what throws a rider.
    const float wheelbase = std::max(0.5f, frontAxle.z - rearAxle.z);
    const float cornering = 8.0f + 6.0f * handling;  // m/s² at full lock
    const float v2 = std::max(vLong * vLong, 1e-3f);
    const float lock = std::min(glm::radians(kMaxLockDeg), std::atan(cornering * wheelbase / v2));
    s.steerAngle = s.steer * lock;

    const float gripAccel = (cornering * 1.25f) * std::max(0.0f, gripScale) * (groundedCount / 2.0f);
    glm::vec3 driveAccel{0.0f};

    // Engine and gears.
    const float top = topSpeed();
    const float throttle = Mathf::Clamp01(control.throttle);
    const float brake = Mathf::Clamp01(control.brake);
    const float accelStat = Mathf::Clamp01(stats.acceleration);
    float longAccel = 0.0f;
    float braking = 0.0f;  // the brakes' share of longAccel, m/s²
    const bool rearDown = s.wheels[1].grounded;
    float gearShare = std::max(0.0f, vLong) / (top * kGearTop[std::size_t(s.gear)]);
    if (!held && gearShare > 0.97f && s.gear < kGears - 1) {
        ++s.gear;
        s.shiftTimer = kShiftSeconds;
    } else if (s.gear > 0 && std::max(0.0f, vLong) / (top * kGearTop[std::size_t(s.gear - 1)]) < 0.80f) {
        --s.gear;
        s.blipTimer = kBlipSeconds;
    }
    gearShare = std::max(0.0f, vLong) / (top * kGearTop[std::size_t(s.gear)]);
    if (s.shiftTimer > 0.0f) s.shiftTimer -= dt;
    if (s.blipTimer > 0.0f) s.blipTimer -= dt;

    const float revsBefore = s.revs;
    if (held) {
        // On the grid: the engine revs freely, the brakes hold. A bike held on the move (its race
        // done) brakes as hard as its brakes allow, no harder, so it stops rather than hits a wall.
        s.reversing = false;
        s.revs = Mathf::MoveTowards(s.revs, kIdleRevs + (1.0f - kIdleRevs) * throttle, 3.0f * dt);
        s.load = Mathf::MoveTowards(s.load, throttle, 10.0f * dt);
        const float brakes = 7.0f + 5.0f * Mathf::Clamp01(stats.braking);
        if (onGround) {
            braking = std::min(brakes, std::abs(vLong) / std::max(dt, 0.1f));
            longAccel = -std::copysign(braking, vLong);
        }
    } else {
        if (brake > 0.1f && throttle < 0.05f && vLong < 0.5f) s.reversing = true;
        if (brake <= 0.1f || throttle >= 0.05f) s.reversing = false;

        // The revs are the road speed through the gear; the clutch slips pulling away, so the
        // engine sings before the bike is quick, and a rear wheel in the air spins up freely.
        const float revsNow = kIdleRevs + (1.0f - kIdleRevs) * std::min(gearShare, 1.0f);
        float revTarget =
            s.reversing ? kIdleRevs + 0.3f * brake : std::max(revsNow, kIdleRevs * (1.0f + throttle));
        if (!s.reversing && s.gear == 0) revTarget = std::max(revTarget, kIdleRevs + kLaunchRevs * throttle);
        if (!s.reversing && !rearDown && !crashed)
            revTarget = std::max(revTarget, kIdleRevs + (1.0f - kIdleRevs) * throttle);
        const bool shifting = s.shiftTimer > 0.0f || s.blipTimer > 0.0f;
        s.revs = Mathf::MoveTowards(s.revs, std::min(revTarget, 1.0f), (shifting ? 8.0f : 4.0f) * dt);

        // What the engine is asked for: the throttle, nothing while the clutch is in for an
        // up-shift, a stab of it to match a lower gear.
        float loadTarget = s.reversing ? 0.5f * brake : throttle;
        if (s.shiftTimer > 0.0f) loadTarget = 0.0f;
        if (s.blipTimer > 0.0f) loadTarget = 1.0f;
        s.load = Mathf::MoveTowards(s.load, loadTarget, 10.0f * dt);

        if (s.reversing) {
            if (rearDown && vLong > -kReverseSpeed) longAccel = -kReverseAccel * brake;
        } else {
            if (rearDown && throttle > 0.0f) {
                // Pull: strongest in the middle of the rev range, more in the lower gears, fading
                // to nothing at the top speed.
                const float torque = 0.82f + 0.25f * std::sin(3.14159f * std::min(gearShare, 1.0f));
                const float gearing = std::pow(kGearTop[kGears - 1] / kGearTop[std::size_t(s.gear)], 0.35f);
                const float ratio = std::max(0.0f, vLong) / top;
                const float fade = std::max(0.0f, 1.0f - ratio * ratio * ratio * ratio);
                const float base = 4.6f + 3.6f * accelStat;
                float a = base * torque * gearing * fade * throttle;
                if (s.shiftTimer > 0.0f) a *= 0.35f;
                longAccel += a;
            }
            if (onGround) {
                const float brakeAccel = (7.0f + 5.0f * Mathf::Clamp01(stats.braking)) * brake;
                const float ratio = std::abs(vLong) / top;
                const float coast = (0.35f + 2.0f * ratio * ratio) * (1.0f - throttle);
                const float rough = std::max(0.0f, terrainDrag) * (0.3f + 0.7f * ratio);
                const float slow = brakeAccel + coast + rough;
                // Never past a standstill within one step.
                const float stop = std::abs(vLong) / dt;
                longAccel -= std::copysign(std::min(slow, stop), vLong);
                braking = std::min(brakeAccel, stop);
            }
        }
    }
    // At the top of the range the ignition cuts for a moment and the revs fall back and catch
    // again: the stutter of an engine held flat out with nothing to pull against.
    if (s.cutTimer > 0.0f) {
        s.cutTimer -= dt;
        s.revs = std::max(kIdleRevs, revsBefore - kCutDrop * dt / kCutSeconds);
        s.load = Mathf::MoveTowards(s.load, 0.0f, 20.0f * dt);
    } else if (s.revs >= kLimiterRevs && throttle > 0.5f) {
        s.cutTimer = kCutSeconds;
    }
    if (onGround) {
        // What the tyres can give is shared between stopping and turning.
        const float maxLong = gripAccel * 1.1f + 0.5f;
        longAccel = std::clamp(longAccel, -maxLong, maxLong);
        // Past about half of what the tyres give, hard braking starts to skid (and is heard).
        s.skid = Mathf::Clamp01((braking / maxLong - 0.45f) / 0.35f);
        driveAccel += heading * longAccel;

        // Grip: turn the travel with the heading (centripetal) and take out the sideways slide.
        const glm::vec3 w = rb->angularVelocity();
        const float yawRate = glm::dot(w, groundNormal);
        const float wantLat = yawRate * vLong - vLat / 0.08f;
        const float spare = std::sqrt(std::max(0.0f, gripAccel * gripAccel - longAccel * longAccel * 0.5f));
        driveAccel += side * std::clamp(wantLat, -spare, spare);

        // Yaw follows the steering geometry; the rear slides out when the grip runs out.
        const float wantYaw = vLong * std::tan(s.steerAngle) / wheelbase;
        const float yawAccel =
            std::clamp((wantYaw - yawRate) * 10.0f, -30.0f, 30.0f) * (groundedCount / 2.0f);
        rb->AddTorque(groundNormal * yawAccel, ForceMode::Acceleration);
    } else {
        s.skid = 0.0f;
        // In the air: no drive, only a little steering and the nose eased towards the travel.
        const glm::vec3 w = rb->angularVelocity();
        rb->AddTorque(up * (s.steer * 1.0f - glm::dot(w, up) * 1.5f), ForceMode::Acceleration);
        const glm::vec3 travel = SafeNormalize(vel, fwd);
        const float pitchErr = std::asin(std::clamp(glm::dot(glm::cross(fwd, travel), right), -1.0f, 1.0f));
        if (glm::length(vel) > 3.0f)
            rb->AddTorque(right * (pitchErr * 4.0f - glm::dot(w, right) * 1.5f), ForceMode::Acceleration);
    }
    rb->AddForce(driveAccel, ForceMode::Acceleration);

    // Balance: keep the bike's right axis level, so it stands up on any slope it rides along.
    const float tiltDeg = glm::degrees(std::acos(std::clamp(glm::dot(up, worldUp), -1.0f, 1.0f)));
    if (tiltDeg >= 75.0f || (s.knocked > 0.0f && tiltDeg > 45.0f)) s.down = true;
    if (s.knocked <= 0.0f && !s.down) {
        const float roll = std::asin(std::clamp(glm::dot(right, worldUp), -1.0f, 1.0f));
        const float rollRate = glm::dot(rb->angularVelocity(), fwd);
        const float strength = onGround ? 1.0f : 0.5f;
        const float alpha =
            std::clamp(-kRollStiffness * roll - kRollDamping * rollRate, -kMaxRollAccel, kMaxRollAccel);
        rb->AddTorque(fwd * (alpha * strength), ForceMode::Acceleration);
    }
    if (crashed && groundedCount > 0) rb->AddForce(-vel * 1.5f, ForceMode::Acceleration);  // scraping along
    s.tiltedFor = tiltDeg > kFallenDeg ? s.tiltedFor + dt : 0.0f;
    if (s.tiltedFor >= kFallenSeconds) s.fallen = true;
    if (tiltDeg < 30.0f) s.fallen = false;

    // What the velocity should be after the step if nothing is hit.
    s.expectedVelocity = vel + (driveAccel + suspensionAccel + Physics::gravity()) * dt;
    s.haveExpected = true;
}

namespace {
// Keeps a looping source going while it should be heard, and stopped (costing nothing) otherwise.
void KeepLooping(AudioSource& source, bool wanted) {
    wanted = wanted && source.volume > 0.001f && source.clip && source.isActiveAndEnabled();
    if (wanted && !source.isPlaying())
        source.Play();
    else if (!wanted && source.isPlaying())
        source.Stop();
}
constexpr float kEngineVolume = 0.75f;
constexpr float kSquealVolume = 0.8f;
}  // namespace

void BikeController::Update() {
    Impl& s = *impl_;
    const float dt = Time::deltaTime;
    AudioSource* engine = engineSource.get();
    const bool voiced = !engine || engine->isActiveAndEnabled();

    const EngineVoice note = EngineNote(s.revs, s.load);
    if (engine) {
        engine->pitch = note.pitch;
        engine->volume = kEngineVolume * note.onLoad;
        KeepLooping(*engine, voiced);
    }
    if (AudioSource* coast = coastSource.get()) {
        coast->pitch = note.pitch;
        coast->volume = kEngineVolume * note.offLoad;
        KeepLooping(*coast, voiced);
    }

    // The squeal swells quickly as a slide starts and dies away a little slower as grip returns.
    const bool riding = grounded() && s.knocked <= 0.0f && !s.down;
    const float squealWish = riding ? TyreSqueal(s.slip, s.skid, s.speed) : 0.0f;
    s.squeal = Mathf::MoveTowards(s.squeal, squealWish, (squealWish > s.squeal ? 6.0f : 3.0f) * dt);
    if (AudioSource* tyres = squealSource.get()) {
        if (!tyres->clip) tyres->clip = squealClip;
        tyres->volume = kSquealVolume * s.squeal;
        tyres->pitch = 0.9f + 0.25f * s.squeal;
        KeepLooping(*tyres, voiced);
    }

    if (AudioSource* air = windSource.get()) {
        const bool mine = instance.get() == this;
        const Rigidbody* rb = s.body.get();
        const WindVoice wind = Wind(rb ? glm::length(rb->velocity()) : s.speed);
        air->volume = wind.volume;
        air->pitch = wind.pitch;
        KeepLooping(*air, voiced && mine);
    }

    if (AudioSource* fx = effectsSource.get(); fx && s.pendingImpact > 0.0f && impactClip)
        fx->PlayOneShot(impactClip, std::min(1.0f, s.pendingImpact / 8.0f));
    s.pendingImpact = 0.0f;

    if (driveRiderLean) {
        if (Animator* rider = riderAnimator.get()) {
            static const std::string kLeft = "TurningL", kRight = "TurningR";
            rider->SetFloat(kLeft, std::max(0.0f, -s.steer) * 0.5f);
            rider->SetFloat(kRight, std::max(0.0f, s.steer) * 0.5f);
        }
    }
}

void BikeController::LateUpdate() {
    Impl& s = *impl_;
    // Lean as a real bike must for its turn: tan(lean) = v·ω / g.
    float target = 0.0f;
    if (const Rigidbody* rb = impl_->body.get(); rb && grounded()) {
        const float yawRate = glm::dot(rb->angularVelocity(), transform().up());
        target = glm::degrees(std::atan(s.speed * yawRate / kGravity));
    }
    target = std::clamp(target, -kMaxLeanDeg, kMaxLeanDeg);
    s.lean = Mathf::Damp(s.lean, target, 8.0f, Time::deltaTime);
    if (leanPivot) {
        Transform& pivot = leanPivot->transform();
        pivot.SetLocalRotation(glm::angleAxis(glm::radians(-s.lean), glm::vec3(0, 0, 1)));
        const glm::vec3 ahead = visualPosition() - transform().position();
        pivot.SetLocalPosition(glm::inverse(transform().rotation()) * ahead);
    }

    // Shadows lie on the road the wheels last touched; in the air they stay there and fade.
    float contact = 0.0f;
    int touching = 0;
    for (const Impl::Wheel& w : s.wheels)
        if (w.grounded) {
            contact += w.point.y;
            ++touching;
        }
    if (touching > 0) {
        s.groundHeight = contact / static_cast<float>(touching);
        s.haveGround = true;
    }
    if (s.haveGround)
        for (const Ref<MeshRenderer>& caster : shadowCasters)
            if (MeshRenderer* r = caster.get()) r->shadowGround = s.groundHeight;

    const float rolled = s.RolledSinceLastFrame(visualPosition(), transform().forward());
    if (GameObject* wheel = frontWheel.get()) s.PoseWheel(0, wheel, rolled, frontAxle.y);
    if (GameObject* wheel = rearWheel.get()) s.PoseWheel(1, wheel, rolled, rearAxle.y);
}

// ------------------------------------------------------------------------------------ building

namespace {

std::shared_ptr<AudioClip> ImpactClip() {
    static std::shared_ptr<AudioClip> clip = [] {
        Synth synth(44100, 13);
        Instrument thump{Waveform::Sine, {0.002f, 0.12f, 0.0f, 0.05f}, 0.9f, 500.0f};
        auto samples = synth.Play(thump, 70.0f, 0.05);
        Instrument crack{Waveform::Noise, {0.001f, 0.06f, 0.0f, 0.03f}, 0.5f, 3000.0f};
        Synth::Mix(samples, synth.Play(crack, 0.0f, 0.02));
        Synth::Normalize(samples, 0.9f);
        return synth.Clip("Bike Impact", std::move(samples));
    }();
    return clip;
}

AudioSource& SoundChild(GameObject& root, const char* name, bool loop) {
    GameObject& g = root.AddChild(name);
    auto& source = g.AddComponent<AudioSource>();
    source.loop = loop;
    source.playOnAwake = false;
    source.spatialBlend = 1.0f;
    source.minDistance = 4.0f;
    source.maxDistance = 150.0f;
    return source;
}

// The first descendant with this name, however deep.
GameObject* FindDescendant(const GameObject& g, std::string_view name) {
    for (const auto& child : g.children()) {
        if (child->name() == name) return child.get();
        if (GameObject* found = FindDescendant(*child, name)) return found;
    }
    return nullptr;
}

}  // namespace

BikeController& MakeRideable(GameObject& bikeRoot, GameObject& model, const BikeStats& stats) {
    glm::vec3 front{0.0f, 0.33f, 0.72f}, rear{0.0f, 0.33f, -0.72f};
    const auto axleOf = [&](const char* name, glm::vec3& axle) {
        GameObject* g = model.FindChild(name);
        if (!g) return;
        axle = model.transform().localPosition() + g->transform().localPosition();
        if (const auto* box = g->GetComponent<BoxCollider>()) axle.y = box->size().y * 0.5f;
    };
    axleOf("FrontWheelCollider", front);
    axleOf("RearWheelCollider", rear);
    for (Collider* c : model.GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);

    bikeRoot.SetLayer(BikeController::kLayer);
    auto& rb = bikeRoot.AddComponent<Rigidbody>();
    rb.SetMass(kMass);
    rb.SetCenterOfMass(kCentreOfMass);
    rb.SetAngularDrag(0.5f);

    // The chassis stays above the wheels' ray reach at full compression, so only the rays carry the
    // bike on the ground; it still meets kerbs, props, walls and other bikes.
    const float radius = std::max(front.y, rear.y);
    const glm::vec3 chassisAt{0.0f, radius + 0.22f, (front.z + rear.z) * 0.5f};
    const glm::vec3 chassisSize{0.4f, 0.4f, (front.z - rear.z) + 0.5f};  // the capsule's box
    GameObject& chassis = bikeRoot.AddChild("ChassisCollider");
    chassis.SetLayer(BikeController::kLayer);
    chassis.transform().SetLocalPosition(chassisAt);
    chassis.AddComponent<CapsuleCollider>(chassisSize.x * 0.5f, chassisSize.z, CapsuleCollider::Axis::Z);
    const glm::vec3 riderAt{0.0f, radius + 0.75f, rear.z * 0.3f};
    const glm::vec3 riderSize{0.5f, 0.75f, 0.8f};
    GameObject& riderBox = bikeRoot.AddChild("RiderCollider");
    riderBox.SetLayer(BikeController::kLayer);
    riderBox.transform().SetLocalPosition(riderAt);
    riderBox.AddComponent<BoxCollider>(riderSize);

    auto& bike = bikeRoot.AddComponent<BikeController>();
    // The model's own colliders are off, so these two are all the bike has.
    bike.colliderReach = std::max(glm::length(chassisAt) + glm::length(chassisSize * 0.5f),
                                  glm::length(riderAt) + glm::length(riderSize * 0.5f));
    bike.stats = stats;
    bike.frontAxle = front;
    bike.rearAxle = rear;
    bike.leanPivot = &model;
    bike.frontWheel = FindDescendant(model, "FrontWheel");
    bike.rearWheel = FindDescendant(model, "RearWheel");
    if (auto* animator = model.GetComponentInChildren<Animator>(true)) bike.riderAnimator = animator;
    for (MeshRenderer* r : model.GetComponentsInChildren<MeshRenderer>(true))
        if (r->castShadows) bike.shadowCasters.emplace_back(r);
    // The clips are made once and shared by every bike.
    const auto looping = [&](Ref<AudioSource>& slot, const char* name, std::shared_ptr<AudioClip> clip) {
        if (slot) return;
        AudioSource& source = SoundChild(bikeRoot, name, true);
        source.clip = std::move(clip);
        source.volume = 0.0f;
        slot = &source;
    };
    looping(bike.engineSource, "engineSource", EngineOnLoadClip());
    looping(bike.coastSource, "coastSource", EngineOffLoadClip());
    if (!bike.squealClip) bike.squealClip = TyreSquealClip();
    looping(bike.squealSource, "squealSource", bike.squealClip);
    if (!bike.windSource) {
        looping(bike.windSource, "windSource", WindClip());
        bike.windSource->spatialBlend = 0.0f;  // in the rider's helmet, not out in the world
    }
    if (!bike.effectsSource) bike.effectsSource = &SoundChild(bikeRoot, "effectsSource", false);
    if (!bike.impactClip) bike.impactClip = ImpactClip();
    return bike;
}

}  // namespace ks::kit
