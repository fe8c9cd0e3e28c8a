#pragma once
// The patients, one row each. Everything outside a patient's own room that differs from patient
// to patient follows from its row: the hall's pick and swap, the number of scenes, autoplay's
// choice of script, the indicator its room shows, and the tests' lists of patients.
//
// A new patient needs its row here, its scene file scenes/<scene>-<name>.json, its indicator
// and stations (treatment/, tools/, the README map) and its autoplay steps (app/).
#include <iterator>
#include <span>
#include <string_view>

#include "flow/WaitingHallScript.h"

namespace patients {

// Each room's plan: the class names of its tool stations, in the order the child uses them.
inline constexpr const char* kCrocodilePlan[] = {"PickUpBonesScript", "tuthBrushScript", "cavityRemove",
                                                 "BlackCavityRemove", "SpoonScript"};
inline constexpr const char* kLionPlan[] = {"PickUpBonesScript", "tuthBrushScript", "teethPickerLn",
                                            "teethReplacerLn",   "LnTube",          "LnFan"};
inline constexpr const char* kPandaPlan[] = {"blackcavity", "Laiser", "PandaBrush", "GermDetetorP",
                                             "GermSprayP",  "Tube",   "Fan"};
inline constexpr const char* kDogPlan[] = {"PickUpBonesScript", "tuthBrushScript", "CavityRemover", "LaiserScript",
                                           "germDectectorD",    "GermSpray",       "TeethPicker",   "TeethReplacer"};

struct Patient {
    int pick;                                      // the hall's draw, 1..count
    const char* name;                              // "crocodile": scene file and README map rows
    const char* title;                             // "Crocodile": for test names and messages
    int scene;                                     // build index of its treatment room
    bool* flag;                                    // the hall's class-wide flag, set when picked
    const char* seatedName;                        // the hall's seated object (id and field)
    eng::ObjectRef WaitingHallScript::*seated;
    const char* walkingName;                       // the hall's walking object (id and field)
    eng::ObjectRef WaitingHallScript::*walking;
    const char* indicator;                         // its room's `table/indicator` class
    std::span<const char* const> plan;             // its room's stations in order (plan::begin)
};

// In the order the hall compares a tapped object with the seated patients.
inline constexpr Patient kAll[] = {
    {1, "crocodile", "Crocodile", 1, &WaitingHallScript::crocodile, "crocodileObject",
     &WaitingHallScript::crocodileObject, "walkingCrocodile", &WaitingHallScript::walkingCrocodile, "toolImage", kCrocodilePlan},
    {2, "lion", "Lion", 2, &WaitingHallScript::lion, "lionObject", &WaitingHallScript::lionObject, "walkingLion",
     &WaitingHallScript::walkingLion, "toolImagesLion", kLionPlan},
    {3, "panda", "Panda", 3, &WaitingHallScript::panda, "pandaobject", &WaitingHallScript::pandaobject,
     "walkingPanda", &WaitingHallScript::walkingPanda, "toolImagePanda", kPandaPlan},
    {4, "dog", "Dog", 4, &WaitingHallScript::dog, "dogObject", &WaitingHallScript::dogObject, "walkingDog",
     &WaitingHallScript::walkingDog, "toolImageDog", kDogPlan},
};

inline constexpr int kCount = static_cast<int>(std::size(kAll));
// The hall (build index 0) and one treatment room per patient.
inline constexpr int kSceneCount = 1 + kCount;

inline std::span<const Patient> all() { return kAll; }

// The row of a pick, a build index or a name; nullptr when no patient has it.
inline const Patient* byPick(int pick) {
    for (const Patient& p : kAll)
        if (p.pick == pick) return &p;
    return nullptr;
}
inline const Patient* byScene(int buildIndex) {
    for (const Patient& p : kAll)
        if (p.scene == buildIndex) return &p;
    return nullptr;
}
inline const Patient* byName(std::string_view name) {
    for (const Patient& p : kAll)
        if (name == p.name) return &p;
    return nullptr;
}

}  // namespace patients
