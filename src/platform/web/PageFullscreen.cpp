#include "platform/web/PageFullscreen.h"

#include <emscripten/emscripten.h>

namespace qel::platform {
namespace {

EM_JS(int, qel_fullscreen_offered, (), {
    return document.fullscreenEnabled || document.webkitFullscreenEnabled ? 1 : 0;
});
EM_JS(int, qel_fullscreen_active, (), {
    return document.fullscreenElement || document.webkitFullscreenElement ? 1 : 0;
});
// Asked from the frame after the tap, still within the tap's activation. A
// refusal leaves the page as it was; the button's label shows that.
EM_JS(void, qel_fullscreen_request, (int on), {
    var page = document.documentElement;
    var asked = on ? (page.requestFullscreen ? page.requestFullscreen() : page.webkitRequestFullscreen())
                   : (document.exitFullscreen ? document.exitFullscreen() : document.webkitExitFullscreen());
    if (asked && asked.catch) asked.catch(function (why) { console.info('full screen refused: ' + why); });
});

class PageFullscreen : public FullscreenSwitch {
public:
    bool active() const override { return qel_fullscreen_active() != 0; }
    void request(bool on) override { qel_fullscreen_request(on ? 1 : 0); }
};

}  // namespace

std::shared_ptr<FullscreenSwitch> page_fullscreen() {
    if (!qel_fullscreen_offered()) return nullptr;
    return std::make_shared<PageFullscreen>();
}

}  // namespace qel::platform
