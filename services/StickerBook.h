#pragma once
// StickerBook: the stickers a child has earned, and the grown-ups' sound switches, kept across
// runs through the platform's save store (platform/core/save_store.h) as one small text,
// "stickers.txt":
//
//   smile-safari stickers 1
//   music on
//   effects off
//   panda heart 2          <- a patient, a kind of sticker, how many
//
// It is read once per run, when the hall first needs it. A file that is missing, cannot be read
// or does not parse gives one diagnostic and a fresh board (the switches on); play goes on. Every
// change is written at once, as one step (the store writes a new file, then renames it), so a
// run cut short never leaves half a board; a store that cannot write is named once a run and
// the board lives on in memory. Without a store (headless runs without --save-dir) nothing is
// read or written.
//
// `pendingOffer` names the patient whose treatment was just completed: the hall offers its
// stickers and clears it. The back button never sets it.
#include <array>
#include <map>
#include <string>

#include "platform/platform.h"

class StickerBook {
public:
    static constexpr int kKinds = 3;
    static const char* kindName(int kind);  // "star", "heart", "flower"
    static constexpr const char* kFile = "stickers.txt";

    using Counts = std::map<std::string, std::array<int, kKinds>>;
    static Counts counts;
    static std::string pendingOffer;
    static unsigned version;  // goes up with every change, so views know to redraw
    static bool loaded;
    static bool writeFaultNamed;

    static int count(const std::string& patient, int kind);
    static int total(const std::string& patient);
    static void add(const std::string& patient, int kind);
    static void clear();

    // Reads the record once per run (switches included); later calls do nothing.
    static void ensureLoaded();
    // Writes the board and the switches now.
    static void save();

    static std::string text();
    // Parses a saved text into `into` and the switches; false with `why` at the first fault.
    static bool parse(const std::string& text, Counts& into, bool& musicOn, bool& effectsOn, std::string& why);
};
