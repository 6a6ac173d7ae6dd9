#pragma once
// The name a misspelling most likely meant: a designer's typo ("Box Ammmo")
// is worth an error that names the template, a class from another game is not.
#include <optional>
#include <string>
#include <vector>

namespace qel::tiled {

// The candidate within `max_edits` single-letter edits (insert, delete,
// replace) of `name`, the nearest first; nothing when none is that near.
std::optional<std::string> near_name(const std::string& name, const std::vector<std::string>& candidates,
                                     int max_edits = 2);

}  // namespace qel::tiled
