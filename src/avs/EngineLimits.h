// How far one query's scripts may go before they are stopped with a script error.
#pragma once

#include "Parser.h"

#include <cstddef>
#include <cstdint>

namespace avs {

/// The bounds of one query: the script it opens and every script that one imports or opens, all together.
/// Passing one is an ordinary script error, never a crash or a hang.
struct EngineLimits {
    std::int64_t workBudget = 100'000'000;        // units of work (WorkCosts.h): about 4 s of the slowest work
    int maxCallDepth = 1000;                       // nested calls of script functions, Eval and Import
    std::int64_t maxLoopSteps = 10'000'000;        // iterations of every while and for loop together
    std::int64_t maxCalls = 10'000'000;            // calls of script functions, Eval and Import together
    std::size_t maxStringBytes = 16u << 20;        // one string
    std::size_t maxArrayElements = 1'000'000;      // one array
    int maxValueNesting = 256;                     // arrays in arrays, functions capturing functions
    int maxImportDepth = 64;                       // scripts importing or opening scripts
    std::size_t maxScriptBytes = 16u << 20;        // one script file
    // Values, variables and parsed texts alive, all together: with what they take beyond their count and the
    // rest of the process, well under 512 MiB.
    std::size_t memoryBudget = std::size_t(256) << 20;
    ParseLimits parse;
};

}  // namespace avs
