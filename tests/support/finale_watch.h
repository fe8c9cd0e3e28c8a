#pragma once
// Watches a room's finish frame by frame: from the first frame after the plan's last step is done
// (PlanStrip::planFinished) to the load of the hall, every face shown is the beaming one, and no
// tool shown (an object with DragScript) and no bar shown (a horizontally filled UI image) covers
// a face's box (its eyes, mouth and sparkle as seen on screen). Install it before the play;
// it chains to any afterFrame check already there.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "flow/PatientFace.h"
#include "tests/support/playthrough.h"
#include "tests/support/screen_boxes.h"
#include "treatment/DragScript.h"
#include "treatment/PlanStrip.h"

namespace playthrough {

// A face's box on screen: its eyes, mouth and sparkle (shown or not). False when it has none.
inline bool faceBox(const PatientFace& face, boxes::Box& box) {
    bool any = false;
    std::vector<eng::ObjectRef> parts = face.eyes;
    parts.push_back(face.mouth);
    parts.push_back(face.sparkle);
    for (eng::ObjectRef p : parts) {
        if (!p) continue;
        std::vector<eng::ObjectRef> drawn{p};
        if (!p->get<eng::SpriteRenderer>()) drawn = p->children();  // a group (the sparkle)
        for (eng::ObjectRef q : drawn) {
            if (!q->get<eng::SpriteRenderer>()) continue;
            boxes::Box b = boxes::spriteBox(q);
            box = any ? box.united(b) : b;
            any = true;
        }
    }
    return any;
}

class FinaleWatch {
public:
    explicit FinaleWatch(Game& game) : game_(game) {
        before_ = game.afterFrame;
        game.afterFrame = [this] {
            if (before_) before_();
            check();
        };
    }
    ~FinaleWatch() { game_.afterFrame = before_; }

    int framesWatched() const { return frames_; }
    int facesSeen() const { return faces_; }
    const std::vector<std::string>& faults() const { return faults_; }

    // The finish came, was watched until the hall, and nothing went wrong in it.
    void expectBeamedToTheEnd() const {
        EXPECT_GT(frames_, 60) << "the finish was watched for at least a second";
        EXPECT_GT(faces_, 0) << "a face was seen beaming";
        EXPECT_TRUE(sawHall_) << "the watch ran to the hall";
        for (size_t i = 0; i < faults_.size() && i < 10; ++i) ADD_FAILURE() << faults_[i];
    }

private:
    Game& game_;
    std::function<void()> before_;
    bool finished_ = false, sawHall_ = false;
    int frames_ = 0, faces_ = 0;
    std::vector<std::string> faults_;

    void fault(const std::string& what) {
        if (faults_.size() < 50) faults_.push_back("at " + std::to_string(game_.engine().gameTime()) + " s: " + what);
    }

    void check() {
        eng::Engine& e = game_.engine();
        if (finished_ && e.sceneIndex() == 0) sawHall_ = true;
        if (sawHall_ || e.sceneIndex() == 0) return;
        if (!finished_) {
            finished_ = PlanStrip::planFinished();
            return;  // the frame of the completion itself: the face answers from the next one
        }
        ++frames_;
        std::vector<boxes::Box> faces;
        std::vector<std::pair<std::string, boxes::Box>> covers;
        for (eng::ObjectRef o : e.allObjects()) {
            if (!o->activeInHierarchy()) continue;
            if (auto face = o->get<PatientFace>()) {
                if (face->mood() != PatientFace::Mood::smile)
                    fault(o->name + " is " + PatientFace::moodName(face->mood()) + ", not beaming");
                boxes::Box box{};
                if (faceBox(*face, box)) {
                    faces.push_back(box);
                    ++faces_;
                }
            }
            if (o->get<DragScript>() && o->get<eng::SpriteRenderer>()) covers.emplace_back(o->name, boxes::spriteBox(o));
            if (auto img = o->get<eng::Image>(); img && img->fillMethod == "horizontal" && o->get<eng::UIRect>())
                covers.emplace_back(o->name, boxes::uiBox(o, e));
        }
        for (const boxes::Box& f : faces)
            for (const auto& [name, b] : covers)
                if (b.overlaps(f)) {
                    std::ostringstream s;
                    s << name << " " << b << " over the face " << f;
                    fault(s.str());
                }
    }
};

}  // namespace playthrough
