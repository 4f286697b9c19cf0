// Feeds arbitrary text to the script engine as a script: whatever it holds, the engine must answer with a
// value or a script error, and never crash, hang, overflow its stack or take unbounded memory. The text is
// also on the in-memory file system as "lib.avsi", so that Import runs it too; nothing touches the disk.
#include "Engine.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    avs::MemoryScriptFiles files;
    files.add("/fuzz/lib.avsi", text);

    avs::Engine::Options options;
    options.files = &files;
    // Every video file is the same small clip.
    options.openVideo = [](const std::string&, const avs::TrackChoice&, std::string*) -> std::optional<avs::ClipInfo> {
        avs::ClipInfo clip;
        clip.width = 64;
        clip.height = 48;
        clip.frameCount = 100;
        return clip;
    };
    // Tighter bounds than a real script gets, so that each input takes milliseconds and little memory; every
    // bound is still reached by a short script.
    options.limits.maxLoopSteps = 10'000;
    options.limits.maxCalls = 10'000;
    options.limits.maxStringBytes = 64 << 10;
    options.limits.maxArrayElements = 10'000;
    options.limits.memoryBudget = 16 << 20;
    options.limits.parse.maxNodes = 50'000;

    avs::Engine engine(std::move(options));
    const avs::Evaluation result = engine.evaluate(text, "/fuzz/script.avs");
    // Every failure says what went wrong.
    if (!result.ok() && result.error.message.empty())
        __builtin_trap();
    return 0;
}
