// zorvo-sound: renders every clip of a sound recipe into 16-bit mono WAV files.
//   zorvo-sound RECIPE.json OUT_DIR
// Every clip is written on each run (the build reruns it when the recipe or the tool changes). A
// fault in the recipe prints "zorvo-sound: FILE: REASON" and exits with status 1, which fails the build.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/sound/Synth.h"

namespace {

void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: zorvo-sound RECIPE.json OUT_DIR\n");
        return 2;
    }
    const std::string& recipePath = args[0];
    std::filesystem::path outDir = args[1];
    try {
        std::ifstream in(recipePath);
        if (!in) throw std::runtime_error("cannot read the file");
        nlohmann::json json;
        try {
            json = nlohmann::json::parse(in);
        } catch (const nlohmann::json::exception& e) {
            throw std::runtime_error(e.what());
        }
        SoundTool::Recipe recipe = SoundTool::ParseRecipe(json);
        std::filesystem::create_directories(outDir);
        for (const auto& clip : recipe.clips) {
            auto samples =
                SoundTool::FinishClip(clip, SoundTool::RenderClip(clip, recipe.sampleRate), recipe);
            Write(outDir / (clip.name + ".wav"), SoundTool::EncodeWav(samples, recipe.sampleRate));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zorvo-sound: %s: %s\n", recipePath.c_str(), e.what());
        return 1;
    }
    return 0;
}
