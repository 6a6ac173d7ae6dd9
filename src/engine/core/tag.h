#pragma once
// Tags as numbers: each tag text is interned once, so per-frame tests and
// look-ups by tag compare and index integers instead of strings.
#include <cstdint>
#include <string>
#include <string_view>

namespace qel {

class TagId {
public:
    // Interns the text; the same text always gives the same id.
    explicit TagId(std::string_view text);
    std::uint32_t index() const { return index_; }
    const std::string& text() const;
    bool operator==(const TagId&) const = default;

private:
    std::uint32_t index_;
};

}  // namespace qel
