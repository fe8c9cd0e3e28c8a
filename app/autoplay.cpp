#include "app/autoplay.h"

#include <cstdio>
#include <string>

#include "flow/patients.h"
#include "platform/ads/ads.h"

namespace app {

void hallScript(Driver& d) {
    int loads = d.engine().loadsDone();
    d.wait(1.0f);
    if (d.engine().loadsDone() != loads) return;
    // After a completed treatment: keep a sticker first (a different one each round), and
    // watch it fly onto the board.
    if (d.active("stickerOfferPanel")) {
        static int round = 0;
        d.tapButton("stickerChoice" + std::to_string(round++ % 3));
        d.runUntil([&] { return !d.active("stickerFlyer"); }, 3 * 60);
        if (d.engine().loadsDone() != loads) return;
    }
    for (const patients::Patient& patient : patients::all()) {
        if (d.active(patient.seatedName)) {
            eng::Vec3 p = d.position(patient.seatedName);
            d.tap({p.x, p.y});
            return;
        }
    }
}

void backButtonScript(Driver& d) {
    int loads = d.engine().loadsDone();
    // Let the zoom-in end and the stage show itself for a moment first.
    d.runUntil([&] { return d.active("Tray") || d.engine().loadsDone() != loads; }, 15 * 60);
    d.wait(2.0f);
    if (d.engine().loadsDone() != loads) return;
    d.tapButton("BackButton");
}

namespace {
// A full-screen ad that waits for the player (in the window) is closed as a player would:
// once its close button has appeared, a tap on it. Rewarded ads close by themselves.
bool closeWaitingAd(Driver& d) {
    eng::ads::Sdk* sdk = eng::ads::current();
    if (!sdk || !sdk->window() || sdk->showingKind() != eng::ads::Kind::interstitial) return false;
    d.wait(2.0f);
    eng::ads::Rect r = eng::ads::closeButtonRect(d.engine().screenWidth(), d.engine().screenHeight());
    d.tapScreen({r.x + r.w / 2, r.y + r.h / 2});
    return true;
}
}  // namespace

std::map<int, SceneScript>& autoplayScripts() {
    // Each treatment room registers its own script (AutoplayScript, in its app/autoplay_*.cpp).
    static std::map<int, SceneScript> table = {{0, hallScript}};
    return table;
}

std::set<int>& playableTreatments() {
    static std::set<int> rooms;
    return rooms;
}

AutoplayScript::AutoplayScript(std::string_view patient, SceneScript script) {
    const patients::Patient* p = patients::byName(patient);
    if (!p) {
        std::fprintf(stderr, "app: autoplay script for '%s', who is not in the patient table\n",
                     std::string(patient).c_str());
        return;
    }
    autoplayScripts()[p->scene] = std::move(script);
    playableTreatments().insert(p->scene);
}

void runAutoplay(Driver& d, const SceneScript& between) {
    eng::Engine& e = d.engine();
    d.runUntil([&] { return e.loadsDone() > 0; }, 600);
    for (;;) {
        if (between) between(d);
        int loads = e.loadsDone();
        auto& table = autoplayScripts();
        // A room without a script of its own is left by the back button.
        auto it = table.find(e.sceneIndex());
        (it != table.end() ? it->second : backButtonScript)(d);
        for (int frames = 0; e.loadsDone() == loads && frames < 60 * 60; ++frames)
            if (!closeWaitingAd(d)) d.frames(1);
    }
}

}  // namespace app
