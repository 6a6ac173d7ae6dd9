#include "fx/UITextTypeWriter.h"

#include "engine/services/audio/AudioSource.h"
#include "engine/core/entity.h"
#include "engine/core/log.h"
#include "engine/presentation/ui/Text.h"
#include "state/SharedState.h"

namespace {

// Bytes of the UTF-8 sequence starting at i; a stray byte counts as one.
std::size_t utf8_length(const std::string& s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    std::size_t n = 1;
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    if (i + n > s.size()) return 1;
    for (std::size_t k = 1; k < n; ++k)
        if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 1;
    return n;
}

}  // namespace

void UITextTypeWriter::describe(qel::Schema<UITextTypeWriter>& s) {
    s.field("text", &UITextTypeWriter::text)
        .field("playOnAwake", &UITextTypeWriter::playOnAwake)
        .field("delayToStart", &UITextTypeWriter::delayToStart)
        .field("delayBetweenChars", &UITextTypeWriter::delayBetweenChars)
        .field("delayAfterPunctuation", &UITextTypeWriter::delayAfterPunctuation)
        .field("AS", &UITextTypeWriter::AS)
        .field("typeSOund", &UITextTypeWriter::typeSOund)
        .op("ChangeText", &UITextTypeWriter::ChangeText)
        .op("Start_PlayText", &UITextTypeWriter::Start_PlayText);
}

void UITextTypeWriter::on_create() {
    // The entity's own text wins; one set in the data is kept only when the
    // entity has none.
    if (auto* own = entity().get_component<qel::Text>()) text = qel::Ref<qel::Text>(own);
    originDelayBetweenChars = delayBetweenChars;
    charComma = u',';
    charPeriod = u'.';
    if (!text) {
        qel::log::warn("UITextTypeWriter on '" + entity().path() + "' has no UI text to type into");
        return;
    }
    if (playOnAwake) ChangeText(text->text, delayToStart);
}

void UITextTypeWriter::stop_typing() {
    if (typing_ != 0) stop_routine(typing_);
    typing_ = 0;
}

void UITextTypeWriter::ChangeText(const std::string& newText, float startDelay) {
    // Stops a pending delayed start as well as a running routine, so that two
    // quick calls never type at once.
    stop_typing();
    story = newText;
    // A pause owed to the previous text's last comma or full stop is kept: the
    // new text's first letter waits for it.
    if (qel::Text* t = text.get()) t->text.clear();
    typing_ = start_routine(PlayText(startDelay));
}

void UITextTypeWriter::ChangeText(const std::string& newText) { ChangeText(newText, 0.0f); }

void UITextTypeWriter::Start_PlayText() {
    stop_typing();
    typing_ = start_routine(PlayText(0.0f));
}

qel::Routine UITextTypeWriter::PlayText(float startDelay) {
    if (startDelay > 0.0f) co_await qel::wait_seconds(startDelay);
    // A copy: a new call replaces `story` while this routine is being stopped.
    const std::string letters = story;
    // One character is one UTF-8 sequence, so accented letters appear whole.
    for (std::size_t i = 0; i < letters.size();) {
        const std::size_t n = utf8_length(letters, i);
        const std::string c = letters.substr(i, n);
        i += n;
        delayBetweenChars = originDelayBetweenChars;
        if (lastCharPunctuation) {
            delayBetweenChars = delayAfterPunctuation;
            co_await qel::wait_seconds(delayBetweenChars);
            lastCharPunctuation = false;
            // The extra pause comes before this character only; the wait after
            // it is the normal one.
            delayBetweenChars = originDelayBetweenChars;
        }
        if (c.size() == 1 && (static_cast<char16_t>(c[0]) == charComma || static_cast<char16_t>(c[0]) == charPeriod))
            lastCharPunctuation = true;
        if (qel::Text* t = text.get()) t->text += c;
        if (qel::AudioSource* source = AS.get())
            source->play_one_shot(typeSOund, static_cast<float>(MainMenuControllerShared::volume));
        co_await qel::wait_seconds(delayBetweenChars);
    }
}

QEL_REGISTER_TYPE(UITextTypeWriter);
