// soundgen <recipe dir> <out dir>: renders every <recipe dir>/NAME.json to <out dir>/NAME.wav.
// A faulty recipe is reported with its file and field, and the run fails.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "synth.h"

namespace fs = std::filesystem;

// Turns a folder of JSON recipes into WAV files, handling each in turn through parse, render and
// write. Exit status is 2 for wrong usage, 1 for an unreadable input folder or a failed recipe,
// otherwise 0.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: soundgen <recipe dir> <out dir>\n";
        return 2;
    }
    fs::path in = argv[1], out = argv[2];
    std::error_code ec;
    fs::create_directories(out, ec);
    std::vector<fs::path> recipes;
    for (auto& e : fs::directory_iterator(in, ec))
        if (e.path().extension() == ".json") recipes.push_back(e.path());
    if (ec) {
        std::cerr << "soundgen: " << in.string() << ": " << ec.message() << "\n";
        return 1;
    }
    // Directory order is unspecified; sorting keeps error messages in the same order on each run.
    std::sort(recipes.begin(), recipes.end());
    int failures = 0;
    for (const auto& r : recipes) {
        // Catching inside the loop lets the remaining recipes render after one fails.
        try {
            std::ifstream f(r);
            synth::Json recipe = synth::Json::parse(f);
            synth::Rendered sound = synth::render(recipe);
            fs::path target = out / (r.stem().string() + ".wav");
            // Opened only after rendering succeeds, because opening truncates: a faulty recipe
            // leaves an earlier WAV intact.
            std::ofstream o(target, std::ios::binary);
            o << synth::wavBytes(sound.samples);
            // A failed open also leaves the stream in a failed state, so it is caught here.
            if (!o) throw std::runtime_error("cannot write " + target.string());
        } catch (const std::exception& e) {
            std::cerr << "soundgen: " << r.string() << ": " << e.what() << "\n";
            ++failures;
        }
    }
    return failures ? 1 : 0;
}
