#pragma once
// Reveals a UI text one character at a time with a typing sound, pausing
// longer before the character that follows a comma or a full stop.
#include <string>

#include "engine/core/assets.h"
#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"

namespace qel {
class AudioSource;
class Text;
}  // namespace qel

class UITextTypeWriter : public qel::Behaviour {
public:
    qel::Ref<qel::Text> text;
    bool playOnAwake = true;
    float delayToStart = 0.0f;
    float delayBetweenChars = 0.125f;
    float delayAfterPunctuation = 0.5f;
    qel::Ref<qel::AudioSource> AS;
    qel::AudioClip typeSOund;

    void on_create() override;

    // Types newText from an empty field after startDelay seconds of game time.
    void ChangeText(const std::string& newText, float startDelay);
    // Bound form (controls, animation events): types at once.
    void ChangeText(const std::string& newText);
    void Start_PlayText();

    const std::string& current_story() const { return story; }

    static void describe(qel::Schema<UITextTypeWriter>& s);

private:
    qel::Routine PlayText(float startDelay);
    void stop_typing();

    std::string story;
    float originDelayBetweenChars = 0.0f;
    bool lastCharPunctuation = false;
    char16_t charComma = u',';
    char16_t charPeriod = u'.';
    qel::RoutineId typing_ = 0;
};
