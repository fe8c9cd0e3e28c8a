/*
 * Keeps one map from station name to the address of that station's flag. Stations add themselves
 * during static initialisation, indicators read through the stored pointers, and begin writes
 * through them.
 */
#include "treatment/plan.h"

#include <map>
#include <string>

#include "platform/platform.h"

namespace plan {

namespace {
// Local static, so the map is built by the first enrol call, whichever source file's static
// initialisers run first.
std::map<std::string, bool*, std::less<>>& flags() {
    static std::map<std::string, bool*, std::less<>> f;
    return f;
}
}  // namespace

void enrol(std::string_view station, bool* flag) { flags()[std::string(station)] = flag; }

const bool* flag(std::string_view station) {
    auto it = flags().find(station);
    if (it != flags().end()) return it->second;
    static const bool never = false;
    static std::map<std::string, bool, std::less<>> reported;
    if (reported.emplace(std::string(station), true).second)
        eng::diagnostic("plan", "no station '" + std::string(station) + "' has enrolled its isActive flag");
    return &never;
}

std::vector<std::string> stations() {
    std::vector<std::string> out;
    for (auto& [name, flag] : flags()) out.push_back(name);
    return out;
}

void begin(std::span<const char* const> plan) {
    // Index 0 is skipped, so an empty or one-name plan changes nothing.
    for (size_t i = 1; i < plan.size(); ++i) {
        auto it = flags().find(std::string_view(plan[i]));
        if (it != flags().end()) *it->second = false;
        else flag(plan[i]);  // names a misspelt station once
    }
}

}  // namespace plan
