// The operators of the language on script values.
#pragma once

#include "Ast.h"
#include "Builtin.h"

namespace avs {

/// Applies a binary operator (not && or ||, which the interpreter short-circuits). Clips are spliced by
/// calling UnalignedSplice (+) or AlignedSplice (++) through `env`; type errors and overflow fail through
/// `env`. A string result longer than `maxString` bytes fails too.
Value applyBinary(Operator op, const Value& left, const Value& right, Environment& env, std::size_t maxString);

/// Applies -, + or ! to one operand.
Value applyUnary(Operator op, const Value& operand, Environment& env);

/// Equality as == sees it: numbers by value, strings without case, bools, clips and functions by identity,
/// arrays element by element. Values of unrelated types fail through `env`.
bool valuesEqual(const Value& left, const Value& right, Environment& env);

/// The language's text for an operator: "+", "==", ...
const char* operatorText(Operator op);

}  // namespace avs
