/*
 * Hands out the runtime's ad network service, installing a simulated one when none is set.
 */
#include "engine/services/ads/AdNetwork.h"

#include <atomic>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/services/ads/SimulatedAdNetwork.h"

namespace qel::ads {

namespace {
// Atomic, so networks made on different threads still get distinct ids.
std::atomic<std::uint64_t> g_next_id{1};
}

AdNetwork::AdNetwork() : id_(g_next_id++) {}

AdNetwork& network() {
    Runtime& rt = Runtime::get();
    if (AdNetwork* n = rt.service<AdNetwork>()) return *n;
    auto simulated = std::make_shared<SimulatedAdNetwork>(SimulatedAdSettings::from_project(rt.project()));
    return rt.set_service<AdNetwork>(simulated);
}

}  // namespace qel::ads
