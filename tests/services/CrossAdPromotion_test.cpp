/*
 * Checks how a feed fetched over HTTP becomes a title, a store address and a still or animated
 * picture, and what stays untouched when a step fails. Each promotion test builds its own
 * PromoFixture, registers server answers, calls load() to create the scene, then steps frames
 * until the expected state appears. Answers go in before load(), because stepping frames is what
 * lets the request go out. Waiting on conditions rather than fixed frame counts matters because
 * the downloads take real time. The final test exercises the JSON mapping alone, without a scene.
 */
#include "services/CrossAdPromotion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/entity.h"
#include "engine/services/gif/GifPlayer.h"
#include "engine/services/image/StillImage.h"
#include "engine/core/prefs.h"
#include "engine/presentation/ui/RawImage.h"
#include "engine/presentation/ui/Text.h"
#include "engine/core/focus_pause.h"
#include "services/GameData.h"
#include "services/PromoFixture.h"
#include "services/TestHttpServer.h"
#include "services/TestImages.h"
#include "state/PrefKeys.h"
#include "support/sim.h"

namespace {

using qel::test::feed;
using qel::test::PromoFixture;

}  // namespace

TEST(CrossAdPromotion, QueryStringAndRequest) {
    struct Case {
        int id;
        const char* str;
    };
    // Zero and negative ids are sent as they are, and the spelling "Plateform" is part of the
    // expected request.
    const Case cases[] = {{0, "?gameId=0&Plateform=Android"}, {1234, "?gameId=1234&Plateform=Android"},
                          {-5, "?gameId=-5&Plateform=Android"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.str);
        PromoFixture f;
        f.server.answer("/feed", 200, feed("", ""));
        f.load(c.id);
        EXPECT_EQ(f.promo().str, c.str);
        EXPECT_EQ(f.promo().platform, "Android");
        EXPECT_TRUE(f.sim.logged(c.str));
        f.sim.step(10);
        EXPECT_EQ(f.server.hits("/feed"), 0) << "the feed waits half a second first";
        ASSERT_TRUE(f.feed_answered());
        const auto seen = f.server.seen();
        ASSERT_EQ(seen.size(), 1u);
        // The query is appended to the feed path unchanged, so id 1234 asks for
        // "/feed?gameId=1234&Plateform=Android". The hit counter still files that request under
        // "/feed".
        EXPECT_EQ(seen[0].target, std::string("/feed") + c.str);
        EXPECT_EQ(seen[0].headers.count("Transfer-Encoding"), 0u);
    }
}

TEST(CrossAdPromotion, StillImageFeedShowsTitlePictureAndStoreAddress) {
    // Both capitalisations select the still image path; the next test shows that "IMAGE" does not.
    for (const char* type : {"Image", "image"}) {
        SCOPED_TRACE(type);
        PromoFixture f;
        f.server.answer("/feed", 200, feed(type, f.server.url("/pic.png")));
        // The picture is 3 wide, 2 high and pure green, so the first pixel must read 0 for red and
        // 255 for green below.
        f.server.answer("/pic.png", 200, qel::test::make_png(3, 2, 0, 255, 0), "image/png");
        f.load();
        ASSERT_TRUE(f.until([&] { return f.promo().Adloaded; }));
        EXPECT_EQ(f.title().text, "Play Zorbit");
        EXPECT_EQ(f.promo().APKuRL, "market://details?id=com.example.zorbit");
        EXPECT_EQ(f.promo().URL, f.server.url("/pic.png"));
        ASSERT_EQ(f.picture().pixel_width(), 3);
        ASSERT_EQ(f.picture().pixel_height(), 2);
        EXPECT_EQ(f.picture().pixels()[0], 0);
        EXPECT_EQ(f.picture().pixels()[1], 255);
        EXPECT_TRUE(f.sim.logged("asdasd"));
        EXPECT_FALSE(f.gif().enabled()) << "no GIF may draw over the still image";
        // Only the animated case is expected to switch background running on; a still picture
        // leaves it off.
        EXPECT_FALSE(f.sim.runtime().run_in_background());
        // StoreURL() hands the stored address to the URL opener, which the fixture replaces with a
        // recorder, so exactly one entry is expected.
        f.promo().StoreURL();
        EXPECT_EQ(f.opened, std::vector<std::string>{"market://details?id=com.example.zorbit"});
    }
}

TEST(CrossAdPromotion, OtherTypesApplyTitleAndStoreButNoPicture) {
    // Type matching is not fully case-insensitive: "GIF" is ignored here although "Gif" and "gif"
    // work in other tests. The empty string makes feed() leave the member out altogether.
    for (const char* type : {"IMAGE", "GIF", "Video", ""}) {
        SCOPED_TRACE(std::string("type '") + type + "'");
        PromoFixture f;
        f.server.answer("/feed", 200, feed(type, f.server.url("/pic.png"), "Shown anyway"));
        f.server.answer("/pic.png", 200, qel::test::make_png(3, 2, 0, 255, 0), "image/png");
        f.load();
        ASSERT_TRUE(f.feed_answered());
        EXPECT_EQ(f.title().text, "Shown anyway");
        EXPECT_EQ(f.promo().APKuRL, "market://details?id=com.example.zorbit");
        // The server would have answered this address, so zero hits show that the picture was
        // never requested. The extra frames run by feed_answered() give a wrong request time to
        // appear.
        EXPECT_EQ(f.server.hits("/pic.png"), 0);
        EXPECT_FALSE(f.promo().Adloaded);
        EXPECT_FALSE(f.picture().has_pixels());
        EXPECT_EQ(f.gif().frame_count(), 0u);
    }
}

TEST(CrossAdPromotion, GifFeedThenImageFeed) {
    PromoFixture f;
    f.server.answer("/feed", 200, feed("Gif", f.server.url("/anim.gif")));
    // Two 4 x 4 frames of 5 hundredths of a second each; colour index 2 is the blue one awaited
    // further down.
    f.server.answer("/anim.gif", 200, qel::test::make_gif(4, 4, {{0, 5}, {2, 5}}), "image/gif");
    f.server.answer("/pic.png", 200, qel::test::make_png(3, 2, 0, 255, 0), "image/png");
    f.load();
    EXPECT_FALSE(f.sim.runtime().run_in_background());
    // Both conditions are needed: m_mutex is also clear before the load begins, and the frame
    // count alone does not show that the load has let go of it.
    ASSERT_TRUE(f.until([&] { return f.gif().frame_count() == 2 && !f.promo().m_mutex; }));
    EXPECT_TRUE(f.gif().enabled());
    // The animation plays on when the window loses focus.
    EXPECT_TRUE(f.sim.runtime().run_in_background());
    qel::FocusPause focus;
    focus.focus_lost(f.sim.runtime());
    EXPECT_FALSE(f.sim.runtime().application_paused());
    EXPECT_EQ(f.gif().state(), qel::GifPlayer::State::Playing);
    ASSERT_EQ(f.picture().pixel_width(), 4);
    // The animation moves on to the blue frame.
    ASSERT_TRUE(f.until([&] { return f.picture().pixels()[2] == 255 && f.picture().pixels()[0] == 0; }));

    // The same component gets a new feed answer and is started again, which covers the change from
    // an animation to a still picture.
    f.server.answer("/feed", 200, feed("Image", f.server.url("/pic.png"), "Now a picture"));
    f.promo().Initilization();
    ASSERT_TRUE(f.until([&] { return f.promo().Adloaded; }));
    // The player must drop its frames and its target image, or it would go on writing into the
    // picture that now holds the still image.
    EXPECT_EQ(f.gif().frame_count(), 0u);
    EXPECT_EQ(f.gif().state(), qel::GifPlayer::State::Idle);
    EXPECT_EQ(f.gif().raw_image(), nullptr);
    EXPECT_FALSE(f.gif().enabled());
    EXPECT_EQ(f.title().text, "Now a picture");
    // Sixty more frames give a player that was still running the chance to draw over the picture;
    // a width of 4 instead of 3 would reveal it.
    f.sim.step(60);
    ASSERT_EQ(f.picture().pixel_width(), 3);
    EXPECT_EQ(f.picture().pixels()[1], 255);
}

TEST(CrossAdPromotion, FeedFailuresLeaveEverythingAsItWas) {
    struct Case {
        int status;
        std::string body;
        const char* log_part;
    };
    // The cases cover HTTP errors, unparsable text, JSON that is not an object, and size. The last
    // body is 70 * 1024 + 2 = 71682 bytes; spaces before "{}" are valid JSON, so only the 65536
    // byte limit can reject it.
    const Case cases[] = {
        {500, "{}", "Error Downloading: HTTP 500"},
        {404, "", "Error Downloading: HTTP 404"},
        {200, "<html>not json</html>", "feed not mapped: not valid JSON"},
        {200, "[1, 2, 3]", "feed not mapped: not a JSON object"},
        {200, std::string(70 * 1024, ' ') + "{}", "Error Downloading: response body over 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log_part);
        PromoFixture f;
        f.server.answer("/feed", c.status, c.body);
        f.load();
        ASSERT_TRUE(f.feed_answered());
        EXPECT_TRUE(f.sim.logged(c.log_part));
        EXPECT_EQ(f.title().text, "Before");
        EXPECT_TRUE(f.promo().APKuRL.empty());
        f.promo().StoreURL();
        EXPECT_TRUE(f.opened.empty()) << "no address before a feed was applied";
    }
}

TEST(CrossAdPromotion, MembersOfTheWrongTypeCountAsMissing) {
    PromoFixture f;
    // gameUrl is a number and title an array, so both count as absent, while the valid type and
    // adUrl still lead to a picture. The unknown "extra" member is ignored.
    f.server.answer("/feed", 200,
                    R"({"type": "image", "gameUrl": 5, "adUrl": ")" + f.server.url("/pic.png") +
                        R"(", "title": ["x"], "extra": true})");
    f.server.answer("/pic.png", 200, qel::test::make_png(2, 2, 9, 9, 9), "image/png");
    f.load();
    ASSERT_TRUE(f.until([&] { return f.promo().Adloaded; }));
    // The title becomes empty instead of keeping "Before": the feed was applied, unlike in the
    // failure cases above.
    EXPECT_EQ(f.title().text, "");
    EXPECT_EQ(f.promo().APKuRL, "");
}

TEST(CrossAdPromotion, PictureDownloadErrorIsLoggedAndNothingShown) {
    PromoFixture f;
    f.server.answer("/feed", 200, feed("Image", f.server.url("/gone.png")));
    f.server.answer("/gone.png", 404, "gone", "text/plain");
    f.load();
    // A hit only shows that the request arrived, so the logged error is awaited separately before
    // checking that nothing was shown.
    ASSERT_TRUE(f.until([&] { return f.server.hits("/gone.png") == 1; }));
    ASSERT_TRUE(f.until([&] { return f.sim.logged("HTTP 404"); }));
    EXPECT_FALSE(f.promo().Adloaded);
    EXPECT_FALSE(f.picture().has_pixels());
}

TEST(CrossAdPromotion, ASecondInitilizationDuringAGifLoadStartsNoSecondLoad) {
    PromoFixture f;
    f.server.answer("/feed", 200, feed("gif", f.server.url("/anim.gif")));
    // Holding the GIF back for 1.5 seconds keeps m_mutex set long enough for the second feed
    // request to arrive during the first load.
    f.server.answer_slowly("/anim.gif", 1.5, 200, qel::test::make_gif(2, 2, {{1, 10}}), "image/gif");
    f.load();
    ASSERT_TRUE(f.until([&] { return f.promo().m_mutex; }));
    f.promo().Initilization();
    ASSERT_TRUE(f.until([&] { return f.server.hits("/feed") == 2; }));
    ASSERT_TRUE(f.until([&] { return !f.promo().m_mutex; }));
    EXPECT_EQ(f.server.hits("/anim.gif"), 1);
    EXPECT_EQ(f.gif().frame_count(), 1u);
}

TEST(CrossAdPromotion, AGifOverTheCapsIsRefused) {
    PromoFixture f;
    f.server.answer("/feed", 200, feed("Gif", f.server.url("/huge.gif")));
    // At 5000 x 1 the image has few pixels, far fewer than the 256 x 256 animation accepted
    // elsewhere, so it is the side length that trips the cap.
    f.server.answer("/huge.gif", 200, qel::test::make_gif(5000, 1, {{0, 10}}), "image/gif");
    f.load();
    ASSERT_TRUE(f.until([&] { return f.server.hits("/huge.gif") == 1 && !f.promo().m_mutex; }));
    EXPECT_TRUE(f.sim.logged("over the size cap"));
    EXPECT_EQ(f.gif().frame_count(), 0u);
    EXPECT_FALSE(f.picture().has_pixels());
}

TEST(CrossAdPromotion, ASlowFeedRunsIntoTheTimeout) {
    PromoFixture f;
    // The server waits 5 seconds against a request timeout of 1, so this feed is never applied and
    // its picture address never used.
    f.server.answer_slowly("/feed", 5.0, 200, feed("Image", "http://127.0.0.1:9/x.png"));
    f.load(7, "", 1.0f);
    ASSERT_TRUE(f.until([&] { return f.sim.logged("Error Downloading: "); }));
    EXPECT_TRUE(f.sim.logged("timeout"));
    EXPECT_EQ(f.title().text, "Before");
}

TEST(CrossAdPromotion, NoHitUrlMeansNoRequestAndAHiddenPanel) {
    PromoFixture f;
    f.server.answer("/feed", 200, feed("Image", ""));
    // A "-" makes load() write an empty HitURL into the scene.
    f.load(7, "-");
    f.sim.step(60);
    EXPECT_TRUE(f.server.seen().empty());
    // The panel still exists but is hidden, and find() does not return it in that state.
    EXPECT_EQ(f.sim.find("Panel"), nullptr);
}

TEST(CrossAdPromotion, StoreUrlOpensOnlyWebAndStoreAddresses) {
    struct Case {
        const char* game_url;
        bool opens;
    };
    const Case cases[] = {{"https://example.com/zorbit", true},
                          {"market://details?id=x", true},
                          {"javascript:alert(1)", false},
                          {"file:///etc/passwd", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.game_url);
        PromoFixture f;
        // The feed has no type here, which shows that the store address is applied without any
        // picture.
        f.server.answer("/feed", 200, feed("", "", "t", c.game_url));
        f.load();
        ASSERT_TRUE(f.feed_answered());
        f.promo().StoreURL();
        EXPECT_EQ(f.opened.size(), c.opens ? 1u : 0u);
    }
}

TEST(CrossAdPromotion, PanelMovesAndQuitHook) {
    PromoFixture f;
    // With the panel hidden, it is reached through the component's AdPanel reference instead of a
    // lookup by name.
    f.load(7, "-");
    // The panel is hidden without a feed address, but still moves.
    qel::Entity& panel = *f.promo().AdPanel.get();
    // Moving in takes x from AdPosition (100) and moving out from AdStartPosition (-3000). Both
    // take effect at once, without a frame being stepped.
    f.promo().PanelMoveIn();
    EXPECT_FLOAT_EQ(panel.position().x, 100.0f);
    f.promo().PanelMoveOut();
    EXPECT_FLOAT_EQ(panel.position().x, -3000.0f);
    // Starting from 2 makes the write visible: reading 1 after quit() can only come from the quit
    // hook.
    f.sim.prefs().set_int(PrefKeys::MainMenuController, 2);
    f.sim.runtime().quit();
    EXPECT_EQ(f.sim.prefs().get_int(PrefKeys::MainMenuController), 1);
}

TEST(GameData, MapsMembersByExactName) {
    // "GameUrl" differs from "gameUrl" only in case and must not overwrite it; unknown members are
    // skipped.
    std::optional<GameData> d = GameData::FromJson(
        R"({"type": "Gif", "GameUrl": "wrong case", "gameUrl": "g", "adUrl": "a", "title": "t", "more": 1})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->type, "Gif");
    EXPECT_EQ(d->gameUrl, "g");
    EXPECT_EQ(d->adUrl, "a");
    EXPECT_EQ(d->title, "t");
    std::optional<GameData> partial = GameData::FromJson(R"({"title": "only"})");
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->type, "");
    EXPECT_EQ(partial->title, "only");
    // Malformed text and valid JSON that is not an object both yield no value, whereas an object
    // lacking members yields empty strings.
    EXPECT_FALSE(GameData::FromJson("not json"));
    EXPECT_FALSE(GameData::FromJson("\"a string\""));
}
