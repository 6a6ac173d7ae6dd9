/*
 * Supplies the feed text and the running scene that promotion tests share. The constructor
 * prepares the server, the picture decoder and a recorder for opened addresses; load() then builds
 * the scene around the server's address and runs its first frame. The accessors look their objects
 * up anew on each call, so they need load() first. Game time moves only when frames are stepped,
 * which the waiting helpers do while real time passes for the network.
 */
#pragma once
// A menu-like scene with the promotion panel (title, picture, GIF player)
// against a local test server, and the waits the feed tests need.
#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/entity.h"
#include "engine/services/gif/GifPlayer.h"
#include "engine/services/image/StillImage.h"
#include "engine/presentation/ui/RawImage.h"
#include "engine/presentation/ui/Text.h"
#include "services/CrossAdPromotion.h"
#include "services/TestHttpServer.h"
#include "services/TestImages.h"
#include "support/sim.h"

namespace qel::test {

// An empty type leaves the member out, whereas an empty ad_url is still sent as an empty string.
inline std::string feed(const std::string& type, const std::string& ad_url, const std::string& title = "Play Zorbit",
                 const std::string& game_url = "market://details?id=com.example.zorbit") {
    nlohmann::json j = {{"gameUrl", game_url}, {"adUrl", ad_url}, {"title", title}};
    if (!type.empty()) j["type"] = type;
    return j.dump();
}

struct PromoFixture {
    qel::test::Sim sim;
    TestHttpServer server;
    std::vector<std::string> opened;

    PromoFixture() {
        // Starting the server here lets tests build addresses with server.url() before they call
        // load().
        server.start();
        qel::test::install_sdl_still_image_decoder();
        // The callback captures this fixture, so the object must stay where it was built and not
        // be copied or moved.
        sim.runtime().set_url_opener([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
    }
    ~PromoFixture() {
        // The decoder hook is process-wide, and a test may have replaced it with a lambda that
        // refers to its own locals, so it is cleared before the next test.
        qel::gif::set_still_image_decoder({});
        if (::testing::Test::HasFailure())
            for (const std::string& line : sim.log_lines()) std::cerr << "  log: " << line << "\n";
    }

    // An empty hit_url means the server's own "/feed", "-" means no address at all, and anything
    // else is used as given.
    void load(int id = 7, const std::string& hit_url = "", float timeout = 10.0f) {
        const std::string url = hit_url == "-" ? std::string() : (hit_url.empty() ? server.url("/feed") : hit_url);
        nlohmann::json promo = {{"type", "CrossAdPromotion"}, {"id", id},           {"HitURL", url},
                                {"AdPanel", "Panel"},         {"image", "Panel/Picture"}, {"Title", "Panel/Title"},
                                {"m_gifPlayer", "Panel/Gif"}, {"RequestTimeout", timeout}};
        // The panel starts at the same x as AdStartPosition, -3000, and the title starts as
        // "Before" so that tests can recognise an untouched scene.
        nlohmann::json scene = {
            {"name", "PromoFixture"},
            {"entities",
             {{{"name", "AdPosition"}, {"position", {100, 50}}},
              {{"name", "AdStartPosition"}, {"position", {-3000, 50}}},
              {{"name", "Panel"},
               {"position", {-3000, 50}},
               {"children",
                {{{"name", "Title"}, {"components", {{{"type", "Text"}, {"text", "Before"}}}}},
                 {{"name", "Picture"}, {"components", {{{"type", "RawImage"}}}}},
                 {{"name", "Gif"}, {"components", {{{"type", "GifPlayer"}, {"target", "Panel/Picture"}}}}}}}},
              {{"name", "Promo"}, {"components", {promo}}}}}};
        sim.load_json(scene.dump());
        sim.step();
    }

    CrossAdPromotion& promo() {
        CrossAdPromotion* p = CrossAdPromotionShared::instance.get();
        if (!p) throw std::runtime_error("no CrossAdPromotion instance");
        return *p;
    }
    qel::RawImage& picture() { return *sim.get("Panel").find_child("Picture")->get_component<qel::RawImage>(); }
    qel::Text& title() { return *sim.get("Panel").find_child("Title")->get_component<qel::Text>(); }
    qel::GifPlayer& gif() { return *sim.get("Panel").find_child("Gif")->get_component<qel::GifPlayer>(); }

    // Steps frames until the condition holds; the wall-clock bound only keeps
    // a broken build from hanging.
    template <class F>
    bool until(F&& condition, double max_seconds = 10.0) {
        // The condition is tested before the first step, so one that already holds costs no frame.
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(max_seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            sim.step();
            // The short sleep gives the server real time to answer; without it frames would race
            // ahead of the network.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
    // Waits until the feed was asked n times and its routine had frames to finish.
    bool feed_answered(int n = 1) {
        // Hits add up over the fixture's life, so waiting for a second feed request needs n = 2.
        bool ok = until([&] { return server.hits("/feed") >= n; });
        // A hit is counted when the request arrives, possibly before the reply is handled, so 20
        // more frames over at least 40 ms follow.
        for (int i = 0; i < 20; ++i) {
            sim.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return ok;
    }
};

}  // namespace qel::test
