#pragma once
// StickerBoard: the hall's board of the stickers a child has kept (services/StickerBook). One row
// per patient: its portrait (calm until its first sticker, then beaming) and a spot for each of
// its three stickers, shown faint until earned; a second and a third of the same sticker show as
// a stack behind it. The board is UI images only, with no button: it takes no tap, so the seated
// patient's tap is never taken. It sits at the top left, above the seated patient's head.
//
// A sticker in flight (StickerOffer) is kept off the board until it lands.
#include <string>
#include <vector>

#include "platform/platform.h"

class StickerBoard : public eng::Component {
public:
    static eng::Ref<StickerBoard> Instance;

    // One row per patient, in the patient table's order (flow/patients.h), top first.
    std::vector<eng::ObjectRef> portraits; // one per row
    std::vector<eng::Sprite> calmArt, smileArt;  // one per row
    std::vector<eng::ObjectRef> spots;     // three per row, row after row; children: the stack
    float faintAlpha = 0.22f;

    // Keeps one sticker off the board while it flies there (kind -1: none).
    void holdBack(const std::string& patient, int kind);
    // The spot for a patient's sticker kind (empty when the board has no row for it).
    eng::ObjectRef spot(const std::string& patient, int kind) const;
    int row(const std::string& patient) const;

    void onCreate() override;
    void onUpdate() override;

private:
    std::vector<std::string> rows_;
    std::string heldPatient_;
    int heldKind_ = -1;
    unsigned shownVersion_ = ~0u;
    void show();
};
