/*
 * Counts stickers per patient and kind in one class-wide table and stores it, together with the
 * two sound switches held by ParentalGate, as a small text. A change loads the saved text first,
 * alters the table, raises the version and writes everything back; text() and parse() are the two
 * directions of the format. Loading has to come first because a save rewrites the whole file from
 * memory, so stickers not yet read in would be lost.
 */
#include "services/StickerBook.h"

#include <sstream>

#include "services/ParentalGate.h"

ENG_CLASS_WIDE(StickerBook::Counts, StickerBook::counts);
ENG_CLASS_WIDE(std::string, StickerBook::pendingOffer);
ENG_CLASS_WIDE(unsigned, StickerBook::version, 0u);
ENG_CLASS_WIDE(bool, StickerBook::loaded, false);
ENG_CLASS_WIDE(bool, StickerBook::writeFaultNamed, false);

namespace {
constexpr const char* kHeader = "smile-safari stickers 1";
}

const char* StickerBook::kindName(int kind) {
    static const char* const names[kKinds] = {"star", "heart", "flower"};
    return kind >= 0 && kind < kKinds ? names[kind] : "?";
}

int StickerBook::count(const std::string& patient, int kind) {
    auto it = counts.find(patient);
    // The three tests joined by || together choose the 0, so an unknown patient or kind counts as
    // none. Looking up with find() keeps a mere question from adding a row.
    return it == counts.end() || kind < 0 || kind >= kKinds ? 0 : it->second[static_cast<size_t>(kind)];
}

int StickerBook::total(const std::string& patient) {
    int n = 0;
    for (int k = 0; k < kKinds; ++k) n += count(patient, k);
    return n;
}

void StickerBook::add(const std::string& patient, int kind) {
    if (kind < 0 || kind >= kKinds || patient.empty()) return;
    ensureLoaded();
    auto& row = counts[patient];
    row[static_cast<size_t>(kind)] += 1;
    ++version;
    save();
}

void StickerBook::clear() {
    ensureLoaded();
    counts.clear();
    ++version;
    save();
}

std::string StickerBook::text() {
    std::ostringstream out;
    out << kHeader << "\n";
    out << "music " << (ParentalGate::musicOn ? "on" : "off") << "\n";
    out << "effects " << (ParentalGate::effectsOn ? "on" : "off") << "\n";
    // Zero counts are left out because parse() rejects a count below 1.
    for (const auto& [patient, row] : counts)
        for (int k = 0; k < kKinds; ++k)
            if (row[static_cast<size_t>(k)] > 0) out << patient << " " << kindName(k) << " " << row[static_cast<size_t>(k)] << "\n";
    return out.str();
}

bool StickerBook::parse(const std::string& text, Counts& into, bool& musicOn, bool& effectsOn, std::string& why) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != kHeader) {
        why = "line 1: not a sticker board (want '" + std::string(kHeader) + "')";
        return false;
    }
    Counts got;
    bool music = true, effects = true;
    for (int n = 2; std::getline(in, line); ++n) {
        if (line.empty()) continue;
        std::istringstream words(line);
        std::string a, b, c, extra;
        words >> a >> b >> c >> extra;
        // Returns false so that each check can report its line and leave parse() in one statement.
        auto fault = [&](const std::string& what) {
            why = "line " + std::to_string(n) + ": " + what + " ('" + line + "')";
            return false;
        };
        if (!extra.empty()) return fault("too many words");
        // The missing third word marks a switch: "music on" is one, while "music star 2" goes on
        // as stickers of a patient called music.
        if ((a == "music" || a == "effects") && c.empty()) {
            if (b != "on" && b != "off") return fault("a switch is 'on' or 'off'");
            (a == "music" ? music : effects) = b == "on";
            continue;
        }
        int kind = -1;
        for (int k = 0; k < kKinds; ++k)
            if (b == kindName(k)) kind = k;
        if (a.empty() || kind < 0) return fault("want '<patient> star|heart|flower <count>'");
        for (char ch : a)
            if (ch < 'a' || ch > 'z') return fault("a patient's name is lower-case letters");
        int value = 0;
        // Six digits at most keep the value within int. "042" builds up as 0, 4, 42; zeros alone
        // fail the check after the loop.
        if (c.empty() || c.size() > 6) return fault("a count is a whole number from 1 to 999999");
        for (char ch : c) {
            if (ch < '0' || ch > '9') return fault("a count is a whole number from 1 to 999999");
            value = value * 10 + (ch - '0');
        }
        if (value < 1) return fault("a count is a whole number from 1 to 999999");
        // A new row starts at zeros, and a patient and kind listed twice keep the later count.
        got[a][static_cast<size_t>(kind)] = value;
    }
    // Results are handed over only here, so a fault on any line leaves the caller's table and
    // switches untouched.
    into = std::move(got);
    musicOn = music;
    effectsOn = effects;
    return true;
}

void StickerBook::ensureLoaded() {
    if (loaded) return;
    // Set before the read, so a missing or faulty save is not read and reported again on the next
    // call.
    loaded = true;
    eng::save::Store* store = eng::save::current();
    if (!store) return;
    std::string text, why;
    const std::string where = store->where() + "/" + kFile;
    switch (store->read(kFile, text, why)) {
        case eng::save::ReadResult::missing:
            eng::diagnostic("save", where + ": no board saved yet; a fresh board");
            return;
        case eng::save::ReadResult::failed:
            eng::diagnostic("save", where + ": " + why + "; a fresh board");
            return;
        case eng::save::ReadResult::ok: break;
    }
    Counts got;
    bool music = true, effects = true;
    if (!parse(text, got, music, effects, why)) {
        eng::diagnostic("save", where + ": " + why + "; a fresh board");
        return;
    }
    counts = std::move(got);
    ParentalGate::musicOn = music;
    ParentalGate::effectsOn = effects;
    ++version;
}

void StickerBook::save() {
    eng::save::Store* store = eng::save::current();
    if (!store) return;
    std::string why;
    // The write comes first in the condition, so it is tried on every save; the flag only silences
    // repeated messages.
    if (!store->write(kFile, text(), why) && !writeFaultNamed) {
        writeFaultNamed = true;
        eng::diagnostic("save", store->where() + "/" + kFile + ": " + why + "; the board is kept for this run only");
    }
}
