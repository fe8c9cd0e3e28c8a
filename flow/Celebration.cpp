/*
 * Polls each frame for two moments, the plan finishing and the zoom-out reaching endSize, and
 * latches each in its own flag. Nothing here clears the flags, so each reaction runs once per
 * component.
 */
#include "flow/Celebration.h"

#include "flow/ZoomInScript.h"
#include "flow/patients.h"
#include "services/StickerBook.h"
#include "treatment/PlanStrip.h"

ENG_REGISTER(Celebration) {
    t.field("confetti", &Celebration::confetti);
    t.field("tray", &Celebration::tray);
    t.field("endSize", &Celebration::endSize);
}

void Celebration::onUpdate() {
    if (!cleared_ && PlanStrip::planFinished()) {
        cleared_ = true;
        // The hall offers this patient's stickers when it comes back.
        if (eng::Engine* e = eng::Engine::current())
            if (const patients::Patient* p = patients::byScene(e->sceneIndex())) StickerBook::pendingOffer = p->name;
        if (tray) {
            if (auto a = tray->get<eng::Animator>()) a->setInteger("back", 1);
            for (int i = 0; i < tray->childCount(); ++i) tray->child(i)->setActive(false);
        }
    }
    // zoomOut alone is not enough: with endSize 5, a camera at 4.9 still waits.
    if (started_ || !ZoomInScript::zoomOut) return;
    auto cam = eng::Camera::main();
    if (!cam || cam->orthographicSize < endSize) return;
    started_ = true;
    for (eng::ObjectRef c : confetti)
        if (c) c->setActive(true);
}
