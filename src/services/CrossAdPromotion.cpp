/*
 * Takes the panel from a feed request to a shown picture as a chain of coroutines. start looks up
 * the two panel positions and calls FetchFeed, which builds the request text and starts
 * FeedRoutine; that maps the reply to a GameData and hands its picture address to ImageRoutine or
 * GifRoutine. The steps pass values on through members such as MainURL, str and APKuRL, so
 * StoreURL has nothing to open until a feed has been mapped. PanelMoveIn and PanelMoveOut depend
 * on the positions found in start, not on the feed.
 */
#include "services/CrossAdPromotion.h"

#include <memory>

#include "engine/core/entity.h"
#include "engine/services/gif/GifPlayer.h"
#include "engine/services/image/StillImage.h"
#include "engine/services/image/StillImageJob.h"
#include "engine/core/log.h"
#include "engine/services/net/HttpClient.h"
#include "engine/core/prefs.h"
#include "engine/core/runtime.h"
#include "engine/presentation/ui/RawImage.h"
#include "engine/presentation/ui/Text.h"
#include "services/GameData.h"
#include "state/PrefKeys.h"

namespace {

// Downloaded text goes to the log with control characters shown as '?', so a
// feed cannot forge log lines.
std::string printable(const std::string& text) {
    std::string out = text;
    // The cast matters where plain char is signed: bytes of 0x80 and up would compare as negative
    // and be replaced, spoiling UTF-8 text. Tabs are kept, so "a\tb\n" comes out with its tab and
    // a final '?'.
    for (char& c : out)
        if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7f) c = '?';
    return out;
}

}  // namespace

void CrossAdPromotion::describe(qel::Schema<CrossAdPromotion>& s) {
    s.field("id", &CrossAdPromotion::id)
        .field("HitURL", &CrossAdPromotion::HitURL)
        .field("AdPanel", &CrossAdPromotion::AdPanel)
        .field("image", &CrossAdPromotion::image)
        .field("Title", &CrossAdPromotion::Title)
        .field("m_gifPlayer", &CrossAdPromotion::m_gifPlayer)
        .field("MoreGamesButton", &CrossAdPromotion::MoreGamesButton)
        .field("RequestTimeout", &CrossAdPromotion::RequestTimeout,
               qel::Range{qel::net::kMinTimeoutSeconds, qel::net::kMaxTimeoutSeconds})
        .op("StoreURL", &CrossAdPromotion::StoreURL)
        .op("PanelMoveIn", &CrossAdPromotion::PanelMoveIn)
        .op("PanelMoveOut", &CrossAdPromotion::PanelMoveOut)
        .op("Initilization", &CrossAdPromotion::Initilization);
}

QEL_REGISTER_TYPE(CrossAdPromotion);

void CrossAdPromotion::start() {
    instance = qel::Ref<CrossAdPromotion>(this);
    PanelPosition = qel::Ref<qel::Entity>(qel::find("AdPosition"));
    StartingPosition = qel::Ref<qel::Entity>(qel::find("AdStartPosition"));
    FetchFeed();
}

// Repeats the request without looking up the positions again. If the new feed names a GIF while
// one is still loading, m_mutex keeps a second load from starting.
void CrossAdPromotion::Initilization() { FetchFeed(); }

void CrossAdPromotion::FetchFeed() {
    // FeedRoutine reads MainURL and str from the members after its wait, so both must be complete
    // before it starts. With id 7, str is "?gameId=7&Plateform=Android"; the spelling of the
    // parameter names is part of what the service receives.
    MainURL = HitURL;
    platform = "Android";
    str = "?gameId=" + std::to_string(id) + "&Plateform=" + platform;
    qel::log::info(str);
    if (MainURL.empty()) {
        // No promotion service configured: nothing to promote, so nothing to open either.
        qel::log::info("CrossAdPromotion: no HitURL set; no request, panel and its button hidden");
        // Unset references are skipped, and so is the entity this component sits on, which is
        // never deactivated from here.
        for (const qel::Ref<qel::Entity>& shown : {AdPanel, MoreGamesButton})
            if (qel::Entity* e = shown.get(); e && e != &entity()) e->set_active(false);
        return;
    }
    start_routine(FeedRoutine());
}

qel::Routine CrossAdPromotion::FeedRoutine() {
    co_await qel::wait_seconds(0.5f);
    qel::net::HttpOptions options;
    options.max_body_bytes = qel::net::kFeedBodyCap;
    options.timeout_seconds = RequestTimeout;
    options.chunked_transfer = false;
    qel::net::HttpRequestPtr request = qel::net::HttpClient::get().get(MainURL + str, options);
    auto received = qel::net::until_done(request);
    co_await received;
    if (!request->ok()) {
        qel::log::info("Error Downloading: " + request->error());
        co_return;
    }
    // A reference into the request, so request has to stay alive for as long as text is used.
    const std::string& text = request->body();
    qel::log::debug("feed received, " + std::to_string(text.size()) + " bytes");
    qel::log::info(printable(text));
    std::string why;
    std::optional<GameData> data = GameData::FromJson(text, &why);
    if (!data) {
        qel::log::warn("CrossAdPromotion: feed not mapped: " + why);
        co_return;
    }
    // Stored before the title and picture are handled, so the store page can be opened even if the
    // picture fails. An address over GameData's limit arrives here empty, and StoreURL then
    // declines to open it.
    APKuRL = data->gameUrl;
    if (qel::Text* t = Title.get())
        t->text = data->title;
    else
        qel::log::warn("CrossAdPromotion: no Title text");

    // Only these two spellings of each type match. Another one, such as "IMAGE", still updates the
    // title and store address but starts no picture load.
    if (data->type == "Image" || data->type == "image") {
        URL = data->adUrl;
        qel::log::info("asdasd");
        // The player cleared is the shared instance, while the one disabled below is the bound
        // m_gifPlayer. Either can be null without the other, so each has its own check.
        if (qel::GifPlayer* shared = qel::GifPlayer::instance.get())
            shared->clear_completely();
        else
            qel::log::warn("CrossAdPromotion: no GIF player to clear");
        if (qel::GifPlayer* player = m_gifPlayer.get()) player->set_enabled(false);
        start_routine(ImageRoutine(URL));
    } else if (data->type == "Gif" || data->type == "gif") {
        qel::GifPlayer* player = m_gifPlayer.get();
        if (player) player->set_enabled(true);
        URL = data->adUrl;
        // The animation keeps playing while the window is in the background.
        qel::Runtime::get().set_run_in_background(true);
        // Ends here if a GIF load is already running, no player is bound or the feed gave no
        // address. The flag is raised before GifRoutine starts, and is lowered by that routine's
        // end or by on_disable.
        if (m_mutex || !player || URL.empty()) co_return;
        m_mutex = true;
        start_routine(GifRoutine(URL));
    }
}

// The address is taken by value so that the coroutine owns its copy; a later feed may overwrite
// URL while this one is waiting.
qel::Routine CrossAdPromotion::ImageRoutine(std::string address) {
    qel::net::HttpOptions options;
    options.max_body_bytes = qel::net::kPictureBodyCap;
    options.timeout_seconds = RequestTimeout;
    qel::net::HttpRequestPtr request = qel::net::HttpClient::get().get(address, options);
    auto received = qel::net::until_done(request);
    co_await received;
    if (!request->ok()) {
        qel::log::info(request->error());
        co_return;
    }
    // Decoded away from the frame: a hostile picture costs the game no frames.
    std::unique_ptr<qel::gif::StillImageJob> job = qel::gif::StillImageJob::start(request->body());
    // Gives up this routine's hold on the request before the decode wait, instead of keeping it
    // until the routine ends.
    request.reset();
    // The lambda holds a bare pointer, which stays valid because job lives in the coroutine's
    // frame across the wait. The result is taken only after done() has reported true.
    auto decoded = qel::wait_until([j = job.get()] { return j->done(); });
    co_await decoded;
    std::string why;
    std::optional<qel::gif::DecodedImage> picture = job->take(&why);
    if (!picture) {
        qel::log::info("CrossAdPromotion: picture not shown: " + why);
        co_return;
    }
    qel::RawImage* target = image.get();
    if (!target) {
        qel::log::warn("CrossAdPromotion: no image to show the picture in");
        co_return;
    }
    target->set_pixels(picture->width, picture->height, std::move(picture->rgba));
    // Set once a still picture has reached its target. The early returns above leave it as it was,
    // and the GIF path does not touch it.
    Adloaded = true;
}

qel::Routine CrossAdPromotion::GifRoutine(std::string address) {
    if (qel::GifPlayer* player = m_gifPlayer.get()) {
        std::shared_ptr<const qel::GifPlayer::Load> load = player->load_from_address(address, true);
        // The shared pointer load stays in the coroutine's frame, which keeps state valid while
        // the wait polls it.
        const qel::GifPlayer::Load* state = load.get();
        auto finished = qel::wait_until([state] { return state->done; });
        co_await finished;
    }
    // Stands outside the player check so that the flag is also released when the player has gone
    // by the time this routine runs.
    m_mutex = false;
}

// Routines stop when the panel is deactivated; a GIF load it started no longer counts.
void CrossAdPromotion::on_disable() { m_mutex = false; }

void CrossAdPromotion::on_quit() { qel::prefs().set_int(PrefKeys::MainMenuController, 1); }

void CrossAdPromotion::StoreURL() {
    if (APKuRL.empty()) {
        qel::log::info("CrossAdPromotion: no store address yet");
        return;
    }
    qel::Runtime::get().open_url(APKuRL);
}

// Places the panel at its target in one step; there is no gradual movement. Either entity may be
// missing, in which case nothing moves.
void CrossAdPromotion::PanelMoveIn() {
    qel::Entity* panel = AdPanel.get();
    qel::Entity* to = PanelPosition.get();
    if (!panel || !to) {
        qel::log::warn("CrossAdPromotion: PanelMoveIn without AdPanel or AdPosition");
        return;
    }
    panel->set_position(to->position());
}

// The panel is only put back at its starting position and keeps its active state.
void CrossAdPromotion::PanelMoveOut() {
    qel::Entity* panel = AdPanel.get();
    qel::Entity* to = StartingPosition.get();
    if (!panel || !to) {
        qel::log::warn("CrossAdPromotion: PanelMoveOut without AdPanel or AdStartPosition");
        return;
    }
    panel->set_position(to->position());
}
