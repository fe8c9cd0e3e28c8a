// Broken copies of the shipped scenes, run through the game binary as a player would start it:
// never a black screen. Without a hall the game says why and stops with status 2; a treatment
// room that cannot be loaded brings the player back to a working hall; lost art, sounds and
// animations never stop a scene.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <unistd.h>

#include "tests/support/game_run.h"
#include "tests/support/patient_list.h"

namespace {

namespace fs = std::filesystem;
using gamerun::count;
using gamerun::runGame;

// A copy of the shipped scene folder that a test may break.
struct SceneCopy {
    fs::path dir;
    SceneCopy() {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) / ("smile-scenes-" + std::to_string(getpid()) + "-" + test->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::directory_iterator(fs::path(SMILE_SOURCE_DIR) / "scenes"))
            fs::copy_file(e.path(), dir / e.path().filename());
    }
    ~SceneCopy() { fs::remove_all(dir); }
    std::string read(const std::string& name) const {
        std::ifstream in(dir / name);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(dir / name) << text; }
    void truncate(const std::string& name) const {
        std::string text = read(name);
        write(name, text.substr(0, text.size() / 2));
    }
    // Every occurrence of `from` in the file becomes `to`.
    void replace(const std::string& name, const std::string& from, const std::string& to) const {
        std::string text = read(name);
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
        write(name, text);
    }
    std::string arg() const { return " --scene-dir " + dir.string(); }
};

const char* const kHall = "0-waiting-hall.json";
const std::vector<std::string> kRooms = patientlist::roomFiles();

TEST(BrokenContent, WithoutAWorkingHallTheGameSaysWhyAndStopsWithStatusTwo) {
    struct Case {
        const char* name;
        std::function<void(const SceneCopy&)> breakIt;
        const char* why;  // part of the diagnostic that names the fault
    };
    const Case cases[] = {
        {"deleted", [](const SceneCopy& c) { fs::remove(c.dir / kHall); }, "no scene file for build index 0"},
        {"truncated", [](const SceneCopy& c) { c.truncate(kHall); }, "0-waiting-hall.json: line"},
        {"unknown component", [](const SceneCopy& c) { c.replace(kHall, "\"WaitingHallScript\"", "\"WaitingHall\""); },
         "WaitingHall: unknown component type"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SceneCopy copy;
        k.breakIt(copy);
        gamerun::GameRun r = runGame("--headless --autoplay --playthroughs 1" + copy.arg(), 10);
        EXPECT_EQ(r.exitCode(), 2) << r.err;
        EXPECT_NE(r.err.find(k.why), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("app: The waiting hall (scene 0) cannot be loaded"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "nothing ran";
    }
}

TEST(BrokenContent, CheckScenesFailsWhenABuildIndexHasNoSceneFile) {
    for (const std::string& gone : {std::string(kHall), kRooms[2]}) {
        SCOPED_TRACE(gone);
        SceneCopy copy;
        fs::remove(copy.dir / gone);
        gamerun::GameRun r = runGame("--check-scenes" + copy.arg(), 60);
        EXPECT_EQ(r.exitCode(), 1) << r.out;
        const std::string index(1, gone[0]);
        EXPECT_NE(r.out.find(": no scene file for build index " + index), std::string::npos) << r.out;
    }
}

// Every treatment room truncated: whichever patient is picked walks out, its room is refused,
// and the player is back in a working hall with a new pick, again and again.
TEST(BrokenContent, ARefusedTreatmentRoomBringsThePlayerBackToAWorkingHall) {
    SceneCopy copy;
    for (const std::string& room : kRooms) copy.truncate(room);
    gamerun::GameRun r = runGame("--headless --seed 3 --autoplay --playthroughs 2 --seconds 300" + copy.arg(), 60);
    ASSERT_EQ(r.exitCode(), 0) << r.err;
    EXPECT_EQ(count(r.err, "scene 0 loaded"), 3) << r.err;
    EXPECT_EQ(count(r.err, "; back to scene 0"), 2) << r.err;
    int picks = 0;
    for (const std::string& l : gamerun::lines(r.out)) picks += patientlist::isPick(l);
    EXPECT_EQ(picks, 3) << r.out;
    // The faults are named at the start, too.
    for (const std::string& room : kRooms) EXPECT_GE(count(r.err, room + ": line"), 1) << room;
}

// Lost art, music and walk animations in the hall: it loads, each lost file is named once, and
// the patient still walks into its room (drawn and heard without them).
TEST(BrokenContent, LostArtSoundAndAnimationFilesNeverStopAScene) {
    SceneCopy copy;
    copy.replace(kHall, "art/hall/room.svg", "art/hall/lost-room.svg");
    copy.replace(kHall, "sounds/music.wav", "sounds/lost-music.wav");
    for (const patients::Patient& p : patients::all())
        copy.replace(kHall, std::string("anim/walk_") + p.name + ".json", "anim/lost-walk.json");
    const fs::path shots = copy.dir / "shots";
    gamerun::GameRun r = runGame("--headless --seed 5 --seconds 20 --autoplay --screenshot-dir " + shots.string() +
                                     copy.arg(), 60);
    ASSERT_EQ(r.exitCode(), 0) << r.err;
    for (const char* lost : {"art/hall/lost-room.svg", "sounds/lost-music.wav", "anim/lost-walk.json"})
        EXPECT_EQ(count(r.err, lost), 1) << lost << "\n" << r.err;
    bool reached = false;
    for (const patients::Patient& p : patients::all())
        reached = reached || r.err.find("scene " + std::to_string(p.scene) + " loaded") != std::string::npos;
    EXPECT_TRUE(reached) << "the patient reached its room\n" << r.err;
}

}  // namespace
