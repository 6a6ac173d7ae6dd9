/*
 * Checks one map in a throwaway runtime, prints warnings, then problems, then a closing line, and
 * turns the result into an exit code. Warnings are shown but do not change that code.
 */
#include "app/CheckLevel.h"

#include "engine/core/runtime.h"
#include "level/LevelCheck.h"

namespace qel::app {

int check_level_command(const std::string& path) {
    // Memory store and silent audio: a check writes nothing and plays nothing.
    Runtime runtime;
    std::vector<std::string> warnings;
    const std::vector<std::string> problems = level::check_level(runtime, path, &warnings);
    return print_level_check(path, problems, stdout, warnings);
}

int print_level_check(const std::string& path, const std::vector<std::string>& problems, std::FILE* out,
                      const std::vector<std::string>& warnings) {
    for (const std::string& w : warnings) std::fprintf(out, "warning: %s\n", w.c_str());
    for (const std::string& p : problems) std::fprintf(out, "%s\n", p.c_str());
    if (problems.empty())
        std::fprintf(out, "%s: playable\n", path.c_str());
    else
        std::fprintf(out, "%s: %zu problem%s\n", path.c_str(), problems.size(), problems.size() == 1 ? "" : "s");
    // main() passes this on as the process's exit code, unless it is 0 and flushing the standard
    // output fails.
    return problems.empty() ? 0 : 1;
}

}  // namespace qel::app
