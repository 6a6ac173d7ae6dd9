#pragma once
// `qelvarin --check-level FILE`: every problem of a level map, without running it.
#include <cstdio>
#include <string>
#include <vector>

namespace qel::app {

// Checks the map in a runtime of its own and prints the result to stdout.
int check_level_command(const std::string& path);
// One line per warning and per problem, then the problems' count or that the
// map is playable (warnings do not stop that); 0 when it is, else 1.
int print_level_check(const std::string& path, const std::vector<std::string>& problems, std::FILE* out,
                      const std::vector<std::string>& warnings = {});

}  // namespace qel::app
