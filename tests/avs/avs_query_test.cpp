// One query's bounds: the work and the memory its scripts may spend, and the nesting of calls, loops and
// scripts, shared by every script it opens; a file probed once per query.
#include "Engine.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

const char* const kTooMuchWork = "the script does too much work";

/// Runs scripts in memory with the given limits. Source filters open "*.avs" files as scripts with an engine
/// of their own and default limits, as the video-file library does; any other name is a 64x48 clip.
class Query {
public:
    explicit Query(avs::EngineLimits limits = {}) : limits_(limits) {}

    void add(const std::string& path, std::string text) { files_.add(path, std::move(text)); }

    /// "ok: " and the clip's frame count, or "error: " and the error as shown to the user.
    std::string run(std::string_view text) {
        const avs::ClipEvaluation result = engine(limits_).evaluateClip(text, "/s/test.avs");
        if (!result.ok())
            return std::string(result.outOfMemory ? "memory: " : "error: ") + result.error.describe();
        return "ok: " + std::to_string(result.clip->frameCount);
    }

    /// How many times the file at `path` was probed with the track choice (vtrack, atrack) asked for.
    int probes(const std::string& path, std::optional<int> video = -1, std::optional<int> audio = -1) const {
        const auto found = probes_.find({path, video, audio});
        return found == probes_.end() ? 0 : found->second;
    }

private:
    avs::Engine engine(const avs::EngineLimits& limits) {
        avs::Engine::Options options;
        options.files = &files_;
        options.limits = limits;
        options.openVideo = [this](const std::string& path, const avs::TrackChoice& tracks, std::string* error) {
            return open(path, tracks, error);
        };
        return avs::Engine(std::move(options));
    }

    std::optional<avs::ClipInfo> open(const std::string& path, const avs::TrackChoice& tracks, std::string* error) {
        ++probes_[{path, tracks.video, tracks.audio}];
        if (!path.ends_with(".avs")) {
            avs::ClipInfo clip;
            clip.width = 64;
            clip.height = 48;
            clip.frameCount = 10;
            return clip;
        }
        const avs::ClipEvaluation nested = engine(avs::EngineLimits{}).evaluateFile(path);
        if (!nested.ok())
            *error = nested.error.describe();
        return nested.clip;
    }

    avs::MemoryScriptFiles files_;
    avs::EngineLimits limits_;
    std::map<std::tuple<std::string, std::optional<int>, std::optional<int>>, int> probes_;
};

/// `count` copies of `element`, as an array literal.
std::string arrayLiteral(int count, const std::string& element) {
    std::string text = "[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + element;
    return text + "]";
}

// Each script does little per loop step or call, but much work in all: the budget stops it long before the
// loops' own bound, also from inside try/catch.
TEST(WorkBudget, CountsWorkNotSteps) {
    avs::EngineLimits limits;
    limits.workBudget = 2'000'000;
    const std::string arrays = "a = " + arrayLiteral(1000, "1") + "\nb = " + arrayLiteral(1000, "1") + "\n";
    const struct {
        const char* what;
        std::string script;
    } cases[] = {
        {"a file opened each step",
         "for (i = 1, 1000) { try { c = AviSource(\"f\" + string(i) + \".avi\") } catch (e) { } }"},
        {"a name looked up on disk each step", "for (i = 1, 10000) { try { c = Exist(\"/s/f\" + string(i)) } catch (e) { } }"},
        {"arrays compared", arrays + "for (i = 1, 20000) { c = a == b }"},
        {"arrays searched by name", "p = " + arrayLiteral(1000, "[\"k\", 1]") + "\nfor (i = 1, 20000) { try { c = p[\"x\"] } catch (e) { } }"},
        {"strings compared", "s = FillStr(100000)\nt = FillStr(100000)\nfor (i = 1, 10000) { c = s == t }"},
        {"strings searched", "s = FillStr(100000)\nfor (i = 1, 10000) { c = FindStr(s, \"x\") }"},
        {"strings built", "s = FillStr(100000)\nfor (i = 1, 10000) { c = s + \"x\" }"},
        {"deep calls left by an error",
         "function f(n) { return n == 0 ? Assert(false, \"x\") : f(n - 1) }\n"
         "for (i = 1, 100) { try { f(500) } catch (e) { } }"},
        {"text evaluated", "s = \"x = \" + " + std::string("\"") + arrayLiteral(2000, "1") +
                               "\"\nfor (i = 1, 1000) { Eval(s) }"},
    };
    for (const auto& c : cases) {
        const std::string result = Query(limits).run(c.script + "\nBlankClip()");
        EXPECT_TRUE(result.starts_with(std::string("error: ") + kTooMuchWork)) << c.what << ": " << result;
    }
    // A search takes time linear in the lengths whatever the bytes (a plain one takes their product here).
    EXPECT_EQ("ok: 0", Query(limits).run("BlankClip(length=FindStr(FillStr(1000000, \"a\"), "
                                         "FillStr(500000, \"a\") + \"b\"))"));
    // Everyday scripts stay far from it.
    EXPECT_EQ("ok: 240", Query(limits).run("x = 0\nfor (i = 1, 10000) { x = x + i % 7 }\n"
                                           "BlankClip(length=240).Trim(0, 239)"));
}

TEST(Probes, EachFileOncePerTrackChoice) {
    Query query;
    query.add("/s/inner.avs", "AviSource(\"clip.avi\")");
    EXPECT_EQ("ok: 10", query.run("for (i = 1, 100) { c = AviSource(\"clip.avi\") }\n"
                                  "for (i = 1, 3) { d = FFVideoSource(\"clip.avi\") }\n"
                                  "for (i = 1, 3) { try { AviSource(\"gone.avs\") } catch (e) { } }\n"
                                  "AviSource(\"inner.avs\")"));
    EXPECT_EQ(1, query.probes("/s/clip.avi"));  // the nested script's open too
    EXPECT_EQ(1, query.probes("/s/clip.avi", -1, std::nullopt));
    EXPECT_EQ(1, query.probes("/s/gone.avs"));  // a failure is remembered as well
    EXPECT_EQ(1, query.probes("/s/inner.avs"));
}

// A script opened by a script starts with the first one's bounds less what it spent, whatever its own
// engine's limits: nesting never multiplies a bound.
TEST(Nesting, ScriptsOpenedByScriptsShareTheBounds) {
    avs::EngineLimits limits;
    limits.maxLoopSteps = 1000;
    limits.workBudget = 1'000'000;
    Query query(limits);
    query.add("/s/loops.avs", "for (i = 1, 600) { }\nBlankClip()");
    query.add("/s/works.avs", "for (i = 1, 200) { try { c = AviSource(\"f\" + string(i) + \".avi\") } catch (e) { } }\n"
                              "BlankClip()");
    query.add("/s/nested.avs", "AviSource(\"loops.avs\")");
    EXPECT_EQ("ok: 240", query.run("for (i = 1, 300) { }\nAviSource(\"loops.avs\")"));
    EXPECT_EQ("error: the script's loops ran more than 1000 times (test.avs, line 2, column 7)",
              query.run("for (i = 1, 600) { }\ntry { AviSource(\"nested.avs\") } catch (e) { }\nBlankClip()"));
    const std::string work = query.run("try { AviSource(\"works.avs\") } catch (e) { }\nBlankClip()");
    EXPECT_TRUE(work.starts_with(std::string("error: ") + kTooMuchWork)) << work;

    limits.maxImportDepth = 2;
    Query deep(limits);
    deep.add("/s/a.avs", "AviSource(\"b.avs\")");
    deep.add("/s/b.avs", "Import(\"c.avsi\")");
    deep.add("/s/c.avsi", "BlankClip()");
    EXPECT_EQ("ok: 240", deep.run("Import(\"c.avsi\")"));
    const std::string tooDeep = deep.run("AviSource(\"a.avs\")");
    EXPECT_NE(std::string::npos, tooDeep.find("scripts import each other more than 2 deep")) << tooDeep;
}

// The memory bound counts what is alive: strings and arrays shared by their copies, what was let go given back.
TEST(MemoryBudget, CountsWhatIsAlive) {
    avs::EngineLimits limits;
    limits.memoryBudget = 1 << 20;
    const char* const tooMuch = "memory: the script uses more than 1 MiB of memory";
    const struct {
        std::string script;
        const char* expected;  // the start of the result
    } cases[] = {
        // Made and let go, many times the bound over.
        {"s = \"\"\nfor (i = 1, 5000) { s = s + \"0123456789\" }\nBlankClip(length=StrLen(s))", "ok: 50000"},
        {"s = FillStr(100000)\nfor (i = 1, 1000) { t = s + \"x\" }\nBlankClip()", "ok: 240"},
        {"s = FillStr(100000)\nfor (i = 1, 1000) { Eval(\"t = s\") }\nBlankClip()", "ok: 240"},
        // Held many times over, but one string.
        {"s = FillStr(100000)\na = [s, s, s, s, s, s, s, s, s, s]\nb = [a, a, a, a, a, a, a, a, a, a]\nBlankClip()",
         "ok: 240"},
        {"s = FillStr(100000)\nf = function() { 1 }\nfor (i = 1, 100) { f = function[s, f]() { f() } }\n"
         "BlankClip(length=f())",
         "ok: 1"},
        // Really held.
        {"s = FillStr(100000)\na = []\nfor (i = 1, 20) { a = [a, s + string(i)] }\nBlankClip()", tooMuch},
        {"function f(n) { x = FillStr(100000) + string(n)\nreturn n == 0 ? 0 : f(n - 1) }\nBlankClip(length=f(50))",
         tooMuch},
        {"for (i = 1, 20000) { Eval(\"v\" + string(i) + \" = 1\") }\nBlankClip()", tooMuch},
        {"a = []\nfor (i = 1, 20) { a = [a, Eval(\"function() { " + arrayLiteral(1000, "1") + " }\")] }\nBlankClip()",
         tooMuch},  // parsed texts, kept by the functions defined in them
    };
    for (const auto& c : cases) {
        const std::string result = Query(limits).run(c.script);
        EXPECT_TRUE(result.starts_with(c.expected)) << c.script << "\n" << result;
    }
}

// Scripts that open scripts hold their memory at once: each within the bound alone, not together.
TEST(MemoryBudget, SharedByScriptsOpenedByScripts) {
    avs::EngineLimits limits;
    limits.memoryBudget = 1 << 20;
    Query query(limits);
    query.add("/s/inner.avs", "s = FillStr(600000)\nBlankClip()");
    EXPECT_EQ("ok: 240", query.run("s = FillStr(300000)\nAviSource(\"inner.avs\")"));
    const std::string result = query.run("s = FillStr(600000)\ntry { AviSource(\"inner.avs\") } catch (e) { }\ns");
    EXPECT_TRUE(result.starts_with("memory: the script uses more than 1 MiB of memory")) << result;
}

}  // namespace
