// The patient table against everything that lists the patients: the scene files, the hall's
// seated and walking objects, each room's indicator and autoplay's scripts. A patient that is in
// one of them and not in the table (or the other way round) fails here with its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "app/autoplay.h"
#include "flow/patients.h"
#include "platform/core/scene.h"
#include "tests/support/mini_scene.h"
#include "tests/support/patient_list.h"

namespace {

namespace fs = std::filesystem;
// Built from the source directory given at compile time, so the tests find the scenes from any
// working directory.
const fs::path kScenes = fs::path(SMILE_SOURCE_DIR) / "scenes";

// Follows a slash-separated path one level per call: "table/indicator" finds "table" among the
// given objects, then looks for "indicator" among its children. An object goes by its id, or by
// its name when it has no id. The first match on a level is the only one followed, so a later
// sibling with the same key is not tried. Null when a part is not found.
const eng::ObjectDesc* findPath(const std::vector<eng::ObjectDesc>& objects, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string head = path.substr(0, slash);
    for (const eng::ObjectDesc& o : objects)
        if ((o.id.empty() ? o.name : o.id) == head)
            return slash == std::string::npos ? &o : findPath(o.children, path.substr(slash + 1));
    return nullptr;
}

// Searches the whole tree depth first, testing an object before its children; null when no object
// has the id.
const eng::ObjectDesc* findId(const std::vector<eng::ObjectDesc>& objects, const std::string& id) {
    for (const eng::ObjectDesc& o : objects) {
        if (o.id == id) return &o;
        if (const eng::ObjectDesc* c = findId(o.children, id)) return c;
    }
    return nullptr;
}

// Gives the first component of the type, or null. The pointer leads into the scene description, so
// the loaded scene must outlive it.
const eng::ComponentDesc* component(const eng::ObjectDesc& o, const std::string& type) {
    for (const eng::ComponentDesc& c : o.components)
        if (c.type == type) return &c;
    return nullptr;
}

// The object id a reference field of a component is set to, "" when it is not set.
std::string refOf(const eng::ComponentDesc& c, const std::string& field) {
    for (const auto& f : c.fields)
        if (f.name == field && !f.refIds.empty()) return f.refIds.front();
    return "";
}

TEST(PatientTable, PicksNamesAndScenesAreOneToOne) {
    std::set<int> picks, scenes;
    std::set<std::string> names;
    int expected = 1;
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        // The expected pick advances with each row, so a gap, a repeat or a swapped row shows up
        // here.
        EXPECT_EQ(p.pick, expected++) << "picks run 1.." << patients::kCount << " in table order";
        EXPECT_GE(p.scene, 1) << "build index 0 is the hall";
        // insert() reports false in its second value when the scene is already in the set, which
        // is how duplicates are caught.
        EXPECT_TRUE(scenes.insert(p.scene).second) << "two patients share scene " << p.scene;
        EXPECT_TRUE(names.insert(p.name).second);
        // Compares addresses: the lookup must return this very table entry, not an equal one
        // elsewhere.
        EXPECT_EQ(patients::byName(p.name), &p);
        EXPECT_EQ(patients::byScene(p.scene), &p);
    }
    EXPECT_EQ(patients::kSceneCount, 1 + patients::kCount);
}

TEST(PatientTable, EveryRoomSceneFileIsAPatientsAndEveryPatientHasOne) {
    std::vector<std::string> rooms;
    for (const auto& [index, file] : eng::sceneFiles(kScenes.string())) {
        // Index 0 is the hall, which belongs to no patient.
        if (index == 0) continue;
        const std::string name = fs::path(file).filename().string();
        int i = 0;
        std::string patient;
        ASSERT_TRUE(eng::splitSceneName(name, i, patient)) << name;
        rooms.push_back(patient);
        const patients::Patient* p = patients::byName(patient);
        // A room whose patient is not in the table has no scene number to compare; its name is
        // already in the list checked after the loop.
        if (p) {
            EXPECT_EQ(p->scene, index) << name << ": the table gives the " << patient << " scene " << p->scene;
        }
    }
    patientlist::expectEveryPatient(rooms, "scenes/");
}

TEST(PatientTable, TheHallSeatsAndWalksEveryPatient) {
    minis::useGameAssets();
    eng::LoadResult hall = eng::loadSceneByIndex(kScenes.string(), 0);
    ASSERT_TRUE(hall.scene);
    const eng::ObjectDesc* script = nullptr;
    // A std::function, since the lambda has to call itself to reach the children. The search runs
    // on after a match, so the last object carrying the script is the one kept.
    std::function<void(const std::vector<eng::ObjectDesc>&)> look = [&](const std::vector<eng::ObjectDesc>& os) {
        for (const eng::ObjectDesc& o : os) {
            if (component(o, "WaitingHallScript")) script = &o;
            look(o.children);
        }
    };
    look(hall.scene->objects);
    // Must stop the test here, as the next line dereferences both the object and its component.
    ASSERT_TRUE(script) << "no WaitingHallScript in the hall";
    const eng::ComponentDesc& hallScript = *component(*script, "WaitingHallScript");
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        // The table supplies the names of the script's fields; the ids those fields hold are then
        // looked up in the hall itself.
        const std::string seated = refOf(hallScript, p.seatedName), walking = refOf(hallScript, p.walkingName);
        EXPECT_FALSE(seated.empty()) << p.seatedName << " is not set";
        EXPECT_FALSE(walking.empty()) << p.walkingName << " is not set";
        const eng::ObjectDesc* w = findId(hall.scene->objects, walking);
        ASSERT_TRUE(w) << walking;
        EXPECT_TRUE(component(*w, "Animal")) << walking << " does not walk";
        EXPECT_TRUE(findId(hall.scene->objects, seated)) << seated;
    }
}

TEST(PatientTable, EveryRoomShowsItsPatientsIndicator) {
    minis::useGameAssets();
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        // Checks the component type itself; the lines below check that the patient's room really
        // carries it on the indicator object.
        EXPECT_TRUE(eng::Registry::instance().find(p.indicator)) << p.indicator << " is not a registered component";
        eng::LoadResult room = eng::loadSceneByIndex(kScenes.string(), p.scene);
        ASSERT_TRUE(room.scene);
        const eng::ObjectDesc* indicator = findPath(room.scene->objects, "table/indicator");
        ASSERT_TRUE(indicator) << "no table/indicator";
        EXPECT_TRUE(component(*indicator, p.indicator)) << "table/indicator does not carry " << p.indicator;
    }
}

// The plan a room puts back to its start (the table's) is the one its plan strip shows.
TEST(PatientTable, EveryRoomsPlanStripShowsTheTablesPlan) {
    minis::useGameAssets();
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        eng::LoadResult room = eng::loadSceneByIndex(kScenes.string(), p.scene);
        ASSERT_TRUE(room.scene);
        std::string steps;
        std::function<void(const std::vector<eng::ObjectDesc>&)> look = [&](const std::vector<eng::ObjectDesc>& os) {
            for (const eng::ObjectDesc& o : os) {
                // Only a "steps" field is read, and std::get throws if it holds anything but a
                // string. With no strip in the room the text stays empty and fails against any
                // plan that has stations.
                if (const eng::ComponentDesc* strip = component(o, "PlanStrip"))
                    for (const auto& f : strip->fields)
                        if (f.name == "steps") steps = std::get<std::string>(f.value);
                look(o.children);
            }
        };
        look(room.scene->objects);
        std::string plan;
        // Joins the stations in order with single spaces, the separator going before every station
        // but the first: "A" and "B" give "A B". The comparison is therefore sensitive to both
        // order and spacing.
        for (const char* station : p.plan) plan += (plan.empty() ? "" : " ") + std::string(station);
        EXPECT_EQ(steps, plan);
        for (const char* station : p.plan) EXPECT_TRUE(eng::Registry::instance().find(station)) << station;
    }
}

TEST(PatientTable, AutoplayHasAScriptForTheHallAndEveryPatientAndNoOther) {
    // The hall's 0 is put only in the set for scripts; the playable treatments are compared with
    // the patients' rooms alone.
    std::set<int> expected{0}, rooms;
    for (const patients::Patient& p : patients::all()) {
        expected.insert(p.scene);
        rooms.insert(p.scene);
    }
    std::set<int> scripted;
    for (const auto& [index, script] : app::autoplayScripts()) scripted.insert(index);
    // Comparing whole sets catches a missing script and a surplus one alike.
    EXPECT_EQ(scripted, expected);
    EXPECT_EQ(app::playableTreatments(), rooms);
}

}  // namespace
