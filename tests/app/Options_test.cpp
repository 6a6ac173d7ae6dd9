/*
 * Checks how parse_options turns a command line into Options: the defaults, one line that sets the
 * options together, and the refusals. A refusal is an OptionsError whose text has to name the
 * problem, so the table pairs arguments with a piece of the expected message. A further test keeps
 * those messages short and printable when the argument itself is neither.
 */
#include "app/Options.h"

#include <gtest/gtest.h>

#include "support/case_name.h"

namespace qel::app {
namespace {

TEST(Options, DefaultsOpenAWindowOnTheFirstScene) {
    Options o = parse_options(std::vector<std::string>{});
    EXPECT_TRUE(o.scene.empty());
    EXPECT_EQ(o.window_width, 1280);
    EXPECT_EQ(o.window_height, 720);
    EXPECT_FALSE(o.fullscreen);
    EXPECT_FALSE(o.headless);
    // Empty rather than a default number, so the caller can tell an option that was not given from
    // one that was.
    EXPECT_FALSE(o.gun.has_value());
    EXPECT_FALSE(o.seed.has_value());
    EXPECT_FALSE(o.frames.has_value());
    EXPECT_FALSE(o.dpi.has_value());
}

TEST(Options, ReadsEveryOption) {
    Options o = parse_options({"--scene", "Level2", "--data-dir", "/tmp/q", "--window", "800x600", "--fullscreen",
                               "--seed", "99", "--gun", "4", "--headless", "--dpi", "320", "--frames", "120", "--dt", "0.02",
                               "--input", "in.txt", "--screenshot", "a.png", "--screenshot-every", "10", "shots",
                               "--dump-state", "s.json", "--record", "r.txt"});
    EXPECT_EQ(o.scene, "Level2");
    EXPECT_EQ(o.data_dir, "/tmp/q");
    EXPECT_EQ(o.window_width, 800);
    EXPECT_EQ(o.window_height, 600);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.seed, 99u);
    EXPECT_EQ(o.gun, 4);
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.dpi, 320.0f);
    EXPECT_EQ(o.frames, 120);
    // Compared with a tolerance, because the value comes from decimal text and 0.02 has no exact
    // float.
    EXPECT_FLOAT_EQ(*o.dt, 0.02f);
    EXPECT_EQ(o.input_script, "in.txt");
    EXPECT_EQ(o.screenshot, "a.png");
    EXPECT_EQ(o.screenshot_every, 10);
    EXPECT_EQ(o.screenshot_dir, "shots");
    EXPECT_EQ(o.dump_state, "s.json");
    EXPECT_EQ(o.record, "r.txt");
}

struct BadArgs {
    std::vector<std::string> args;
    // A fragment that must occur in the error text, not the full message.
    const char* message;
};

class OptionsRefuse : public ::testing::TestWithParam<BadArgs> {};

TEST_P(OptionsRefuse, WithAMessageNamingTheOption) {
    // If nothing is thrown, FAIL reports it; an exception of another type is not caught here and
    // fails the test as well.
    try {
        parse_options(GetParam().args);
        FAIL() << "accepted";
    } catch (const OptionsError& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// Several rows sit just outside a limit: guns 0 and 7 around 1 to 6, and 100000001 frames, one
// above the maximum. The two tiny --dt values differ in kind: 1e-50 is too small for a float and
// becomes 0, while 1e-40 is still above 0 as a denormal float, yet must be refused too.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionsRefuse,
    ::testing::Values(BadArgs{{"--bogus"}, "unknown option '--bogus'"}, BadArgs{{"--scene"}, "--scene needs a value"},
                      BadArgs{{"--window", "800"}, "--window wants WIDTHxHEIGHT"},
                      BadArgs{{"--window", "10x10"}, "from 64 to 16384"},
                      BadArgs{{"--window", "800x-600"}, "--window"}, BadArgs{{"--gun", "0"}, "from 1 to 6"},
                      BadArgs{{"--gun", "7"}, "from 1 to 6"}, BadArgs{{"--gun", "two"}, "--gun"},
                      BadArgs{{"--seed", "-3"}, "--seed"}, BadArgs{{"--frames", "0"}, "--frames"},
                      BadArgs{{"--frames", "12x"}, "--frames"}, BadArgs{{"--dt", "0"}, "--dt"},
                      BadArgs{{"--dt", "inf"}, "--dt"}, BadArgs{{"--dt", "2"}, "--dt"},
                      BadArgs{{"--dt", "1e-50"}, "--dt wants seconds above 0"},
                      BadArgs{{"--dt", "1e-40"}, "--dt wants seconds above 0"},
                      BadArgs{{"--frames", "100000001"}, "from 1 to 100000000"},
                      BadArgs{{"--screenshot-every", "5"}, "--screenshot-every needs a value"},
                      BadArgs{{"--scene", ""}, "--scene needs a name"}, BadArgs{{"--dpi", "0"}, "--dpi wants"},
                      BadArgs{{"--dpi", "96.5"}, "--dpi wants"}),
    [](const auto& info) {
        // Test names must be unique within the suite, so each is built from its arguments. An
        // empty argument is spelled out, so that "--scene" without a value and "--scene" with an
        // empty one differ by more than a space.
        std::string args;
        for (const std::string& a : info.param.args) args += (a.empty() ? "Empty" : a) + " ";
        return test::case_name(args);
    });

TEST(Options, RefusalsQuoteAShortEscapedPrefix) {
    // A zero byte followed by 1,048,576 letters: unprintable at the start and far too long to
    // quote whole.
    const std::string huge = std::string(1, '\0') + std::string(1 << 20, 'x');
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{huge}, {"--window", huge}, {"--frames", huge}, {"--dt", huge}}) {
        try {
            parse_options(args);
            ADD_FAILURE() << "accepted";
        } catch (const OptionsError& e) {
            const std::string message = e.what();
            EXPECT_LT(message.size(), 200u) << args.front();
            EXPECT_EQ(message.find('\0'), std::string::npos) << args.front();
            // The zero byte appears as the four characters \x00, followed by the first letters of
            // the argument.
            EXPECT_NE(message.find("\\x00xxx"), std::string::npos) << message;
        }
    }
}

TEST(Options, HelpIsAnOptionNotAnError) {
    EXPECT_TRUE(parse_options({"--help"}).help);
    EXPECT_NE(std::string(usage_text()).find("--headless"), std::string::npos);
}

}  // namespace
}  // namespace qel::app
