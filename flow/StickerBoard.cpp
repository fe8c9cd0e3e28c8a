/*
 * Shows which stickers each patient has earned, redrawn from the counts in StickerBook. onCreate
 * copies the patient table's names into rows_, and that order ties rows to portraits, art and
 * spots. onUpdate redraws only when the book's version differs from the one last drawn, while
 * holdBack redraws at once because it changes no version.
 */
#include "flow/StickerBoard.h"

#include "flow/patients.h"
#include "services/StickerBook.h"

ENG_CLASS_WIDE(eng::Ref<StickerBoard>, StickerBoard::Instance);

ENG_REGISTER(StickerBoard) {
    t.field("portraits", &StickerBoard::portraits);
    t.field("calmArt", &StickerBoard::calmArt);
    t.field("smileArt", &StickerBoard::smileArt);
    t.field("spots", &StickerBoard::spots);
    t.field("faintAlpha", &StickerBoard::faintAlpha);
}

void StickerBoard::onCreate() {
    Instance = self<StickerBoard>();
    for (const patients::Patient& p : patients::all()) rows_.push_back(p.name);
    StickerBook::ensureLoaded();
    show();
}

int StickerBoard::row(const std::string& patient) const {
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i] == patient) return static_cast<int>(i);
    return -1;
}

eng::ObjectRef StickerBoard::spot(const std::string& patient, int kind) const {
    const int r = row(patient);
    // Spots lie row after row: with three kinds, row 2 and kind 1 give 7. An unknown patient's row
    // of -1 wraps to a huge number here, but the r < 0 test below returns before it is used.
    const size_t at = static_cast<size_t>(r * StickerBook::kKinds + kind);
    if (r < 0 || kind < 0 || kind >= StickerBook::kKinds || at >= spots.size()) return {};
    return spots[at];
}

void StickerBoard::holdBack(const std::string& patient, int kind) {
    heldPatient_ = patient;
    heldKind_ = kind;
    show();
}

void StickerBoard::onUpdate() {
    if (shownVersion_ != StickerBook::version) show();
}

void StickerBoard::show() {
    shownVersion_ = StickerBook::version;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const std::string& patient = rows_[r];
        int earned = 0;
        for (int k = 0; k < StickerBook::kKinds; ++k) {
            int n = StickerBook::count(patient, k);
            // The copy still in flight is not counted: with two owned and one held back, the spot
            // shows one.
            if (patient == heldPatient_ && k == heldKind_) n -= 1;
            earned += n > 0 ? n : 0;
            eng::ObjectRef s = spot(patient, k);
            if (!s) continue;
            if (auto img = s->get<eng::Image>()) img->color.a = n > 0 ? 1.f : faintAlpha;
            for (int c = 0; c < s->childCount(); ++c) {
                // The spot itself stands for the first copy, so child 0 needs a count of 2 and
                // child 1 a count of 3.
                const bool on = n >= c + 2;
                if (s->child(c)->activeSelf() != on) s->child(c)->setActive(on);
            }
        }
        if (r < portraits.size() && portraits[r])
            if (auto img = portraits[r]->get<eng::Image>()) {
                const std::vector<eng::Sprite>& art = earned > 0 ? smileArt : calmArt;
                if (r < art.size()) img->setSprite(art[r]);
            }
    }
}
