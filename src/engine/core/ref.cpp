/*
 * Keeps the slot table behind weak handles. Issuing takes a freed slot before growing the table,
 * and both issuing and retiring advance the generation, so older handles to a slot stop matching.
 */
#include <vector>

#include "engine/core/entity.h"
#include "engine/core/ref.h"

namespace qel {
namespace {

using handles::detail::Slot;

struct SlotTable {
    std::vector<Slot> slots{Slot{}};  // slot 0 is never used
    std::vector<std::uint32_t> free;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

namespace handles {

EntityHandle issue(Entity* entity) {
    SlotTable& t = table();
    std::uint32_t slot;
    if (!t.free.empty()) {
        slot = t.free.back();
        t.free.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(t.slots.size());
        t.slots.push_back({});
        // Growing may move the array, so the copies that resolve reads inline must follow at once.
        detail::slots = t.slots.data();
        detail::slot_count = static_cast<std::uint32_t>(t.slots.size());
    }
    Slot& s = t.slots[slot];
    s.generation += 1;
    // On wrap-around 0 is skipped, as it marks the empty handle.
    if (s.generation == 0) s.generation = 1;
    s.entity = entity;
    return {slot, s.generation};
}

void retire(EntityHandle handle) {
    SlotTable& t = table();
    if (handle.slot == 0 || handle.slot >= t.slots.size()) return;
    Slot& s = t.slots[handle.slot];
    // A second retire of one handle stops here, so a slot is never listed as free twice.
    if (s.generation != handle.generation) return;
    s.entity = nullptr;
    s.generation += 1;
    if (s.generation == 0) s.generation = 1;
    t.free.push_back(handle.slot);
}

}  // namespace handles

EntityHandle handle_of(const Entity* entity) { return entity ? entity->handle() : EntityHandle{}; }
EntityHandle handle_of(const Component* component) {
    return component ? component->entity().handle() : EntityHandle{};
}

}  // namespace qel
