// Pointer dispatch, canvas ordering and drawing.
#include "engine/ui/UIModule.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/ui/Font.h"
#include "engine/ui/RectTransform.h"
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

void Visit(const GameObject& g, const UIRect& parentRect,
           const std::function<void(Graphic&, const UIRect&)>& visit) {
    if (g.destroying() || !g.activeInHierarchy()) return;
    const auto* rt = g.GetComponent<RectTransform>();
    const UIRect rect = rt && !g.GetComponent<Canvas>() ? rt->PlaceIn(parentRect) : parentRect;
    const UIRect screen = Canvas::ToScreen(rect);
    for (const auto& c : g.components())
        if (auto* graphic = dynamic_cast<Graphic*>(c.get());
            graphic && graphic->enabled() && !graphic->destroying())
            visit(*graphic, screen);
    for (const auto& child : g.children()) Visit(*child, rect, visit);
}

}  // namespace

UIModule::UIModule() {
    Font::LoadDefaults();
    if (Engine* e = Engine::Current(); e && !e->GetModule<InputModule>()) e->AddModule<InputModule>();
}

// Sizes the first scenes do not show but a race does: in bold its captions (20), lap times (22)
// and the touch buttons' labels (24, 44); in the display face its figures (44 to 64) and the
// countdown's (140, the largest text in the game). Baked one a frame after the first frame,
// while the title card holds.
namespace {
std::vector<std::pair<Font*, int>> g_laterSizes;
}  // namespace

void UIModule::PrewarmFonts() {
    if (!Font::defaultsLoaded()) return;
    const float scale = Canvas::scaleFactor();
    auto px = [scale](int size) {
        return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
    };
    for (int size : {Theme::titleSize, Theme::buttonSize, Theme::hudSize, Theme::bodySize})
        Font::Bold()->AtlasFor(px(size));
    Font::Regular()->AtlasFor(px(Theme::bodySize));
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
    for (Canvas* c : canvases()) Visit(c->gameObject(), Canvas::canvasRect(), visit);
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
    const float scale = Canvas::scaleFactor();
    ForEachGraphic([&](Graphic& g, const UIRect& r) { g.Draw(list, r, scale); });
}

void UIModule::EndFrame() {
    DrawList2D& list = DrawList2D::Overlay();
    list.Clear();
    if (drawsOverlay) {
        Draw(list);
        // The race HUD's sizes, one a frame after the first: a headless run draws none of them.
        if (!g_laterSizes.empty() && Font::defaultsLoaded()) {
            g_laterSizes.back().first->AtlasFor(g_laterSizes.back().second);
            g_laterSizes.pop_back();
        }
    }
}

}  // namespace ks
