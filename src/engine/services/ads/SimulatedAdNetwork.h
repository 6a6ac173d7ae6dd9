#pragma once
// The default, offline ad network. After a load delay it reports a rewarded
// video and an interstitial (each load filled with the configured rate).
// Showing one pauses the application and covers the screen with a placeholder
// video: a countdown and a close button. Watching a rewarded video to the end
// pays the reward configured for its placement; closing early pays nothing.
// A loaded banner is a strip at the bottom of the screen while shown.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include "engine/core/random.h"
#include "engine/core/runtime.h"
#include "engine/services/ads/AdNetwork.h"

namespace qel {
class Project;
}

namespace qel::ads {

struct SimulatedAdSettings {
    float load_delay = 2.0f;          // seconds from a load request to its result
    float fill_rate = 1.0f;           // share of loads that fill, 0 to 1
    float rewarded_seconds = 5.0f;    // placeholder video length
    float interstitial_seconds = 3.0f;
    std::uint32_t seed = 7;
    // Reward paid per placement (the network account's configuration).
    std::map<std::string, AdReward> rewards{
        {"Continue_Panel", {"Continue_Panel", "Continue", 2}},
        {"WatchAdToGetMoney", {"WatchAdToGetMoney", "GetMoney", 3}},
    };

    // settings.ads.simulator and settings.ads.rewards of data/project.json.
    static SimulatedAdSettings from_project(const Project& project);
};

class SimulatedAdNetwork : public AdNetwork, public FrameSystem {
public:
    explicit SimulatedAdNetwork(SimulatedAdSettings settings = {});
    ~SimulatedAdNetwork() override;

    void set_client_side_callbacks(bool on) override;
    std::string advertiser_id() override;
    void validate_integration() override;
    std::string runtime_version() override;
    void set_user_id(const std::string& user_id) override;
    void init(const std::string& app_key) override;
    void load_banner(const std::string& size, BannerPosition position) override;
    void display_banner() override;
    void hide_banner() override;
    void load_interstitial() override;
    bool is_interstitial_ready() override;
    void show_interstitial() override;
    bool is_rewarded_video_available() override;
    void show_rewarded_video(const std::string& placement) override;
    void on_application_pause(bool paused) override;
    void load_demand_only_interstitial(const std::string& instance_id) override;
    bool is_demand_only_interstitial_ready(const std::string& instance_id) override;
    void show_demand_only_interstitial(const std::string& instance_id) override;
    bool is_demand_only_rewarded_video_available(const std::string& instance_id) override;
    void show_demand_only_rewarded_video(const std::string& instance_id) override;
    bool is_offerwall_available() override;
    void show_offerwall() override;

    // FrameSystem: timers, event delivery and the overlay, also while paused.
    void advance(float dt, float unscaled_dt) override;
    bool runs_while_paused() const override { return true; }

    // The overlay, for the renderer's benefit and for tests.
    enum class Showing { None, Rewarded, Interstitial };
    Showing showing() const { return showing_; }
    float seconds_left() const { return seconds_left_; }
    bool banner_visible() const { return banner_loaded_ && !banner_hidden_; }
    // The close button (also Escape).
    void press_close();

private:
    struct Timer {
        float remaining;
        std::function<void()> fire;
    };
    void after(float seconds, std::function<void()> fire);
    void post(std::function<void()> event);
    bool fills();
    void request_rewarded();
    void finish_show();
    void draw_overlay();
    void draw_banner();

    SimulatedAdSettings settings_;
    Runtime* runtime_ = nullptr;
    random::Stream rng_;
    std::deque<std::function<void()>> pending_events_;
    std::deque<Timer> timers_;
    bool initialised_ = false;
    bool rewarded_available_ = false;
    bool rewarded_loading_ = false;
    bool interstitial_ready_ = false;
    bool interstitial_loading_ = false;
    bool banner_loaded_ = false;
    bool banner_hidden_ = false;
    Showing showing_ = Showing::None;
    std::string placement_;
    float seconds_left_ = 0.0f;
    bool watched_to_end_ = false;
    bool close_pressed_ = false;
};

}  // namespace qel::ads
