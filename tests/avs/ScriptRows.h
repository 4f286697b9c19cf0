// Tables of scripts and the clips they must make, checked through the engine.
#pragma once

#include "Engine.h"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace testing_support {

/// A script and what it must make: the clip's serialize() text, or "error: " and the start of the message.
struct ScriptRow {
    const char* script;
    std::string expected;
};

/// Evaluates each row's script as the file `path` and compares the outcome with the row.
inline void expectScriptRows(avs::Engine& engine, std::span<const ScriptRow> rows, const std::string& path) {
    for (const ScriptRow& row : rows) {
        const avs::ClipEvaluation result = engine.evaluateClip(row.script, path);
        const std::string actual = result.ok() ? result.clip->serialize() : "error: " + result.error.message;
        if (row.expected.starts_with("error: "))
            EXPECT_TRUE(actual.starts_with(row.expected)) << row.script << "\n  got " << actual;
        else
            EXPECT_EQ(actual, row.expected) << row.script;
    }
}

}  // namespace testing_support
