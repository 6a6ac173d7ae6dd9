// Scene data errors name the file, the entity path and the key.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

#include "engine/core/probes.h"
#include "engine/core/scene_loader.h"
#include "support/TempDir.h"
#include "support/sim.h"

namespace qel::test {
namespace {

class Linker : public Behaviour {
public:
    Ref<Entity> other;
    Ref<ProbeBehaviour> probe;
    TemplateRef prefab;
    AudioClip sound;
    int count = 3;
    float speed = 1.5f;
    bool flag = false;
    std::string label;
    Vec2 offset;
    Colour tint;
    std::vector<Ref<Entity>> list;
    static void describe(Schema<Linker>& s) {
        s.field("other", &Linker::other)
            .field("probe", &Linker::probe)
            .field("prefab", &Linker::prefab)
            .field("sound", &Linker::sound)
            .field("count", &Linker::count)
            .field("speed", &Linker::speed)
            .field("flag", &Linker::flag)
            .field("label", &Linker::label)
            .field("offset", &Linker::offset)
            .field("tint", &Linker::tint)
            .field("list", &Linker::list);
    }
};
QEL_REGISTER_TYPE(Linker);

// Splices the text straight after "type": "Linker", so it must be empty or begin with a comma, as
// in `, "count": 7`. The Linker sits on entity L below Holder, which is why errors are expected to
// give the path "Holder/L". Target has a ProbeBehaviour and Holder has none, so a probe reference
// can be tried both ways.
std::string scene_with(const std::string& linker_fields) {
    return R"({"entities": [
        {"name": "Target", "components": [{"type": "ProbeBehaviour", "label": "t"}],
         "children": [{"name": "Inner"}]},
        {"name": "Holder", "children": [{"name": "L", "components": [{"type": "Linker")" +
           linker_fields + R"(}]}]}]})";
}

TEST(Loader, FillsEveryKindOfSetting) {
    Sim sim(1.0f / 60.0f, false);
    // The template must be there before the scene loads, because a prefab name that matches no
    // template is a load error.
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Shot"})"));
    sim.load_json(scene_with(R"(, "other": "Target/Inner", "probe": "Target", "prefab": "Shot",
        "count": 7, "speed": 2, "flag": true, "label": "hi", "offset": [1, 2], "tint": "#ff000080",
        "list": ["Target", "Holder"])"));
    Linker* l = sim.get("L").get_component<Linker>();
    ASSERT_NE(l, nullptr);
    // The same kind of path text yields an entity or one of its components, depending on the
    // field: "Target/Inner" gives the child itself, "Target" gives the ProbeBehaviour found on
    // Target.
    EXPECT_EQ(l->other->name(), "Inner");
    EXPECT_EQ(l->probe->label, "t");
    EXPECT_EQ(l->prefab.name, "Shot");
    EXPECT_EQ(l->count, 7);
    EXPECT_FLOAT_EQ(l->speed, 2.0f);
    EXPECT_TRUE(l->flag);
    EXPECT_EQ(l->label, "hi");
    EXPECT_EQ(l->offset, (Vec2{1, 2}));
    EXPECT_FLOAT_EQ(l->tint.r, 1.0f);
    // The last two hex digits are alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(l->tint.a, 128.0f / 255.0f, 1e-6);
    ASSERT_EQ(l->list.size(), 2u);
    EXPECT_EQ(l->list[1]->name(), "Holder");
}

TEST(Loader, ErrorsNameFileEntityPathAndKey) {
    struct Case {
        const char* what;
        std::string fields;
        // Each part must occur somewhere in the message, in no set order, so wording around them
        // may change freely.
        std::vector<std::string> expected_parts;
    };
    // The range cases are well-formed JSON that the field can't hold: 10000000000 is past the int
    // limit of 2147483647, whether written as an integer or as 1e10, and 1e39 fits a double but
    // not a float, whose largest value is about 3.4e38. They must be refused rather than wrapped
    // or turned into infinity.
    const Case cases[] = {
        {"unknown field", R"(, "colour": 3)", {"<fixture>", "Holder/L", "Linker.colour", "unknown field"}},
        {"wrong value type", R"(, "count": "three")", {"Holder/L", "Linker.count", "expected an integer"}},
        {"fractional int", R"(, "count": 1.5)", {"Linker.count", "integer"}},
        {"dangling entity", R"(, "other": "Nowhere/Else")", {"Holder/L", "Linker.other", "dangling"}},
        {"component missing", R"(, "probe": "Holder")", {"Linker.probe", "no component"}},
        {"unknown template", R"(, "prefab": "Missing")", {"Linker.prefab", "Missing"}},
        {"unknown clip", R"(, "sound": "no_such_clip")", {"Linker.sound", "no_such_clip"}},
        {"bad colour", R"(, "tint": "#12")", {"Linker.tint", "colour"}},
        {"int beyond range", R"(, "count": 10000000000)", {"Holder/L", "Linker.count", "integer"}},
        {"whole float beyond int range", R"(, "count": 1e10)", {"Linker.count", "integer"}},
        {"number beyond float range", R"(, "speed": 1e39)", {"Holder/L", "Linker.speed", "number"}},
        {"text for a number", R"(, "speed": "fast")", {"Linker.speed", "expected a number", "fast"}},
    };
    for (const Case& c : cases) {
        // A new Sim for each case keeps one failed load from affecting the next.
        Sim sim(1.0f / 60.0f, false);
        try {
            sim.load_json(scene_with(c.fields));
            // Reached only when the load did not throw. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const LoadError& e) {
            std::string msg = e.what();
            for (const auto& part : c.expected_parts)
                EXPECT_NE(msg.find(part), std::string::npos) << c.what << ": '" << part << "' not in: " << msg;
        }
    }
}

// A data file is read whole: its document, or an error naming the file and what is wrong with it.
TEST(Loader, ADataFileIsItsDocumentOrAnErrorNamingIt) {
    namespace fs = std::filesystem;
    const test::TempDir temp;
    const fs::path dir = temp.path();
    fs::create_directories(dir / "folder");
    // Past any stream buffer, so a reader that stops early is caught.
    std::string long_text(100'000, 'x');
    struct Case {
        const char* name;
        std::string content;  // the file is not made when empty and name has no '.'
        const char* error;    // empty: the file parses to content
    };
    // The number 4e4444 follows JSON grammar but overflows a double, and is expected under the
    // same error as broken text. "folder" exists as a directory, so it can be opened as a path yet
    // holds no document, and gets its own error.
    const Case cases[] = {
        {"doc.json", R"({"a": [1, 2.5, "\u00e9"], "b": {"c": null}})", ""},
        {"long.json", nlohmann::json{{"text", long_text}}.dump(), ""},
        {"cut.json", R"({"a": [1, 2)", "not valid JSON"},
        {"empty.json", "", "not valid JSON"},
        {"huge_number.json", R"({"size": 4e4444})", "not valid JSON"},
        {"missing", "", "cannot open the file"},
        {"folder", "", "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the file is read back. "empty.json" has a dot and is therefore made with no bytes
        // in it, unlike "missing".
        if (std::string(c.name).find('.') != std::string::npos) std::ofstream(path, std::ios::binary) << c.content;
        if (*c.error == '\0') {
            EXPECT_EQ(read_json_file(path.string()), nlohmann::json::parse(c.content));
            continue;
        }
        try {
            read_json_file(path.string());
            ADD_FAILURE() << "no error";
        } catch (const LoadError& e) {
            // Path, colon and reason must stand next to each other, not merely all occur.
            EXPECT_NE(std::string(e.what()).find(path.string() + ": " + c.error), std::string::npos) << e.what();
        }
    }
}

// Names the loader does not know must stop the load. The key "positon" is misspelt on purpose: if
// it were skipped, the entity would quietly stay at its default position.
TEST(Loader, UnknownTypeAndUnknownEntityKeyAreErrors) {
    Sim sim(1.0f / 60.0f, false);
    EXPECT_THROW(sim.load_json(R"({"entities": [{"name": "X", "components": [{"type": "NoSuchType"}]}]})"),
                 LoadError);
    try {
        sim.load_json(R"({"entities": [{"name": "X", "positon": [1, 2]}]})");
        ADD_FAILURE() << "no error for a misspelt key";
    } catch (const LoadError& e) {
        EXPECT_NE(std::string(e.what()).find("'positon'"), std::string::npos) << e.what();
    }
}

TEST(Loader, TemplateInstancesTakeOverridesAndKeepInnerReferences) {
    Sim sim(1.0f / 60.0f, false);
    sim.runtime().templates().add("<fixture>", nlohmann::json::parse(R"({"name": "Turret",
        "components": [{"type": "Linker", "other": "Muzzle", "count": 1}],
        "children": [{"name": "Muzzle", "position": [0.5, 0]}]})"));
    // T1 overrides count through "settings", keyed by component type and then field. T2 overrides
    // nothing and is made after T1, so its count of 1 shows that an override stays with its own
    // instance and doesn't alter the template.
    sim.load_json(R"({"entities": [
        {"template": "Turret", "name": "T1", "position": [2, 0], "settings": {"Linker": {"count": 9}}},
        {"template": "Turret", "name": "T2"}]})");
    Linker* l1 = sim.get("T1").get_component<Linker>();
    Linker* l2 = sim.get("T2").get_component<Linker>();
    EXPECT_EQ(l1->count, 9);
    EXPECT_EQ(l2->count, 1);
    // Both instances hold a child named Muzzle, so the reference must be resolved inside its own
    // copy and not by a search of the whole scene.
    EXPECT_EQ(l1->other.get(), sim.get("T1").find_child("Muzzle")) << "template paths are relative to its root";
    // World position: the root at 2 plus the child's own 0.5.
    EXPECT_NEAR(l1->other->position().x, 2.5f, 1e-5);
    // The template has no Body, so settings for one have nothing to apply to and are an error.
    EXPECT_THROW(sim.load_json(R"({"entities": [{"template": "Turret", "settings": {"Body": {"mass": 2}}}]})"),
                 LoadError);
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// The first entity is valid and the second fails, so the error comes when part of the scene could
// already exist. None of it may remain as the current scene.
TEST(Loader, AFailedLoadLeavesNoHalfBuiltScene) {
    Sim sim(1.0f / 60.0f, false);
    EXPECT_THROW(sim.load_json(R"({"entities": [{"name": "Ok"}, {"name": "Bad", "components": [{"type": "Nope"}]}]})"),
                 LoadError);
    EXPECT_FALSE(sim.runtime().has_scene());
}

}  // namespace
}  // namespace qel::test

namespace qel::test {
namespace {

// The scene only names the template and sets no duration, so the message has to lead back to the
// template's source, its name and the quoted key. Adding the template is outside the try block:
// the error is expected from loading the scene that uses it.
TEST(Loader, DurationsBelowZeroInTemplatesAreErrorsNamingTheTemplate) {
    struct Case {
        const char* what;
        const char* component;
        const char* key;
    };
    const Case cases[] = {
        {"shot lifetime", R"({"type": "Bullet", "lifetime": -1})", "Bullet.lifetime"},
        {"particle lifetime", R"({"type": "ParticleSystem", "lifetime": -0.5})", "ParticleSystem.lifetime"},
        {"effect duration", R"({"type": "ParticleSystem", "duration": -2})", "ParticleSystem.duration"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sim sim(1.0f / 60.0f, false);
        sim.runtime().templates().add(
            "templates/shots.json",
            nlohmann::json::parse(std::string(R"({"name": "Shot", "components": [)") + c.component + "]}"));
        try {
            sim.load_json(R"({"entities": [{"template": "Shot"}]})");
            ADD_FAILURE() << "accepted";
        } catch (const LoadError& e) {
            const std::string msg = e.what();
            for (const std::string& part : {std::string("templates/shots.json"), std::string("'Shot'"),
                                           std::string("'") + c.key + "'", std::string("0")})
                EXPECT_NE(msg.find(part), std::string::npos) << msg;
        }
    }
    // Zero is the lowest value accepted, so the check must be "below zero", not "zero or below".
    Sim sim(1.0f / 60.0f, false);
    sim.runtime().templates().add("templates/shots.json", nlohmann::json::parse(
        R"({"name": "Shot", "components": [{"type": "Bullet", "lifetime": 0}, {"type": "ParticleSystem", "lifetime": 600}]})"));
    EXPECT_NO_THROW(sim.load_json(R"({"entities": [{"template": "Shot"}]})")) << "zero and long durations are fine";
}

}  // namespace
}  // namespace qel::test
