// What evaluating a script costs: a long script of ordinary statements, 10,000 lines of the engine's own
// filters, and chains of 100,000 filter calls written as lines and as one dotted chain. The engine must take
// them in stride, with no recursion per statement or per call.
#include "Engine.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// A filter of the benchmark's own, so that the figures measure the engine and not a filter: the clip with
// one frame more.
avs::Value grow(const avs::Args& args, avs::Environment& env) {
    avs::ClipInfo clip = args.clip(0);
    clip.frameCount = env.checkedCount(std::int64_t(clip.frameCount) + args.intOr(1, 1), "frame count");
    return clip;
}

avs::Value source(const avs::Args&, avs::Environment&) {
    avs::ClipInfo clip;
    clip.width = 640;
    clip.height = 480;
    return clip;
}

const avs::Builtin kBenchRows[] = {
    {"BenchSource", "", source},
    {"BenchGrow", "c[by]i", grow},
};

void evaluate(benchmark::State& state, const std::string& script) {
    avs::MemoryScriptFiles files;
    avs::Engine::Options options;
    options.files = &files;
    options.extraFamilies = {kBenchRows};
    avs::Engine engine(std::move(options));
    for (auto _ : state) {
        avs::ClipEvaluation result = engine.evaluateClip(script, "/bench/script.avs");
        if (!result.ok()) {
            state.SkipWithError(result.error.describe().c_str());
            return;
        }
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(script.size()));
}

// 10,000 lines: assignments, arithmetic, string building, calls of a script function, conditions and
// filter calls, as a long generated script has them.
std::string tenThousandLines() {
    std::string script = "function scale(int n, int \"by\") {\n    by = Default(by, 2)\n    return n * by\n}\n"
                         "BenchSource()\ntotal = 0\nname = \"\"\n";
    for (int i = 0; i < 2'500; ++i) {
        const std::string n = std::to_string(i);
        script += "x" + n + " = scale(" + n + ") + " + n + " % 7\n";
        script += "total = total + (x" + n + " > 100 ? 1 : 0)\n";
        script += "name = \"clip\" + \"_\" + \"" + n + "\"\n";
        script += "BenchGrow(by=1)\n";
    }
    return script + "Assert(total > 0)\nlast\n";
}

void BM_TenThousandLineScript(benchmark::State& state) { evaluate(state, tenThousandLines()); }
BENCHMARK(BM_TenThousandLineScript)->Unit(benchmark::kMillisecond);

void BM_FilterChainOfLines(benchmark::State& state) {
    std::string script = "BenchSource()\n";
    for (int i = 0; i < 100'000; ++i)
        script += "BenchGrow(1)\n";
    evaluate(state, script);
}
BENCHMARK(BM_FilterChainOfLines)->Unit(benchmark::kMillisecond);

void BM_FilterChainOfDots(benchmark::State& state) {
    std::string script = "BenchSource()";
    for (int i = 0; i < 100'000; ++i)
        script += ".BenchGrow";
    evaluate(state, script + "\n");
}
BENCHMARK(BM_FilterChainOfDots)->Unit(benchmark::kMillisecond);

void BM_AssignmentChain(benchmark::State& state) {
    std::string script = "x = 0\n";
    for (int i = 0; i < 100'000; ++i)
        script += "x = x + 1\n";
    evaluate(state, script + "BenchSource().BenchGrow(x)\n");
}
BENCHMARK(BM_AssignmentChain)->Unit(benchmark::kMillisecond);

// The engine's own filters, as a long generated script calls them: 10,000 lines of AssumeFPS(24).Trim(0, 0),
// each a call that matches one of several rows and a method call on its result. Whole process, this script
// is what framlet-info spends on parsing and calls.
void BM_TenThousandFilterLines(benchmark::State& state) {
    std::string script = "BlankClip(length=100)\n";
    for (int i = 0; i < 10'000; ++i)
        script += "AssumeFPS(24).Trim(0, 0)\n";
    evaluate(state, script);
}
BENCHMARK(BM_TenThousandFilterLines)->Unit(benchmark::kMillisecond);

}  // namespace
