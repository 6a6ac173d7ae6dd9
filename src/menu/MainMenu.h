#pragma once
// The older, self-contained menu: three tabs (settings, guns, levels) and a
// play button, drawn as immediate-mode buttons over images whose colours show
// the state. It keeps its own shared values.
#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/schema.h"
#include "engine/presentation/ui/ImmediateGui.h"
#include "state/SharedState.h"

namespace qel {
class AudioSource;
class Image;
}  // namespace qel

class MainMenu : public qel::Behaviour, public MainMenuShared {
public:
    qel::Ref<qel::Image> joy;
    qel::Ref<qel::Image> vol;
    int slide = 2;
    qel::Ref<qel::Entity> canvas1, canvas2, canvas3;
    qel::Ref<qel::Image> s1, s2, s3;
    qel::Ref<qel::Image> selected;
    qel::Ref<qel::Entity> lines;
    qel::Ref<qel::Entity> moneytext;
    qel::AudioClip select;
    qel::AudioClip select2;
    qel::Ref<qel::Image> a1, a2, a3, a4, a5, a6;
    qel::Ref<qel::Image> L1, L2, L3, L4, L5, L6;
    int price1 = 0;
    int price2 = 100;
    int price3 = 200;
    int price4 = 350;
    int price5 = 400;
    int price6 = 500;
    qel::gui::Style Lite;

    void start() override;
    void on_gui() override;

    void Colorise();

    static void describe(qel::Schema<MainMenu>& s);

private:
    bool Button(float left, float top, float width, float height);
    void Click(const qel::AudioClip& clip);
    int Price(int k) const;

    float x = 0.0f;
    float y = 0.0f;
    qel::AudioSource* audio = nullptr;
};
