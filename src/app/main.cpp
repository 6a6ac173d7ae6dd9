// Start-up: parse the command line and hand over to the app.
#include <cstdio>
#include <exception>

#include "app/App.h"
#include "app/CheckLevel.h"
#include "app/Options.h"
#include "engine/core/log.h"

int main(int argc, char** argv) {
    try {
        const qel::app::Options options = qel::app::parse_options(argc, argv);
        if (!options.check_level.empty()) return qel::app::check_level_command(options.check_level);
        return qel::app::run(options);
    } catch (const qel::app::OptionsError& e) {
        // OptionsError derives from std::runtime_error, so its handler must come before the
        // general one. A bad command line exits with 2 and shows the usage; other exceptions are
        // logged and exit with 1.
        std::fprintf(stderr, "qelvarin: %s\n%s", e.what(), qel::app::usage_text());
        return 2;
    } catch (const std::exception& e) {
        qel::log::error(e.what());
        return 1;
    }
}
