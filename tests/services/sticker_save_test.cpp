// The sticker board and the sound switches kept across runs: real game processes, one after the
// other, on one save folder. Each run of two play-throughs keeps the sticker of its first
// treatment; the next run finds the board as the last one left it and adds to it, and keeps the
// switches. A missing, corrupt, unreadable or unwritable record gives one diagnostic naming it
// and a fresh board, and the run plays on. Headless runs without --save-dir write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "services/StickerBook.h"
#include "tests/support/game_run.h"

namespace {

namespace fs = std::filesystem;
using gamerun::count;
using gamerun::runGame;

struct SaveFolder {
    fs::path dir;
    explicit SaveFolder(const std::string& name) {
        dir = fs::path(::testing::TempDir()) / ("smile-save-" + name + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~SaveFolder() { fs::remove_all(dir); }
    fs::path file() const { return dir / "stickers.txt"; }
    std::string read() const {
        std::ifstream in(file());
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    void write(const std::string& text) const { std::ofstream(file()) << text; }
    // The number of stickers the record holds, and its switches; false when it does not parse.
    bool board(int& stickers, bool& music, bool& effects) const {
        StickerBook::Counts c;
        std::string why;
        if (!StickerBook::parse(read(), c, music, effects, why)) return false;
        stickers = 0;
        for (auto& [p, row] : c)
            for (int n : row) stickers += n;
        return true;
    }
};

gamerun::GameRun play(const fs::path& dir, int seed) {
    return runGame("--headless --seed " + std::to_string(seed) + " --autoplay --playthroughs 2 --save-dir " + dir.string(), 120);
}

TEST(StickerSave, TwoRunsInARowBringTheBoardAndTheSwitchesBack) {
    SaveFolder f("runs");
    gamerun::GameRun first = play(f.dir, 3);
    ASSERT_EQ(first.exitCode(), 0) << first.err;
    EXPECT_EQ(count(first.err, "save: "), 1) << "a first run says once that it starts a fresh board\n" << first.err;
    int stickers = 0;
    bool music = false, effects = false;
    ASSERT_TRUE(f.board(stickers, music, effects)) << f.read();
    EXPECT_EQ(stickers, 1);
    EXPECT_TRUE(music && effects);
    EXPECT_FALSE(fs::exists(f.dir / "stickers.txt.new")) << "the new file was renamed over the old";

    // The grown-ups switched both off last time (the record as that run would have left it).
    std::string kept = f.read();
    kept.replace(kept.find("music on"), 8, "music off");
    kept.replace(kept.find("effects on"), 10, "effects off");
    f.write(kept);

    gamerun::GameRun second = play(f.dir, 4);
    ASSERT_EQ(second.exitCode(), 0) << second.err;
    EXPECT_EQ(count(second.err, "save: "), 0) << second.err;
    ASSERT_TRUE(f.board(stickers, music, effects)) << f.read();
    EXPECT_EQ(stickers, 2) << "the first run's sticker came back, and the second run's joined it\n" << f.read();
    EXPECT_FALSE(music) << "the switches came back and were written back with the board";
    EXPECT_FALSE(effects);
    // Same seed and options, same trace lines, whatever the board holds.
    gamerun::GameRun again = play(f.dir, 4);
    EXPECT_EQ(again.out, second.out);
}

// Each broken record: one diagnostic naming the file, a fresh board, and the run goes on to the
// end; the next write leaves a good record.
TEST(StickerSave, AMissingCorruptOrUnreadableRecordGivesOneDiagnosticAndAFreshBoard) {
    struct Case {
        const char* name;
        std::string content;  // empty: no file; "<dir>": a folder where the file should be
        const char* says;
        bool repaired;  // false: it cannot be written either, which is named too
    };
    const Case cases[] = {
        {"missing", "", "no board saved yet", true},
        {"garbage", "\x01\x02 not a board at all\n", "line 1: not a sticker board", true},
        {"bad line", "smile-safari stickers 1\nmusic on\npanda star lots\n", "line 3:", true},
        {"bad switch", "smile-safari stickers 1\nmusic maybe\n", "line 2:", true},
        {"cut short", "smile-safari stick", "line 1:", true},
        {"a folder", "<dir>", "is a folder, not a file", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFolder f(std::string("broken-") + std::to_string(&c - cases));
        if (c.content == "<dir>") fs::create_directories(f.file());
        else if (!c.content.empty()) f.write(c.content);
        gamerun::GameRun r = play(f.dir, 3);
        EXPECT_EQ(r.exitCode(), 0) << r.err;
        EXPECT_EQ(count(r.err, "save: "), c.repaired ? 1 : 2) << r.err;
        EXPECT_EQ(count(r.err, "save: " + f.file().string() + ": " + c.says), 1) << r.err;
        int picks = 0;
        for (const std::string& l : gamerun::lines(r.out)) picks += l.size() == 1 && l[0] >= '1' && l[0] <= '4';
        EXPECT_EQ(picks, 3) << "the run played on to its second return";
        if (c.repaired) {
            int stickers = 0;
            bool music = false, effects = false;
            ASSERT_TRUE(f.board(stickers, music, effects)) << f.read();
            EXPECT_EQ(stickers, 1);
            EXPECT_TRUE(music && effects);
        }
    }
}

TEST(StickerSave, AnUnwritableFolderIsNamedOnceAndPlayGoesOn) {
    SaveFolder f("unwritable");
    // A save folder below a plain file can never be made, whoever runs the game.
    std::ofstream(f.dir / "plain") << "x";
    const fs::path dir = f.dir / "plain" / "saves";
    gamerun::GameRun r = runGame("--headless --seed 3 --autoplay --playthroughs 3 --save-dir " + dir.string(), 120);
    EXPECT_EQ(r.exitCode(), 0) << r.err;
    // One for the missing record, one for the first failed write; later writes stay quiet.
    EXPECT_EQ(count(r.err, "save: "), 2) << r.err;
    EXPECT_EQ(count(r.err, "kept for this run only"), 1) << r.err;
    EXPECT_FALSE(fs::exists(dir));
}

TEST(StickerSave, HeadlessRunsWithoutASaveFolderWriteNothing) {
    SaveFolder f("home");
    // Where SDL would put the user's data folder.
    const std::string env = "HOME=" + f.dir.string() + " XDG_DATA_HOME=" + (f.dir / "data").string() + " ";
    std::string cmd = env + std::string(SMILE_GAME_BINARY) + " --headless --seed 3 --autoplay --playthroughs 2 >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    EXPECT_TRUE(fs::is_empty(f.dir)) << "nothing was written under the user's folders";
}

}  // namespace
