/*
 * Picks the candidate closest to a misspelt name by counting single-letter edits.
 */
#include "engine/data/tiled/NearName.h"

#include <algorithm>
#include <cstdlib>

namespace qel::tiled {
namespace {

// Fills the edit-distance table in one vector: after pass i, row[j] is the cost of turning the
// first i letters of a into the first j of b. For "cat" and "cart" the last entry is 1, one
// insert.
int edits(const std::string& a, const std::string& b) {
    std::vector<int> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

}  // namespace

std::optional<std::string> near_name(const std::string& name, const std::vector<std::string>& candidates,
                                     int max_edits) {
    std::optional<std::string> best;
    int best_edits = max_edits + 1;
    for (const std::string& c : candidates) {
        // Lengths further apart than the limit cannot be near.
        if (std::abs(static_cast<int>(c.size()) - static_cast<int>(name.size())) > max_edits) continue;
        const int d = edits(name, c);
        // Strictly less, so the first of equally near candidates wins, and the start at max_edits
        // + 1 still admits a distance of max_edits.
        if (d < best_edits) {
            best_edits = d;
            best = c;
        }
    }
    return best;
}

}  // namespace qel::tiled
