#include "app/autoplay_panda.h"

#include "app/autoplay.h"
#include "app/autoplay_steps.h"
#include "treatment/toolImagePanda.h"

namespace app::panda {
namespace {
constexpr int kSecond = 60;  // frames
}  // namespace

void drillCavities(Driver& d) {
    workOn(d, "cavityRemover", {{"blackCavity1", "blackCavity1"}, {"blackCavity2", "blackCavity2"}});
}

void laserSpots(Driver& d) { workOn(d, "laser", {{"laserSpot1", "laserSpot1"}, {"laserSpot2", "laserSpot2"}}); }

void brushPlaque(Driver& d) { workOn(d, "brush", {{"plaque1", "plaque1"}, {"plaque2", "plaque2"}}); }

void findGerms(Driver& d) {
    d.press(at(d, "germDetector"));
    d.dragTo(aim(d, "germDetector", at(d, "germArea")), 0.6f);  // the germs show up
    d.hold(0.5f);
    d.dragTo(aim(d, "germDetector", at(d, "germOne")), 0.4f);   // and wriggle while it lies on them
    d.hold(1.0f);
    d.release();
}

void sprayGerms(Driver& d) {
    d.press(at(d, "germSpray"));
    eng::Vec2 a = at(d, "germOne"), b = at(d, "germTwo");
    d.dragTo(aim(d, "germSpray", {(a.x + b.x) / 2, (a.y + b.y) / 2}), 0.6f);
    d.runUntil([&] { return !d.active("germOne"); }, 10 * kSecond);
    d.hold(0.3f);
    d.release();
}

void pasteSpots(Driver& d) { touchEach(d, "tube", {"pasteSpot2", "pasteSpot1"}, 0.4f); }

void dryPaste(Driver& d) {
    workOn(d, "fan", {{"pasteSpot1", "pasteSpot1Spot"}, {"pasteSpot2", "pasteSpot2Spot"}});
}

// Steps someone else has finished already (a monkey in between, say) are skipped: the panda's
// current step tells which tray is due. The tray brings the germ detector and the spray after
// the brush, then the tube and the fan. The completion runs by itself.
namespace {
using Status = toolImagePanda::ToolStatus;
template <Status S>
bool before() { return static_cast<int>(toolImagePanda::_ToolStatus) < static_cast<int>(S); }
}  // namespace

std::span<const Step> steps() {
    static const Step s[] = {
        {"drillCavities", "cavityRemover", drillCavities, before<Status::GermDetector>},
        {"laserSpots", nullptr, laserSpots, before<Status::GermDetector>},
        {"brushPlaque", nullptr, brushPlaque, before<Status::GermDetector>},
        {"findGerms", "germDetector", findGerms, before<Status::Tube>},
        {"sprayGerms", nullptr, sprayGerms, before<Status::Tube>},
        {"pasteSpots", "tube", pasteSpots},
        {"dryPaste", nullptr, dryPaste},
    };
    return s;
}

void play(Driver& d) { playSteps(d, steps()); }

namespace {
const AutoplayScript registration("panda", play);
}

}  // namespace app::panda
