#pragma once
// The waiting hall: picks the patient, tests the tap, opens the door.
// Its object also carries the door area's trigger collider.
#include "platform/platform.h"

class WaitingHallScript : public eng::Component {
public:
    static eng::Ref<WaitingHallScript> Instance;
    eng::Ref<eng::Camera> _Camera;
    eng::ObjectRef doorOpen;
    // Set for the picked patient and never cleared, so they survive loads.
    static bool crocodile;
    static bool lion;
    static bool panda;
    static bool dog;
    int _SceneID = 0;
    eng::ObjectRef crocodileObject;
    eng::ObjectRef lionObject;
    eng::ObjectRef pandaobject;
    eng::ObjectRef dogObject;
    eng::ObjectRef walkingCrocodile;
    eng::ObjectRef walkingLion;
    eng::ObjectRef walkingPanda;
    eng::ObjectRef walkingDog;

    void onCreate() override;
    void onStart() override { StartSetUp(); }
    void onUpdate() override { FireRay(); }
    void onContactBegin(const eng::Contact& other) override;

    void StartSetUp();
    void FireRay();
    void SetAnimal(eng::ObjectRef m_Animal);

private:
    bool isAnimalAssigned = false;
};
