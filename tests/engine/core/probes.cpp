/*
 * Holds one log shared by every probe, built on first use and never cleared here.
 */
#include "engine/core/probes.h"

namespace qel::test {

std::vector<std::string>& probe_log() {
    static std::vector<std::string> log;
    return log;
}

void ProbeBehaviour::describe(Schema<ProbeBehaviour>& s) { s.field("label", &ProbeBehaviour::label); }

QEL_REGISTER_TYPE(ProbeBehaviour);

}  // namespace qel::test
