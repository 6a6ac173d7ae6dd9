/*
 * Stands in for an ad network by keeping requests and answers apart. Load, show and init calls
 * only write to public counters and lists, and the ready and available queries only read public
 * flags. Nothing links the two sides, so a load does not make an ad ready; a test sets the flag
 * itself, lets the code under test run, then reads what was recorded.
 */
#pragma once
// Ad network for tests: records every call, answers queries from values the
// test sets, and delivers events only when the test emits them.
#include <string>
#include <vector>

#include "engine/services/ads/AdNetwork.h"

namespace qel::ads {

class FakeAdNetwork : public AdNetwork {
public:
    // What the queries answer.
    bool interstitial_ready = false;
    bool rewarded_available = false;
    // One flag answers for every demand-only id, as the query ignores its argument.
    bool demand_only_interstitial_ready = false;
    bool demand_only_rewarded_available = false;
    bool offerwall_available = false;

    // What the wrapper asked for.
    bool client_side_callbacks = false;
    std::string user_id;
    // One entry per init call, so a repeated init shows as a second key instead of replacing the
    // first.
    std::vector<std::string> init_keys;
    int banner_loads = 0;
    std::string banner_size;
    BannerPosition banner_position = BannerPosition::Top;
    int banner_displays = 0;
    // Displays and hides are counted apart; no field holds whether a banner is showing now.
    int banner_hides = 0;
    int interstitial_loads = 0;
    int interstitial_shows = 0;
    std::vector<std::string> rewarded_shows;  // placements
    // Kept in call order: a pause and a resume give true, false.
    std::vector<bool> pauses;
    std::vector<std::string> demand_only_interstitial_loads;
    std::vector<std::string> demand_only_interstitial_shows;
    std::vector<std::string> demand_only_rewarded_shows;
    int offerwall_shows = 0;
    int integration_checks = 0;

    void set_client_side_callbacks(bool on) override { client_side_callbacks = on; }
    std::string advertiser_id() override { return "fake-advertiser-id"; }
    void validate_integration() override { ++integration_checks; }
    std::string runtime_version() override { return "fake-runtime"; }
    void set_user_id(const std::string& id) override { user_id = id; }
    void init(const std::string& app_key) override { init_keys.push_back(app_key); }
    // The count grows with each load, while size and position keep only the last request.
    void load_banner(const std::string& size, BannerPosition position) override {
        ++banner_loads;
        banner_size = size;
        banner_position = position;
    }
    void display_banner() override { ++banner_displays; }
    void hide_banner() override { ++banner_hides; }
    void load_interstitial() override { ++interstitial_loads; }
    bool is_interstitial_ready() override { return interstitial_ready; }
    // Shows are recorded even while the matching ready flag is false, so a test can catch a show
    // made too early.
    void show_interstitial() override { ++interstitial_shows; }
    bool is_rewarded_video_available() override { return rewarded_available; }
    void show_rewarded_video(const std::string& placement) override { rewarded_shows.push_back(placement); }
    void on_application_pause(bool paused) override { pauses.push_back(paused); }
    void load_demand_only_interstitial(const std::string& id) override { demand_only_interstitial_loads.push_back(id); }
    bool is_demand_only_interstitial_ready(const std::string&) override { return demand_only_interstitial_ready; }
    void show_demand_only_interstitial(const std::string& id) override { demand_only_interstitial_shows.push_back(id); }
    bool is_demand_only_rewarded_video_available(const std::string&) override { return demand_only_rewarded_available; }
    void show_demand_only_rewarded_video(const std::string& id) override { demand_only_rewarded_shows.push_back(id); }
    bool is_offerwall_available() override { return offerwall_available; }
    void show_offerwall() override { ++offerwall_shows; }
};

}  // namespace qel::ads
