// The operators of the language on script values.
#pragma once

#include "Ast.h"
#include "Builtin.h"

namespace avs {

/// Applies a binary operator (not && or ||, which the interpreter short-circuits). Clips are spliced by
/// calling UnalignedSplice (+) or AlignedSplice (++) through `env`; ints wrap around at 64 bits; type errors
/// and division by zero fail through `env`. A string result longer than `maxString` bytes fails too.
Value applyBinary(Operator op, const Value& left, const Value& right, Environment& env, std::size_t maxString);

/// Applies -, + or ! to one operand.
Value applyUnary(Operator op, const Value& operand, Environment& env);

/// Equality as == sees it: numbers by value, strings without case, bools, clips and functions by identity,
/// arrays element by element. Values of unrelated types fail through `env`.
bool valuesEqual(const Value& left, const Value& right, Environment& env);

/// -value as the language's 64-bit ints have it: INT64_MIN is its own negation.
inline std::int64_t wrappedNegation(std::int64_t value) {
    return static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(value));
}

/// The language's text for an operator: "+", "==", ...
const char* operatorText(Operator op);

}  // namespace avs
