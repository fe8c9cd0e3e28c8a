#pragma once
// The player's saved records: a few small texts by name (the sticker board with the sound
// switches), kept in a folder of the user's data. Game code reaches them only through this
// interface; the desktop front end backs it with a folder on disk (platform/sdl/sdl_save.cpp:
// SDL's preference path, or the folder given by --save-dir), a browser build with its
// persistent storage. With no store installed nothing is read or written: headless runs and
// tests never touch a player's records unless they install one.
#include <memory>
#include <string>

namespace eng::save {

enum class ReadResult { ok, missing, failed };

class Store {
public:
    virtual ~Store() = default;
    // The text saved under `name`; `missing` when nothing is saved yet, `failed` (with `why`)
    // when it is there but cannot be read.
    virtual ReadResult read(const std::string& name, std::string& text, std::string& why) = 0;
    // Replaces the text under `name` as one step: a reader sees the old text or the new one,
    // never a part. False (with `why`) when it cannot be written; the old text then stays.
    virtual bool write(const std::string& name, const std::string& text, std::string& why) = 0;
    // Where the records are, for diagnostics.
    virtual std::string where() const = 0;
};

// The store the game uses (null: nothing is saved).
void install(std::unique_ptr<Store> store);
Store* current();

// A folder on disk: each name is a file in it; a write goes to a new file beside it, which is
// then renamed over the old one. The folder is made when missing.
std::unique_ptr<Store> folderStore(const std::string& folder);
// The user's data folder for this game (SDL's preference path); empty when there is none.
std::string userFolder();

}  // namespace eng::save
