#pragma once
// The component reference: every registered component with its fields (and their kinds) and
// its operations, as a markdown table, written from the registry so the document in
// docs/scene-format.md cannot drift from the code. The section sits between two marker lines;
// `smile-safari --update-docs docs/scene-format.md` rewrites it, `--check-docs` compares.
#include <optional>
#include <string>

namespace eng::reference {

inline constexpr const char* kBegin =
    "<!-- component reference: generated from the registry by "
    "`build/smile-safari --update-docs docs/scene-format.md`; do not edit by hand -->";
inline constexpr const char* kEnd = "<!-- end of the component reference -->";

// The section (without the markers) for every component registered in this program.
std::string components();

// The text between the markers of `doc`, or nothing when they are missing.
std::optional<std::string> extract(const std::string& doc);
// Puts `section` between the markers of `doc`; false (and `doc` untouched) without markers.
bool splice(std::string& doc, const std::string& section);

}  // namespace eng::reference
