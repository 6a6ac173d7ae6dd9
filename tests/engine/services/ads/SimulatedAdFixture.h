/*
 * Puts a simulated ad network into a headless game and writes down each event it reports. A test
 * calls the network through a plain pointer, lets game time pass, and then looks in the log for
 * what was reported. Nothing is reported to the log except through the handlers the constructor
 * adds, so they are in place before a test makes its first request.
 */
#pragma once
// A simulated ad network in a Sim's runtime, recording what it reports.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ads/SimulatedAdNetwork.h"
#include "support/sim.h"

namespace qel::test {

using ads::AdReward;
using ads::SimulatedAdNetwork;
using ads::SimulatedAdSettings;

// Installs a simulator in the Sim's runtime and records what it reports.
struct SimFixture {
    qel::test::Sim sim;
    // Borrowed: the runtime's service slot shares ownership of the network.
    SimulatedAdNetwork* net = nullptr;
    // In the order reported, under the short names the handlers give them.
    std::vector<std::string> events;
    std::vector<AdReward> rewards;
    // Also false before the first report; the events tell the two apart.
    bool last_availability = false;

    explicit SimFixture(SimulatedAdSettings settings = small_settings()) {
        sim.load_json(R"({"name": "Empty", "entities": [{"name": "Nothing"}]})");
        auto owned = std::make_shared<SimulatedAdNetwork>(settings);
        net = owned.get();
        sim.runtime().set_service<qel::ads::AdNetwork>(owned);
        auto& ev = net->events();
        // The handlers keep the fixture's address, so it must not be copied or moved.
        ev.rewarded_video_availability_changed.add([this](bool v) {
            last_availability = v;
            events.push_back(std::string("availability ") + (v ? "true" : "false"));
        });
        ev.rewarded_video_rewarded.add([this](AdReward r) {
            rewards.push_back(r);
            events.push_back("rewarded");
        });
        ev.rewarded_video_opened.add([this] { events.push_back("opened"); });
        ev.rewarded_video_ended.add([this] { events.push_back("ended"); });
        ev.rewarded_video_closed.add([this] { events.push_back("closed"); });
        ev.rewarded_video_show_failed.add([this](qel::ads::AdError) { events.push_back("show failed"); });
        ev.interstitial_ready.add([this] { events.push_back("interstitial ready"); });
        ev.interstitial_load_failed.add([this](qel::ads::AdError) { events.push_back("interstitial load failed"); });
        ev.interstitial_show_succeeded.add([this] { events.push_back("interstitial shown"); });
        ev.interstitial_closed.add([this] { events.push_back("interstitial closed"); });
        ev.banner_loaded.add([this] { events.push_back("banner loaded"); });
    }

    // Short times, so that a whole ad takes few steps.
    static SimulatedAdSettings small_settings() {
        SimulatedAdSettings s;
        s.load_delay = 0.5f;
        s.rewarded_seconds = 1.0f;
        s.interstitial_seconds = 0.5f;
        return s;
    }
    // Cuts to whole frames and adds one, so a wait does not fall short: with frames of 0.125 s,
    // 0.5 s takes 5 steps.
    void seconds(float s) { sim.step(static_cast<int>(s / sim.frame_time()) + 1); }
    // Finds an event reported at any time so far; it tells neither order nor count.
    bool saw(const std::string& e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
};

}  // namespace qel::test
