// Pointer dispatch, canvas ordering and drawing.
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Font.h"
#include "engine/ui/Motion.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Theme.h"

namespace ks {
namespace {

// Where an object sits in the loaded scenes, for ordering canvases of equal sortingOrder.
std::vector<std::size_t> HierarchyKey(const GameObject& g) {
    std::vector<std::size_t> key;
    const GameObject* at = &g;
    while (at) {
        const GameObject* parent = at->parent();
        const auto& siblings = parent ? parent->children() : at->scene().roots();
        std::size_t index = 0;
        for (; index < siblings.size(); ++index)
            if (siblings[index].get() == at) break;
        key.push_back(index);
        at = parent;
    }
    Engine* e = Engine::Current();
    key.push_back(e && &g.scene() == &e->survivors() ? 1 : 0);
    std::reverse(key.begin(), key.end());
    return key;
}

void Visit(const GameObject& g, const UIRect& parentRect, const UIRect& safe,
           const std::function<void(Graphic&, const UIRect&)>& visit) {
    if (g.destroying() || !g.activeInHierarchy()) return;
    const auto* rt = g.GetComponent<RectTransform>();
    const UIRect rect = rt && !g.GetComponent<Canvas>() ? rt->PlaceIn(parentRect, safe) : parentRect;
    const UIRect screen = Canvas::ToScreen(rect);
    for (const auto& c : g.components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get());
            graphic && graphic->enabled() && !graphic->destroying())
            visit(*graphic, screen);
    for (const auto& child : g.children()) Visit(*child, rect, safe, visit);
}

// How the drawing of an element differs from its layout while it moves: screen points map to
// p * scale + shift, and colours fade by alpha. Identity for anything at rest.
struct Look {
    float alpha = 1.0f;
    float scale = 1.0f;
    glm::vec2 shift{0.0f};

    bool still() const { return alpha >= 1.0f && scale == 1.0f && shift == glm::vec2(0.0f); }
    // This look applied after `inner`, the element's own motion inside its parents'.
    Look Then(float innerAlpha, float innerScale, glm::vec2 innerShift) const {
        return {alpha * innerAlpha, scale * innerScale, scale * innerShift + shift};
    }
    void Apply(Quad2D& q) const {
        q.min = q.min * scale + shift;
        q.max = q.max * scale + shift;
        q.clipMin = q.clipMin * scale + shift;
        q.clipMax = q.clipMax * scale + shift;
        q.cornerRadius *= scale;
        q.colour.a *= alpha;
    }
};

struct DrawWalk {
    DrawList2D& list;
    DrawList2D scratch;  // a moving element's quads, before they are moved
    UIRect safe;
    float canvasScale;
    const Selectable* pressed;  // the widget held down under the pointer, if any

    // `ghost`: under an element that is hidden but still easing out, drawn by its own flags.
    void Visit(const GameObject& g, const UIRect& parentRect, Look look, bool ghost) {
        if (g.destroying()) return;
        // One look through the components by exact type (a cast per component costs more, and
        // this runs for every element every frame).
        const RectTransform* rt = nullptr;
        const ShowTransition* transition = nullptr;
        bool isCanvas = false;
        for (const auto& c : g.components()) {
            const std::type_info& type = typeid(*c);
            if (type == typeid(RectTransform))
                rt = static_cast<const RectTransform*>(c.get());
            else if (type == typeid(ShowTransition))
                transition = c->enabled() ? static_cast<const ShowTransition*>(c.get()) : nullptr;
            else if (type == typeid(Canvas))
                isCanvas = true;
        }
        if (!(ghost ? g.activeSelf() : g.activeInHierarchy())) {
            if (ghost || !transition || !transition->fadingOut()) return;
            ghost = true;
        }
        const UIRect rect = rt && !isCanvas ? rt->PlaceIn(parentRect, safe) : parentRect;
        const UIRect screen = Canvas::ToScreen(rect);
        if (transition) {
            const ShowTransition::Look l = transition->LookNow();
            look = look.Then(l.alpha, 1.0f, glm::vec2{l.offset.x, -l.offset.y} * canvasScale);
            if (!ghost) transition->MarkDrawn();
        }
        if (pressed && &pressed->gameObject() == &g && !ghost && !Motion::reduced &&
            pressed->IsInteractable() && pressed->isPointerInside())
            look = look.Then(1.0f, Motion::pressedScale, screen.centre() * (1.0f - Motion::pressedScale));
        if (look.alpha <= 0.0f) return;
        for (const auto& c : g.components()) {
            auto* graphic = dynamic_cast<Graphic*>(c.get());
            if (!graphic || !graphic->enabled() || graphic->destroying()) continue;
            if (look.still()) {
                graphic->Draw(list, screen, canvasScale);
                continue;
            }
            scratch.Clear();
            graphic->Draw(scratch, screen, canvasScale);
            for (Quad2D q : scratch.quads()) {
                look.Apply(q);
                list.Add(q);
            }
        }
        for (const auto& child : g.children()) Visit(*child, rect, look, ghost);
    }
};

}  // namespace

UIModule::UIModule() {
    Font::LoadDefaults();
    if (Engine* e = Engine::Current(); e && !e->GetModule<InputModule>()) e->AddModule<InputModule>();
}

// Sizes the first scenes do not show but a race does: in bold its captions (20), lap times (22)
// and the touch buttons' labels (24, 44); in the display face its figures (44 to 64) and the
// countdown's (140, the largest text in the game). Started one a frame on workers while the title
// card holds.
namespace {
std::vector<std::pair<Font*, int>> g_laterSizes;
}  // namespace

void UIModule::PrewarmFonts() {
    if (!Font::defaultsLoaded()) return;
    const float scale = Canvas::scaleFactor();
    auto px = [scale](int size) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    };
    // On workers, while the first scene is built and drawn; the first use waits for what is left.
    for (int size : {Theme::titleSize, Theme::buttonSize, Theme::hudSize, Theme::bodySize})
        Font::Bold()->BakeAhead(px(size));
    Font::Regular()->BakeAhead(px(Theme::bodySize));
    g_laterSizes.clear();
    for (int size : {44, 24, 22, 20}) g_laterSizes.emplace_back(Font::Bold(), px(size));
    for (int size : {140, 64, 60, 48, 44}) g_laterSizes.emplace_back(Font::Display(), px(size));
}

UIModule* UIModule::Find() {
    Engine* e = Engine::Current();
    return e ? e->GetModule<UIModule>() : nullptr;
}

UIModule& UIModule::Get() {
    if (UIModule* m = Find()) return *m;
    return Engine::Current()->AddModule<UIModule>();
}

void UIModule::Register(Canvas& canvas) {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    if (std::none_of(canvases_.begin(), canvases_.end(),
                     [&](const Ref<Canvas>& c) { return c.get() == &canvas; }))
        canvases_.push_back(Ref<Canvas>(canvas));
}

void UIModule::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UIModule::canvases() const {
    struct Entry {
        Canvas* canvas;
        std::vector<std::size_t> key;
    };
    std::vector<Entry> entries;
    for (const auto& ref : canvases_) {
        Canvas* c = ref.get();
        if (!c || !c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        entries.push_back({c, HierarchyKey(c->gameObject())});
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.key < b.key;
    });
    std::vector<Canvas*> out;
    for (auto& e : entries) out.push_back(e.canvas);
    return out;
}

void UIModule::ForEachGraphic(const std::function<void(Graphic&, const UIRect&)>& visit) const {
    const UIRect safe = RectTransform::SafeFrame();
    for (Canvas* c : canvases()) Visit(c->gameObject(), Canvas::canvasRect(), safe, visit);
}

Graphic* UIModule::RaycastAt(glm::vec2 screen) const {
    Graphic* top = nullptr;
    ForEachGraphic([&](Graphic& g, const UIRect& r) {
        if (g.raycastTarget && r.Contains(screen)) top = &g;
    });
    return top;
}

PointerHandler* UIModule::HandlerAt(glm::vec2 screen) const {
    Graphic* hit = RaycastAt(screen);
    if (!hit) return nullptr;
    for (GameObject* g = &hit->gameObject(); g; g = g->parent())
        for (PointerHandler* h : g->GetComponents<PointerHandler>())
            if (h->isActiveAndEnabled()) return h;
    return nullptr;
}

void UIModule::SetSelected(PointerHandler* handler) {
    PointerHandler* old = selected_.get();
    if (old == handler) return;
    selected_ = handler;
    if (old) old->OnDeselect();
}

void UIModule::Hover(PointerHandler* now) {
    PointerHandler* old = hovered_.get();
    if (old == now) return;
    if (old) {
        old->pointerInside_ = false;
        old->OnPointerExit();
    }
    hovered_ = now;
    if (now) {
        now->pointerInside_ = true;
        now->OnPointerEnter();
    }
}

void UIModule::BeginFrame() {
    const auto& events = Input::pointerEvents();
    for (std::size_t i = 0; i < events.size(); ++i) {
        const PointerEvent& ev = events[i];
        pointerSeen_ = true;
        // A fast mouse sends several moves a frame; only the last of a run matters, and each
        // costs a hit-test.
        if (ev.kind == PointerEvent::Kind::Move && i + 1 < events.size() &&
            events[i + 1].kind == PointerEvent::Kind::Move)
            continue;
        PointerHandler* under = HandlerAt(ev.position);
        Hover(under);
        switch (ev.kind) {
            case PointerEvent::Kind::Move:
                if (PointerHandler* p = pressed_.get()) p->OnDrag(ev.position);
                break;
            case PointerEvent::Kind::Down: {
                // Focus moves to what was pressed if it takes focus, else away.
                PointerHandler* focus = under && under->WantsFocus() ? under : nullptr;
                SetSelected(focus);
                if (focus) focus->OnSelect();
                pressed_ = under;
                if (under) {
                    under->pointerDown_ = true;
                    under->OnPointerDown(ev.position);
                }
                break;
            }
            case PointerEvent::Kind::Up:
                if (PointerHandler* p = pressed_.get()) {
                    p->pointerDown_ = false;
                    p->OnPointerUp(ev.position);
                    // Handlers can change what is under the pointer; ask again for the click.
                    if (HandlerAt(ev.position) == p && p->isActiveAndEnabled())
                        p->OnPointerClick(ev.position);
                }
                pressed_.reset();
                break;
        }
    }
    // Hover follows UI that moves or appears under a still pointer.
    if (pointerSeen_ && Input::pointerEvents().empty()) Hover(HandlerAt(Input::mousePosition()));

    if (PointerHandler* s = selected_.get()) {
        if (!s->isActiveAndEnabled())
            SetSelected(nullptr);
        else
            s->OnUpdateSelected();
    }
}

void UIModule::Draw(DrawList2D& list) const {
    DrawWalk walk{list,
                  {},
                  RectTransform::SafeFrame(),
                  Canvas::scaleFactor(),
                  dynamic_cast<const Selectable*>(pressed_.get())};
    for (Canvas* c : canvases()) walk.Visit(c->gameObject(), Canvas::canvasRect(), {}, false);
}

void UIModule::EndFrame() {
    DrawList2D& list = DrawList2D::Overlay();
    list.Clear();
    if (drawsOverlay) {
        Draw(list);
        // The race HUD's sizes, one a frame on a worker: a headless run draws none of them.
        if (!g_laterSizes.empty() && Font::defaultsLoaded()) {
            g_laterSizes.back().first->BakeAhead(g_laterSizes.back().second);
            g_laterSizes.pop_back();
        }
    }
    list.ReleaseUnused();
}

}  // namespace ks
