#pragma once
// The cross-promotion panel: fetches this game's promotion from a web feed,
// shows its title and its picture (still image or animated GIF) and opens the
// promoted game's store page when tapped.
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/core/schema.h"
#include "state/SharedState.h"

namespace qel {
class Entity;
class GifPlayer;
class RawImage;
class Text;
}  // namespace qel

class CrossAdPromotion : public qel::Behaviour, public CrossAdPromotionShared {
public:
    int id = 0;
    // Base address of the promotion service; no default. Empty: no request, panel and button hidden.
    std::string HitURL;
    qel::Ref<qel::Entity> AdPanel;
    qel::Ref<qel::RawImage> image;
    qel::Ref<qel::Text> Title;
    qel::Ref<qel::GifPlayer> m_gifPlayer;
    // The control that brings the panel in; hidden with the panel when there is nothing to promote.
    qel::Ref<qel::Entity> MoreGamesButton;
    // Seconds before a feed or picture request gives up (0.001 to 600; others are refused at load).
    float RequestTimeout = 10.0f;

    std::string platform;
    qel::Ref<qel::Entity> PanelPosition;
    qel::Ref<qel::Entity> StartingPosition;
    std::string MainURL;
    std::string str;
    std::string APKuRL;
    std::string URL;
    bool m_mutex = false;
    bool Adloaded = false;

    void start() override;
    void on_disable() override;
    void on_quit() override;

    void StoreURL();
    void PanelMoveIn();
    void PanelMoveOut();
    void Initilization();

    static void describe(qel::Schema<CrossAdPromotion>& s);

private:
    // Start-up steps 3 to 7.
    void FetchFeed();
    qel::Routine FeedRoutine();
    qel::Routine ImageRoutine(std::string address);
    qel::Routine GifRoutine(std::string address);
};
