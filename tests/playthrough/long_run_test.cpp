// The game playing itself for a long while through the real binary: forty returns to the hall on
// a few seeds. Every patient is treated to the end each time it is picked (never left by the
// back button), and every visit goes to the room of the hall's pick and back to the hall.
#include <gtest/gtest.h>

#include <future>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "tests/support/game_run.h"
#include "tests/support/patient_list.h"

namespace {

using gamerun::lines;
using gamerun::runGame;

// Whether the patient's room plays itself rather than waiting for the back button.
bool hasOwnAutoplay(int buildIndex) {
    auto& table = app::autoplayScripts();
    auto it = table.find(buildIndex);
    if (it == table.end()) return false;
    auto* fn = it->second.target<void (*)(app::Driver&)>();
    return !(fn && *fn == &app::backButtonScript);
}

using patientlist::isPick;

TEST(LongRun, FortyReturnsOnSeveralSeedsTreatEveryPatientToTheEnd) {
    for (const patients::Patient& p : patients::all()) EXPECT_TRUE(hasOwnAutoplay(p.scene)) << p.name;

    // The runs are independent processes: side by side they take the time of one.
    const int seeds[] = {5, 11, 23};
    std::vector<std::future<gamerun::GameRun>> runs;
    for (int seed : seeds)
        runs.push_back(std::async(std::launch::async, [seed] {
            return runGame("--headless --seed " + std::to_string(seed) + " --autoplay --playthroughs 40", 240);
        }));

    std::map<int, int> treated;  // patient -> visits played to the end
    for (size_t k = 0; k < runs.size(); ++k) {
        SCOPED_TRACE("seed " + std::to_string(seeds[k]));
        gamerun::GameRun r = runs[k].get();
        ASSERT_EQ(r.code, 0) << r.err;

        // The rooms loaded: the hall, the pick's room, the hall, ... forty times, and the hall.
        std::vector<int> loads;
        for (const std::string& l : lines(r.err))
            if (l.rfind("scene ", 0) == 0 && l.size() > 13 && l.compare(l.size() - 7, 7, " loaded") == 0)
                loads.push_back(std::stoi(l.substr(6)));
        ASSERT_EQ(loads.size(), 81u) << r.err;

        // A visit runs from its pick to the next: the room picked, then the hall again. Without
        // the back button, the only way back to the hall is a completed treatment.
        std::vector<int> picks;
        std::vector<bool> backButton;
        for (const std::string& l : lines(r.out)) {
            if (isPick(l)) {
                picks.push_back(patientlist::pickOf(l));
                backButton.push_back(false);
            } else if (l == "onclick bhaii g" && !backButton.empty()) {
                backButton.back() = true;
            }
        }
        ASSERT_EQ(picks.size(), 41u) << "a pick at each of the 41 visits to the hall";
        for (size_t v = 0; v < 40; ++v) {
            const patients::Patient& patient = patientlist::byPick(picks[v]);
            SCOPED_TRACE("visit " + std::to_string(v + 1) + ", the " + patient.name);
            EXPECT_EQ(loads[2 * v], 0);
            EXPECT_EQ(loads[2 * v + 1], patient.scene);
            EXPECT_EQ(loads[2 * v + 2], 0);
            EXPECT_FALSE(backButton[v]) << "left by the back button";
            if (!backButton[v]) ++treated[picks[v]];
        }
    }
    for (const patients::Patient& p : patients::all()) {
        SCOPED_TRACE(p.name);
        EXPECT_GE(treated[p.pick], 3) << "treated several times";
    }
}

}  // namespace
