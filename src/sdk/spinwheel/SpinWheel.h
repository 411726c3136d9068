// A prize wheel: pieces with a label, an amount, a chance (a weight in percent) and a colour,
// drawn as a disc of coloured wedges with the labels riding around it and a pointer at the top.
// A spin picks a piece at random by chance, turns the wheel for a few seconds of real time with
// an ease-out, stops with that piece's middle under the pointer and calls the spin-end hook once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks {
class GameObject;
class Image;
class Texture;
class Text;
}  // namespace ks

namespace ks::spinwheel {

struct WheelPiece {
    int index = 0;  // position on the wheel, clockwise from the pointer at rest
    std::string label;
    int amount = 0;
    float chance = 0.0f;  // weight, in percent
    glm::vec4 colour{1.0f};
};

class SpinWheel : public Component {
  public:
    // A stored int here seeds every spin (drive scripts: `set pref SpinWheel.seed int 3`).
    static constexpr const char* kSeedPref = "SpinWheel.seed";

    // Builds the wheel (disc, labels, hub and pointer) as a child `name` of a UI object.
    static SpinWheel& Build(GameObject& parent, const std::string& name, std::vector<WheelPiece> pieces,
                            float diameter);

    std::vector<WheelPiece> wheelPieces;
    double spinDuration = 4.0;  // seconds of real time
    int fullTurns = 5;
    std::function<void(const WheelPiece&)> onSpinEnd;  // called once when a spin stops

    // A piece index by chance for a roll in [0, 1): pieces take their share of the summed chances
    // in order. Pieces with no chance are never picked; -1 when no piece has any.
    static int PickIndex(const std::vector<WheelPiece>& pieces, double roll);
    void Seed(std::uint32_t seed) { random_.seed(seed); }

    // Starts a spin; does nothing while one runs or when no piece can be picked.
    void Spin();
    bool isSpinning() const { return spinning_; }
    int pickedIndex() const { return picked_; }
    // Degrees turned clockwise; the piece under the pointer is the one at -rotation.
    float rotation() const { return rotation_; }
    // The piece under the pointer now.
    int IndexAtPointer() const;
    // Middle of a piece, in degrees clockwise from the top of the unturned wheel.
    float PieceCentre(int index) const;

    void Awake() override;
    void Update() override;

  private:
    void Redraw();
    std::mt19937 random_{std::random_device{}()};
    bool spinning_ = false;
    int picked_ = -1;
    float rotation_ = 0.0f;
    float from_ = 0.0f, to_ = 0.0f;
    double elapsed_ = 0.0;
    float drawnRotation_ = -1.0f;
    float radiusUnits_ = 180.0f;
    std::shared_ptr<Texture> texture_;
    Ref<Image> disc_;
    std::vector<Ref<GameObject>> labels_;
    std::vector<float> pixelAngle_;   // per texel: degrees clockwise from the top
    std::vector<float> pixelRadius_;  // texels from the centre
    std::vector<float> pixelCover_;   // 0 outside, the rim's cover, 2 inside the rim
    friend class SpinWheelTestAccess;
};

}  // namespace ks::spinwheel
