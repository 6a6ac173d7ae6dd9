/*
 * Handles the menu in two halves: on_gui tests unlabelled button areas and changes the state, and
 * Colorise repaints the images from that state. start loads the balance, the opened levels and the
 * settings before the first painting. slide selects the tab, 1 for settings, 2 for guns and 3 for
 * levels, while GUN and Level hold the choices made there. Nothing repaints by itself, so a change
 * to any of these must be followed by Colorise.
 */
#include "menu/MainMenu.h"

#include <string>

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/input.h"
#include "engine/core/log.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/Image.h"
#include "engine/presentation/ui/RectTransform.h"
#include "engine/presentation/ui/Text.h"
#include "state/PrefKeys.h"
#include "state/SavedProgress.h"

namespace {

// Dim green marks what can be chosen, bright green the current choice, and dim red what is out of
// reach or muted.
constexpr qel::Colour kDimGreen{0.0f, 1.0f, 0.0f, 0.3f};
constexpr qel::Colour kBrightGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr qel::Colour kDimRed{1.0f, 0.0f, 0.0f, 0.3f};
constexpr qel::Colour kOpenTab{0.0f, 1.0f, 0.0f, 0.9f};
// Left edges of the six gun and level buttons, as fractions of the width.
constexpr float kTileLeft[6] = {0.05f, 0.2f, 0.35f, 0.5f, 0.65f, 0.8f};

void Paint(const qel::Ref<qel::Image>& image, qel::Colour c) {
    if (qel::Image* i = image.get())
        i->colour = c;
    else
        qel::log::warn("MainMenu: an image is not set");
}

void SetActive(const qel::Ref<qel::Entity>& entity, bool active) {
    qel::set_active_or_warn(entity, active, "MainMenu");
}

}  // namespace

// k runs from 1 to 6 and is not checked here; Price(1) is price1.
int MainMenu::Price(int k) const {
    const int prices[6] = {price1, price2, price3, price4, price5, price6};
    return prices[k - 1];
}

void MainMenu::Click(const qel::AudioClip& clip) {
    if (audio) audio->play_one_shot(clip, volume);
}

bool MainMenu::Button(float left, float top, float width, float height) {
    return qel::gui::button({left, top, width, height}, "", &Lite);
}

void MainMenu::start() {
    // Taken once; on_gui scales its button areas by these two values.
    x = static_cast<float>(qel::input().screen_width());
    y = static_cast<float>(qel::input().screen_height());
    audio = entity().get_component<qel::AudioSource>();

    qel::PrefStore& store = qel::prefs();
    MONEY = SavedProgress::stored_money(store);
    LEVELS = SavedProgress::stored_levels(store);
    // has_key tells a stored volume of 0, which is a valid mute, from no stored value, which gives
    // full volume.
    volume = store.has_key(PrefKeys::sound) ? store.get_float(PrefKeys::sound) : 1.0f;
    joystickSize = store.has_key(PrefKeys::joystick) ? store.get_float(PrefKeys::joystick) : 0.3f;

    // Written once, which is enough because nothing in this class changes the balance.
    if (qel::Entity* e = moneytext.get())
        if (qel::Text* t = e->get_component<qel::Text>()) t->text = std::to_string(MONEY);

    // Comes last, since the painting depends on all the values loaded above.
    Colorise();
}

void MainMenu::on_gui() {
    // The bottom row is four areas, each a fifth of the width. On a screen 1000 wide the tabs
    // begin at 200, 400 and 600, and this one covers 800 to 1000. Level is used directly as the
    // scene number.
    if (Button(0.8f * x, 0.8f * y, 0.2f * x, 0.2f * y)) qel::load_scene(Level);
    const float tab_left[3] = {0.2f, 0.4f, 0.6f};
    for (int t = 0; t < 3; ++t) {
        if (Button(tab_left[t] * x, 0.8f * y, 0.2f * x, 0.2f * y)) {
            slide = t + 1;
            Colorise();
            Click(select2);
        }
    }

    // Each test reads the tab left by the steps before it in this very pass.
    if (slide == 1) {
        if (Button(0.6f * x, 0.3f * y, 0.2f * x, 0.2f * y)) {
            // Clears the volume and joystick settings along with the progress, as they share the
            // store. GUN is shared state outside the store, so it has to be reset separately.
            qel::prefs().delete_all();
            qel::load_scene(0);
            Level = 1;
            PlayerShootingShared::GUN = 1;
        }
        if (Button(0.4f * x, 0.3f * y, 0.2f * x, 0.2f * y)) {
            volume += 0.2f;
            // Steps up and wraps: 0.4 goes to 0.6, while 1.0 would become 1.2 and so goes to 0,
            // the mute.
            if (volume > 1.0f) volume = 0.0f;
            Colorise();
            // Played after the change, so the click is heard at the new volume.
            Click(select);
            qel::prefs().set_float(PrefKeys::sound, volume);
        }
        if (Button(0.2f * x, 0.3f * y, 0.2f * x, 0.2f * y)) {
            joystickSize += 0.05f;
            // Wraps to 0.2 and not to 0, so the joystick keeps a usable size: 0.5 would become
            // 0.55 and starts over.
            if (joystickSize > 0.5f) joystickSize = 0.2f;
            Colorise();
            Click(select);
            qel::prefs().set_float(PrefKeys::joystick, joystickSize);
        }
    }
    if (slide == 2) {
        for (int k = 1; k <= 6; ++k) {
            // Button stands first in the condition, so it is called for all six areas, whatever
            // the balance. The price is only a threshold: choosing a gun deducts nothing.
            if (Button(kTileLeft[k - 1] * x, 0.3f * y, 0.15f * x, 0.2f * y) && MONEY >= Price(k)) {
                PlayerShootingShared::GUN = k;
                Colorise();
                Click(select);
            }
        }
    }
    if (slide == 3) {
        for (int k = 1; k <= 6; ++k) {
            // Works like the gun row, with the number of opened levels as the threshold: LEVELS 3
            // allows 1 to 3.
            if (Button(kTileLeft[k - 1] * x, 0.3f * y, 0.15f * x, 0.2f * y) && LEVELS >= k) {
                Level = k;
                Colorise();
                Click(select);
            }
        }
    }
}

void MainMenu::Colorise() {
    // Everything is closed and dimmed first, then the open tab is lit, so the previous tab need
    // not be remembered.
    SetActive(canvas1, false);
    SetActive(canvas2, false);
    SetActive(canvas3, false);
    Paint(s1, kDimGreen);
    Paint(s2, kDimGreen);
    Paint(s3, kDimGreen);

    auto place_marker = [this](int g) {
        qel::Image* marker = selected.get();
        qel::RectTransform* rt = marker ? marker->entity().get_component<qel::RectTransform>() : nullptr;
        if (!rt) {
            qel::log::warn("MainMenu: the selection marker has no rect transform");
            return;
        }
        const float fg = static_cast<float>(g);
        // Gives the same edges as kTileLeft with a width of 0.15: g 1 spans 0.05 to 0.2 and g 6
        // spans 0.8 to 0.95. A change to the button row has to be made here too.
        rt->set_anchors({0.15f * fg - 0.1f, 0.41f}, {0.15f * fg + 0.05f, 0.7f});
    };
    if (slide == 1) {
        Paint(s1, kOpenTab);
        SetActive(canvas1, true);
        SetActive(lines, false);
    }
    if (slide == 2) {
        Paint(s2, kOpenTab);
        SetActive(canvas2, true);
        SetActive(lines, true);
        // One marker serves both tabs and is moved to the current gun or level whenever its tab is
        // painted.
        place_marker(PlayerShootingShared::GUN);
    }
    if (slide == 3) {
        Paint(s3, kOpenTab);
        SetActive(canvas3, true);
        SetActive(lines, true);
        place_marker(Level);
    }

    // The largest setting, 0.5, shows the picture at full scale, and 0.3 shows it at 0.6.
    if (qel::Image* j = joy.get())
        j->entity().set_local_scale({2.0f * joystickSize, 2.0f * joystickSize, 0.0f});
    // Opacity follows the volume, which would make the icon invisible at 0, so the mute gets a
    // visible red instead.
    Paint(vol, volume == 0.0f ? kDimRed : qel::Colour{0.0f, 1.0f, 0.0f, volume});

    const qel::Ref<qel::Image>* guns[6] = {&a1, &a2, &a3, &a4, &a5, &a6};
    const qel::Ref<qel::Image>* levels[6] = {&L1, &L2, &L3, &L4, &L5, &L6};
    for (int k = 0; k < 6; ++k) {
        Paint(*guns[k], kDimGreen);
        Paint(*levels[k], kDimGreen);
    }
    // The order of the passes matters: each one paints over the last. With MONEY 50 a gun priced
    // 100 turns red here, yet becomes bright green below if it is the current one.
    for (int k = 1; k <= 6; ++k)
        if (MONEY < Price(k)) Paint(*guns[k - 1], kDimRed);
    for (int k = 1; k <= 6; ++k)
        if (LEVELS < k) Paint(*levels[k - 1], kDimRed);

    const int g = PlayerShootingShared::GUN;
    // The range test guards the array index; a choice outside 1 to 6 simply highlights nothing.
    if (g >= 1 && g <= 6) Paint(*guns[g - 1], kBrightGreen);
    if (Level >= 1 && Level <= 6) Paint(*levels[Level - 1], kBrightGreen);
}

void MainMenu::describe(qel::Schema<MainMenu>& s) {
    using M = MainMenu;
    // Registers the prices as fields along with the images, so scene data can set them.
    s.field("joy", &M::joy)
        .field("vol", &M::vol)
        .field("slide", &M::slide)
        .field("canvas1", &M::canvas1)
        .field("canvas2", &M::canvas2)
        .field("canvas3", &M::canvas3)
        .field("s1", &M::s1)
        .field("s2", &M::s2)
        .field("s3", &M::s3)
        .field("selected", &M::selected)
        .field("lines", &M::lines)
        .field("moneytext", &M::moneytext)
        .field("select", &M::select)
        .field("select2", &M::select2)
        .field("a1", &M::a1)
        .field("a2", &M::a2)
        .field("a3", &M::a3)
        .field("a4", &M::a4)
        .field("a5", &M::a5)
        .field("a6", &M::a6)
        .field("L1", &M::L1)
        .field("L2", &M::L2)
        .field("L3", &M::L3)
        .field("L4", &M::L4)
        .field("L5", &M::L5)
        .field("L6", &M::L6)
        .field("price1", &M::price1)
        .field("price2", &M::price2)
        .field("price3", &M::price3)
        .field("price4", &M::price4)
        .field("price5", &M::price5)
        .field("price6", &M::price6)
        .field("Lite", &M::Lite);
}

QEL_REGISTER_TYPE(MainMenu);
