// The saved records in a folder on disk (see platform/core/save_store.h). In the browser the
// folder lies in the page's file system, kept in IndexedDB: the page reads it back before the
// game starts, and each write is handed on to IndexedDB once it is in place.
#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/save_store.h"

namespace eng::save {

namespace {

// Keeps saved records as files in one folder, one per name, and holds the single store that the
// rest of the program reaches through current(). A write goes to a side file first and is renamed
// over the record only when complete, so a failed write leaves the earlier record as it was.
// Failures are reported through a reason string, not by exceptions of its own.
std::unique_ptr<Store>& installed() {
    static std::unique_ptr<Store> s;
    return s;
}

class FolderStore : public Store {
public:
    // Trailing slashes go, so "saves//" becomes "saves", but a lone "/" stays because it is the
    // root.
    explicit FolderStore(std::string folder) : folder_(std::move(folder)) {
        // SDL's preference path ends with a separator; names are joined with one.
        while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
    }

    // Sets text only on ok and why only on failed; missing leaves both alone.
    ReadResult read(const std::string& name, std::string& text, std::string& why) override {
        const std::filesystem::path file = path(name);
        std::error_code ec;
        // Only a clear "not there" counts as missing. If the check itself fails, the code goes on,
        // so trouble with the disk is not taken for a first start.
        if (!std::filesystem::exists(file, ec) && !ec) return ReadResult::missing;
        if (std::filesystem::is_directory(file, ec)) {
            why = "is a folder, not a file";
            return ReadResult::failed;
        }
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            why = "cannot be opened (" + std::string(std::strerror(errno)) + ")";
            return ReadResult::failed;
        }
        std::ostringstream all;
        all << in.rdbuf();
        // An empty file sets the fail bit on the output stream, not on this one, so it still reads
        // as ok with empty text.
        if (in.bad()) {
            why = "cannot be read";
            return ReadResult::failed;
        }
        text = all.str();
        return ReadResult::ok;
    }

    bool write(const std::string& name, const std::string& text, std::string& why) override {
        std::error_code ec;
        // The error is not looked at here: without the folder, opening the side file below fails
        // and reports it.
        std::filesystem::create_directories(folder_, ec);
        const std::filesystem::path file = path(name);
        const std::filesystem::path fresh = path(name + ".new");
        {
            std::ofstream out(fresh, std::ios::binary | std::ios::trunc);
            if (!out) {
                why = "cannot write " + fresh.string() + " (" + std::strerror(errno) + ")";
                return false;
            }
            out << text;
            // Flushing brings out write errors, such as a full disk, while they can still be
            // reported. The block's end then closes the file before the rename.
            out.flush();
            if (!out) {
                why = "cannot write " + fresh.string() + " (" + std::strerror(errno) + ")";
                out.close();
                std::filesystem::remove(fresh, ec);
                return false;
            }
        }
        if (std::rename(fresh.c_str(), file.c_str()) != 0) {
            why = "cannot rename " + fresh.string() + " to " + file.string() + " (" + std::strerror(errno) + ")";
            std::filesystem::remove(fresh, ec);
            return false;
        }
#ifdef __EMSCRIPTEN__
        // The sync runs asynchronously, so write() returns true before it ends; a failure shows
        // only in the console.
        EM_ASM({
            if (Module.FS && Module.FS.syncfs)
                Module.FS.syncfs(false, function(err) { if (err) console.warn('save: not kept in the browser: ' + err); });
        });
#endif
        return true;
    }

    std::string where() const override { return folder_; }

private:
    std::string folder_;
    std::filesystem::path path(const std::string& name) const { return std::filesystem::path(folder_) / name; }
};

}  // namespace

// Destroys the store installed before, so pointers from current() do not outlive this call.
void install(std::unique_ptr<Store> store) { installed() = std::move(store); }
Store* current() { return installed().get(); }

std::unique_ptr<Store> folderStore(const std::string& folder) { return std::make_unique<FolderStore>(folder); }

std::string userFolder() {
    char* p = SDL_GetPrefPath("SmileSafari", "smile-safari");
    if (!p) return {};
    std::string out = p;
    SDL_free(p);
    return out;
}

}  // namespace eng::save
