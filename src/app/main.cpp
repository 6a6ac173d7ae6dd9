// Start-up: parse the command line and hand over to the app.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "app/App.h"
#include "app/CheckLevel.h"
#include "app/Options.h"
#include "engine/core/log.h"

namespace {

int run_command(int argc, char** argv) {
    try {
        const qel::app::Options options = qel::app::parse_options(argc, argv);
        if (!options.check_level.empty()) return qel::app::check_level_command(options.check_level);
        return qel::app::run(options);
    } catch (const qel::app::OptionsError& e) {
        std::fprintf(stderr, "qelvarin: %s\n%s", e.what(), qel::app::usage_text());
        return 2;
    } catch (const std::exception& e) {
        qel::log::error(e.what());
        return 1;
    }
}

// Output that never arrived (a full disk, a reader that went away) fails the run.
int check_standard_output(int code) {
    const std::string problem = qel::app::flush_standard_output();
    if (problem.empty()) return code;
    std::fprintf(stderr, "qelvarin: cannot write the standard output: %s\n", problem.c_str());
    return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    // A closed pipe is a failed write, reported below, not the end of the process
    // before its files are written.
    std::signal(SIGPIPE, SIG_IGN);
    return check_standard_output(run_command(argc, argv));
}
