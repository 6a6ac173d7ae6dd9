#include "menu/SaveNotice.h"

#include <string>

#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/shared_reset.h"
#include "engine/presentation/ui/Text.h"
#include "engine/core/prefs.h"

void SaveNotice::describe(qel::Schema<SaveNotice>&) {}

void SaveNotice::start() {
    const std::string reason = qel::prefs().unsaved_reason();
    auto* text = entity().get_component<qel::Text>();
    if (reason.empty() || shown || !text) {
        if (!text) qel::log::warn("SaveNotice on '" + entity().path() + "' has no UI text");
        entity().set_active(false);
        return;
    }
    shown = true;
    text->text = "Progress cannot be saved this time:\n" + reason + ".";
}

namespace {
[[maybe_unused]] const bool registered = [] {
    qel::shared_state::add_reset([] { SaveNotice::shown = false; });
    return true;
}();
}  // namespace

QEL_REGISTER_TYPE(SaveNotice);
