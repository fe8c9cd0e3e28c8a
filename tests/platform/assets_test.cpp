// Asset access: whole-file reads through the file streams, the search path, folder listings, and
// where the game looks for its data folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/assets.h"

namespace fs = std::filesystem;
namespace assets = eng::assets;

namespace {

// A scratch folder with a data layout: scenes/0-hall.json, art/a.svg, and a file with odd bytes.
class Assets : public ::testing::Test {
protected:
    fs::path dir;
    std::vector<std::string> savedRoots;
    std::string savedScenes;
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) / ("smile-assets-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "art" / "sub");
        write(dir / "scenes" / "0-hall.json", "{}");
        write(dir / "art" / "a.svg", "<svg/>");
        write(dir / "bytes.bin", std::string("a\0b\r\n\xff", 6));
        savedRoots = assets::searchPath();
        savedScenes = assets::sceneDir();
        ::unsetenv("SMILE_SAFARI_DATA");
    }
    void TearDown() override {
        assets::setSearchPath(savedRoots);
        assets::setSceneDir(savedScenes);
        ::unsetenv("SMILE_SAFARI_DATA");
        fs::remove_all(dir);
    }
    static void write(const fs::path& p, const std::string& s) { std::ofstream(p, std::ios::binary) << s; }
};

TEST_F(Assets, ReadsWholeFilesByteForByteAndRefusesWhatIsNoFile) {
    EXPECT_EQ(assets::readFile((dir / "bytes.bin").string()), std::string("a\0b\r\n\xff", 6));
    EXPECT_EQ(assets::readFile((dir / "scenes" / "0-hall.json").string()), "{}");
    EXPECT_FALSE(assets::readFile((dir / "missing.txt").string()));
    EXPECT_FALSE(assets::readFile((dir / "art").string())) << "a folder is not a file";
    EXPECT_FALSE(assets::readFile(""));
    EXPECT_FALSE(assets::fileExists((dir / "art").string()));
    EXPECT_TRUE(assets::fileExists((dir / "art" / "a.svg").string()));
}

TEST_F(Assets, ResolvesOnTheSearchPathInOrder) {
    fs::create_directories(dir / "gen" / "art");
    write(dir / "gen" / "art" / "a.svg", "<svg id='generated'/>");
    assets::setSearchPath({(dir / "gen").string(), dir.string()});
    EXPECT_EQ(assets::resolve("art/a.svg"), (dir / "gen" / "art" / "a.svg").string()) << "the first root wins";
    assets::setSearchPath({dir.string() + "/", (dir / "gen").string()});
    EXPECT_EQ(assets::resolve("art/a.svg"), (dir / "art" / "a.svg").string()) << "a trailing separator is fine";
    EXPECT_FALSE(assets::resolve("art/none.svg"));
    EXPECT_FALSE(assets::resolve("art/sub")) << "a folder is never an asset";
    EXPECT_FALSE(assets::resolve(""));
    EXPECT_EQ(assets::resolve((dir / "bytes.bin").string()), (dir / "bytes.bin").string()) << "absolute paths stand";
}

// The browser's data ships each sound as OGG: a scene's `x.wav` plays `x.ogg` where only that is
// there, the WAV where both are, and nothing else is taken for a sound.
TEST_F(Assets, ASoundIsItsWavOrTheOggBesideIt) {
    fs::create_directories(dir / "sounds");
    write(dir / "sounds" / "both.wav", "RIFF");
    write(dir / "sounds" / "both.ogg", "OggS");
    write(dir / "sounds" / "packed.ogg", "OggS");
    write(dir / "sounds" / "tune.mp3", "ID3");
    assets::setSearchPath({dir.string()});
    EXPECT_EQ(assets::resolveSound("sounds/both.wav"), (dir / "sounds" / "both.wav").string());
    EXPECT_EQ(assets::resolveSound("sounds/packed.wav"), (dir / "sounds" / "packed.ogg").string());
    EXPECT_EQ(assets::resolveSound("sounds/packed.ogg"), (dir / "sounds" / "packed.ogg").string());
    EXPECT_FALSE(assets::resolveSound("sounds/tune.wav")) << "only an OGG stands in for a WAV";
    EXPECT_FALSE(assets::resolveSound("sounds/none.wav"));
    EXPECT_FALSE(assets::resolveSound(".wav"));
    EXPECT_FALSE(assets::resolve("sounds/packed.wav")) << "art and other assets take no stand-in";
}

TEST_F(Assets, ListsTheFilesOfAFolderSortedWithoutSubfolders) {
    write(dir / "art" / "0.svg", "<svg/>");
    EXPECT_EQ(assets::listFolder((dir / "art").string()), (std::vector<std::string>{"0.svg", "a.svg"}));
    EXPECT_TRUE(assets::listFolder((dir / "nowhere").string()).empty());
}

// Where the data folder is looked for: an explicit folder alone, else the variable alone, else
// beside the executable (for the tests, the build folder's assets/).
TEST_F(Assets, DataFolderComesFromTheOptionTheVariableOrBesideTheProgram) {
    std::string tried;
    EXPECT_EQ(assets::findDataDir(dir.string(), &tried), fs::weakly_canonical(dir).string());

    // A wrong explicit folder is reported, not replaced by another one.
    ::setenv("SMILE_SAFARI_DATA", dir.string().c_str(), 1);
    EXPECT_FALSE(assets::findDataDir((dir / "art").string(), &tried));
    EXPECT_EQ(tried, (dir / "art").string());

    EXPECT_EQ(assets::findDataDir("", &tried), fs::weakly_canonical(dir).string());
    ::setenv("SMILE_SAFARI_DATA", (dir / "art").string().c_str(), 1);
    EXPECT_FALSE(assets::findDataDir("", &tried)) << "a wrong variable is reported too";

    ::unsetenv("SMILE_SAFARI_DATA");
    auto found = assets::findDataDir("", &tried);
    ASSERT_TRUE(found) << tried;
    EXPECT_EQ(*found, fs::weakly_canonical(fs::path(SMILE_BUILD_DIR) / "assets").string());

    assets::useDataDir(*found);
    EXPECT_TRUE(assets::resolve("sounds/music.wav")) << "the generated sounds";
    EXPECT_TRUE(assets::resolve("art/icon/smile-safari.svg")) << "the hand-made art";
    EXPECT_TRUE(assets::fileExists(assets::sceneDir() + "/0-waiting-hall.json"));
}

// The game says in one line which places it tried when it finds no data, and stops.
TEST_F(Assets, GameWithoutDataNamesThePlacesItTriedAndFails) {
    std::string cmd = std::string(SMILE_GAME_BINARY) + " --check-scenes --data-dir " + (dir / "art").string() + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    std::array<char, 1024> buf;
    for (size_t n; (n = fread(buf.data(), 1, buf.size(), p)) > 0;) out.append(buf.data(), n);
    int status = pclose(p);
    EXPECT_NE(status, 0);
    EXPECT_EQ(out, "app: no game data (scenes/0-*.json) found; looked in: " + (dir / "art").string() +
                       " (use --data-dir DIR or SMILE_SAFARI_DATA)\n");
}

}  // namespace
