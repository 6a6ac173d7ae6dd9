#include "engine/presentation/ui/UiInput.h"

#include <algorithm>
#include <memory>
#include <set>

#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/scene.h"
#include "engine/presentation/ui/BackKey.h"
#include "engine/presentation/ui/Button.h"
#include "engine/presentation/ui/Canvas.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/RectTransform.h"

namespace qel {

UiInput& UiInput::install() {
    Runtime& rt = Runtime::get();
    if (UiInput* existing = rt.service<UiInput>()) return *existing;
    UiInput& ui = rt.set_service(std::make_shared<UiInput>());
    rt.add_system(&ui);
    // Installed mid-frame (a first gui call): touches of this frame still count as begun.
    for (const Touch& t : rt.input().touches())
        if (t.phase == TouchPhase::Began) ui.starts_[t.id] = t.position;
    return ui;
}

std::vector<Entity*> ui_draw_order() {
    std::vector<std::pair<int, Entity*>> items;
    if (!Runtime::exists() || !Runtime::get().has_scene()) return {};
    for (Entity* e : Runtime::get().scene().all_entities()) {
        if (!e->active() || e->removal_pending() || !e->get_component<RectTransform>()) continue;
        Canvas* c = e->get_component_in_parent<Canvas>();
        if (c) items.push_back({c->sorting_order, e});
    }
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Entity*> out;
    out.reserve(items.size());
    for (auto& [order, e] : items) out.push_back(e);
    return out;
}

Button* UiInput::button_at(Vec2 p) const {
    std::vector<Entity*> order = ui_draw_order();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Entity* e = *it;
        Button* button = e->get_component<Button>();
        Image* image = e->get_component<Image>();
        // A button whose own image is switched off shows nothing to touch.
        bool is_button = button && (!image || image->image_enabled());
        bool blocks = image && image->image_enabled() && image->blocks_touches;
        if (!is_button && !blocks) continue;
        // Outside its canvas's rectangle a control is out of view.
        const ScreenRect bounds = e->get_component_in_parent<Canvas>()->rect();
        if (!bounds.contains(p)) continue;
        if (!e->get_component<RectTransform>()->contains(p)) continue;
        // The topmost control takes the touch, even one that is not interactable.
        return is_button && button->interactable ? button : nullptr;
    }
    return nullptr;
}

std::optional<Vec2> UiInput::touch_start(int id) const {
    auto it = starts_.find(id);
    if (it == starts_.end()) return std::nullopt;
    return it->second;
}

void UiInput::release(int id, const std::optional<Vec2>& end_point) {
    auto it = pressed_.find(id);
    if (it == pressed_.end()) return;
    Ref<Button> ref = it->second;
    pressed_.erase(it);
    Button* b = ref.get();
    if (!b) return;
    b->press_count_ = std::max(0, b->press_count_ - 1);
    b->pointer_up();
    // pointer_up may have removed or disabled it; the handle tells.
    b = ref.get();
    if (b && end_point && button_at(*end_point) == b) b->click();
}

void UiInput::before_ticks() {
    // The immediate-mode UI starts each frame empty and untinted.
    gui_ = GuiState{};
    const Input& in = Runtime::get().input();
    std::set<int> live;
    for (const Touch& t : in.touches()) live.insert(t.id);
    // Touches that vanished without an end (input cleared) release without a click.
    std::vector<int> gone;
    for (auto& [id, ref] : pressed_)
        if (!live.count(id)) gone.push_back(id);
    for (int id : gone) release(id, std::nullopt);
    std::erase_if(starts_, [&](const auto& kv) { return !live.count(kv.first); });
    std::erase_if(seen_, [&](int id) { return !live.count(id); });

    // Copy: a bound operation may change the input or the scene.
    std::vector<Touch> touches = in.touches();
    for (const Touch& t : touches) {
        // A click quicker than a frame arrives already ended: it began here too.
        bool began = t.phase == TouchPhase::Began ||
                     (t.phase == TouchPhase::Ended && !starts_.count(t.id) && !seen_.count(t.id));
        if (began) {
            starts_[t.id] = t.position;
            if (Button* b = button_at(t.position)) {
                pressed_[t.id] = Ref<Button>(b);
                ++b->press_count_;
                b->pointer_down();
            }
        }
        if (t.phase == TouchPhase::Ended) release(t.id, t.position);
    }

    if (in.key_pressed(Key::Escape))
        if (BackKey* key = back_key_in_view()) {
            // Copy: a bound operation may change the scene.
            const std::vector<OpBinding> bindings = key->on_back;
            invoke_all(bindings);
        }
}

void UiInput::advance(float, float) {
    for (const Touch& t : Runtime::get().input().touches()) seen_.insert(t.id);
}

void UiInput::on_scene_unloaded() {
    // A touch held across a scene change presses nothing in the new scene.
    pressed_.clear();
    starts_.clear();
    gui_.commands.clear();
}

}  // namespace qel
