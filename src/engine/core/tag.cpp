/*
 * Numbers each tag text by its position in a process-wide deque that only grows, so an id stays
 * valid and text() is an index under the same lock.
 */
#include "engine/core/tag.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace qel {

namespace {
struct Interned {
    std::mutex lock;
    std::deque<std::string> texts;  // a deque keeps earlier texts where they are
    std::unordered_map<std::string_view, std::uint32_t> ids;
};
Interned& interned() {
    static Interned table;
    return table;
}
}  // namespace

TagId::TagId(std::string_view text) {
    Interned& t = interned();
    const std::lock_guard<std::mutex> guard(t.lock);
    if (auto it = t.ids.find(text); it != t.ids.end()) {
        index_ = it->second;
        return;
    }
    index_ = static_cast<std::uint32_t>(t.texts.size());
    // The key views the string stored in the deque, as the caller's text may not outlive this
    // call.
    t.ids.emplace(t.texts.emplace_back(text), index_);
}

const std::string& TagId::text() const {
    Interned& t = interned();
    const std::lock_guard<std::mutex> guard(t.lock);
    return t.texts[index_];
}

}  // namespace qel
