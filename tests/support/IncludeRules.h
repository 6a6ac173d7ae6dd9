#pragma once
// Reads the include lines of a source tree and reports what breaks the layers:
// include circles and includes from a lower layer to a higher one.
#include <map>
#include <string>
#include <vector>

namespace qel::test {

struct SourceFile {
    std::vector<std::string> quoted;   // #include "..." as written
    std::vector<std::string> angled;   // #include <...> as written
    bool internal_header = false;      // opens with the runtime's internal guard
};

// Paths relative to the tree's root, with forward slashes ("level/UI.cpp").
using SourceTree = std::map<std::string, SourceFile>;

SourceTree read_source_tree(const std::string& root);

// Each problem as one readable line; empty when the tree keeps the rules.
std::vector<std::string> include_circles(const SourceTree& tree);
std::vector<std::string> layer_violations(const SourceTree& tree);

}  // namespace qel::test
