// An engine for the plugin tables' scripts, with a folder in memory for the files that plugins read.
#pragma once

#include "Engine.h"
#include "ScriptRows.h"

#include <optional>
#include <span>
#include <utility>

namespace testing_support {

/// An engine whose scripts live in /p, where the files plugins read are added.
struct PluginEngine {
    avs::MemoryScriptFiles files;
    std::optional<avs::Engine> engine;

    PluginEngine() {
        avs::Engine::Options options;
        options.files = &files;
        engine.emplace(std::move(options));
    }

    void expect(std::span<const ScriptRow> rows) { expectScriptRows(*engine, rows, "/p/test.avs"); }
};

}  // namespace testing_support
