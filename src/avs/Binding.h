// Matches the arguments of a call to a function's parameters.
#pragma once

#include "Signature.h"
#include "Value.h"

#include <span>
#include <string>
#include <vector>

namespace avs {

/// An argument given by name.
struct NamedValue {
    std::string name;  // as written, for messages
    std::string key;   // lower case
    Value value;
};

/// Binds positional and named arguments to `signature`: one value per parameter, in order; void for an
/// optional parameter left out; an array for a repeated one. An int given for a float becomes a float.
/// Returns false, with `*problem` (when not null) saying why, when the arguments do not fit.
///
/// The rules: positional arguments fill the parameters in order, optional ones too, wherever they stand among
/// the named ones; a repeated parameter takes as many of the following arguments as have its type; named
/// arguments fill the parameters of their name, and a parameter given both ways is an error. A void argument
/// counts as not given where the parameter is optional or of any type. `strict` lets no int stand for a
/// float among the positional arguments: calls try the functions that fit strictly before the others.
bool bindArguments(const Signature& signature, std::span<const Value> positional, std::span<const NamedValue> named,
                   std::vector<Value>* bound, std::string* problem, bool strict = false);

/// Whether a value may be passed for a parameter of this type letter (an int for a float unless `strict`).
bool valueFitsType(const Value& value, char type, bool strict = false);

}  // namespace avs
