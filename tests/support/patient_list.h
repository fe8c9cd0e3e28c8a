#pragma once
// The patient table (flow/patients.h) for tests: the picks to run a test for each patient, the
// test-name of each, the hall's pick trace line, and the check that a test's own per-patient
// list (one carrying data of its own) names every patient of the table and no other.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "flow/patients.h"

namespace patientlist {

using patients::Patient;

// Every patient's pick, in table order: `::testing::ValuesIn(patientlist::picks())`.
inline std::vector<int> picks() {
    std::vector<int> out;
    for (const Patient& p : patients::all()) out.push_back(p.pick);
    return out;
}

inline const Patient& byPick(int pick) {
    const Patient* p = patients::byPick(pick);
    if (!p) throw std::out_of_range("no patient with pick " + std::to_string(pick));
    return *p;
}

// The file of a patient's treatment room, "1-crocodile.json".
inline std::string sceneFile(const Patient& p) { return std::to_string(p.scene) + "-" + p.name + ".json"; }
inline std::vector<std::string> roomFiles() {
    std::vector<std::string> out;
    for (const Patient& p : patients::all()) out.push_back(sceneFile(p));
    return out;
}

// A parameterised test's name for a pick ("Crocodile").
inline std::string titleOf(const ::testing::TestParamInfo<int>& info) { return byPick(info.param).title; }

// Whether a trace line is the hall's pick ("1" .. the last patient's pick), and which.
inline int pickOf(const std::string& line) {
    for (const Patient& p : patients::all())
        if (line == std::to_string(p.pick)) return p.pick;
    return 0;
}
inline bool isPick(const std::string& line) { return pickOf(line) != 0; }

// Fails unless `names` holds each patient's name (or title) exactly once and nothing else;
// `list` names the list in the failure.
inline void expectEveryPatient(const std::vector<std::string>& names, const std::string& list) {
    std::map<std::string, int> seen;
    for (const std::string& n : names) ++seen[n];
    for (const Patient& p : patients::all()) {
        int n = seen[p.name] + seen[p.title];
        EXPECT_EQ(n, 1) << list << ": the " << p.name << (n == 0 ? " is missing" : " is listed more than once");
        seen.erase(p.name);
        seen.erase(p.title);
    }
    for (const auto& [name, n] : seen)
        if (n > 0) ADD_FAILURE() << list << ": '" << name << "' is not in the patient table (flow/patients.h)";
}

}  // namespace patientlist
