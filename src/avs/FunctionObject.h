// A function as a script value.
#pragma once

#include "Ast.h"
#include "Value.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace avs {

/// A function value: a function literal with the variables it captured, or a function known by name (a
/// built-in or a script function, made a value by Func).
class FunctionObject {
public:
    /// A function literal; `program` keeps its syntax tree alive.
    FunctionObject(std::shared_ptr<const Program> program, const FunctionDef* def,
                   std::vector<std::pair<std::string, Value>> captures, int nesting)
        : program_(std::move(program)), def_(def), captures_(std::move(captures)), nesting_(nesting) {
        std::size_t bytes = sizeof(FunctionObject) + kSharedOverhead;
        for (const auto& capture : captures_)
            bytes += sizeof(capture) + capture.first.capacity();
        charge_.add(bytes);
    }
    /// A function by name.
    FunctionObject(std::string name, std::string key) : name_(std::move(name)), key_(std::move(key)) {}

    bool isNamed() const { return def_ == nullptr; }
    const std::string& name() const { return name_; }
    const std::string& key() const { return key_; }
    const std::shared_ptr<const Program>& program() const { return program_; }
    const FunctionDef* def() const { return def_; }
    const std::vector<std::pair<std::string, Value>>& captures() const { return captures_; }
    /// How deeply values nest inside this one (its captures): bounded, so that freeing a value never
    /// recurses without end.
    int nesting() const { return nesting_; }

private:
    std::shared_ptr<const Program> program_;
    const FunctionDef* def_ = nullptr;
    std::vector<std::pair<std::string, Value>> captures_;
    int nesting_ = 1;
    MemoryCharge charge_;
    std::string name_;
    std::string key_;
};

}  // namespace avs
