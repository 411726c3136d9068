#include "kit/hud/RiderTags.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Icons.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Theme.h"
#include "engine/ui/UIModule.h"
#include "engine/ui/Widgets.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {
constexpr glm::vec2 kTagSize{220.0f, 28.0f};
constexpr int kTagFont = 20;   // 15 px on a 540-line screen, the least a name reads at
constexpr float kLift = 8.0f;  // canvas units between the helmet and the tag
}  // namespace

void RiderTags::Awake() {
    GameObject& canvas = gameObject().AddChild("tagCanvas");
    canvas.AddComponent<Canvas>().sortingOrder = sortingOrder;
    canvas.AddComponent<RectTransform>();
    canvas_ = &canvas;
}

float RiderTags::Opacity(float distance) const {
    if (!(distance > 0.0f) || distance > range) return 0.0f;
    const float fadeFrom = range * 0.75f;
    return distance <= fadeFrom ? 1.0f : (range - distance) / (range - fadeFrom);
}

RiderTags::Tag& RiderTags::TagFor(Racer& racer) {
    for (Tag& tag : tags_)
        if (tag.racer.get() == &racer) return tag;
    Tag tag;
    tag.racer = Ref<Racer>(&racer);
    tag.node = &MakeNode(*canvas_, "tag", {{0.0f, 0.0f}, kTagSize, {0.0f, 0.0f}});
    tag.rect = tag.node->GetComponent<RectTransform>();
    tag.rect->pivot = {0.5f, 0.0f};
    tag.label = &AddText(*tag.node, racer.isPlayer ? Arrow::down : racer.displayName, kTagFont, true,
                         TextAnchor::LowerCenter, racer.isPlayer ? Theme::accent : Theme::text);
    tag.label->wrap = false;
    tag.width = Text::MeasureLine(tag.label->text, kTagFont, true) + 8.0f;
    tag.label->effect = Text::Effect::Outline;
    tag.node->SetActive(false);
    tags_.push_back(tag);
    return tags_.back();
}

void RiderTags::LateUpdate() {
    // Racers that have gone (a level torn down under us) take their tags with them.
    std::erase_if(tags_, [](Tag& tag) {
        if (tag.racer.get()) return false;
        if (tag.node) tag.node->SetActive(false);
        return true;
    });
    // Which tags show is worked out first and only a change is made: switching a tag off and on
    // again every frame tells the engine about it twice.
    for (Tag& tag : tags_) tag.show = false;
    const auto showChosen = [this] {
        for (Tag& tag : tags_) tag.node->SetActive(tag.show);
    };

    auto* director = RaceDirector::instance.get();
    Camera* camera = Camera::main();
    // Where nothing draws the overlay, nobody reads a tag.
    const UIModule* ui = UIModule::Find();
    if (!director || !camera || !canvas_ || (ui && !ui->drawsOverlay)) return showChosen();
    const glm::vec2 canvasSize = Canvas::canvasRect().size();
    shown_.clear();
    for (const Ref<Racer>& ref : director->racers) {
        Racer* racer = ref.get();
        if (!racer || !racer->gameObject().activeInHierarchy()) continue;
        // Where the bike is drawn, between physics steps, as the chase camera follows it: the
        // body's own position runs up to a step ahead and the tag would slide off its rider.
        const BikeController* bike = racer->bike.get();
        const glm::vec3 base = bike ? bike->visualPosition() : racer->transform().position();
        // Up along the leaned model: in a bend the helmet is a metre or so to the side of the
        // point straight above the wheels, which is a long way on screen for a rider close by.
        const glm::vec3 up =
            bike && bike->leanPivot ? bike->leanPivot->transform().up() : glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 over = base + up * height;
        const glm::vec3 view = camera->WorldToViewportPoint(over);
        const float opacity = Opacity(view.z);  // z: metres in front of the camera; behind is <= 0
        if (opacity <= 0.0f || view.x < -0.1f || view.x > 1.1f || view.y < -0.1f || view.y > 1.1f) continue;
        Tag& tag = TagFor(*racer);
        tag.distance = view.z;
        tag.at = glm::vec2(view) * canvasSize + glm::vec2(0.0f, kLift);
        tag.label->colour.a = opacity;
        shown_.push_back(&tag);
    }
    // Nearest first, and a tag that would cover a nearer one's waits until the pack spreads out.
    std::sort(shown_.begin(), shown_.end(),
              [](const Tag* a, const Tag* b) { return a->distance < b->distance; });
    for (std::size_t i = 0; i < shown_.size(); ++i) {
        Tag& tag = *shown_[i];
        bool covered = false;
        for (std::size_t j = 0; j < i && !covered; ++j) {
            const Tag& nearer = *shown_[j];
            if (!nearer.show) continue;
            covered = std::abs(tag.at.x - nearer.at.x) < (tag.width + nearer.width) * 0.5f &&
                      std::abs(tag.at.y - nearer.at.y) < kTagSize.y;
        }
        if (covered) continue;
        tag.rect->anchoredPosition = tag.at;
        tag.show = true;
    }
    showChosen();
}

}  // namespace ks::kit
