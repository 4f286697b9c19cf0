// What each kind of work costs against a query's work budget (EngineLimits::workBudget).
#pragma once

#include <cstddef>
#include <cstdint>

namespace avs::work {

// A unit is about the time the interpreter takes for its smallest step (tens of nanoseconds); every other
// cost is the time its work takes, in those units, on the slowest path that work can take.

/// An expression evaluated, a statement run, a loop turned once.
constexpr std::int64_t kStep = 1;
/// A call of a built-in or a script function, for each signature tried: its parameters matched, a frame of
/// variables made.
constexpr std::int64_t kCall = 30;
/// An argument of a call, bound to its parameter by position or by name.
constexpr std::int64_t kArgument = 2;
/// An error caught by try/catch: raised as an exception, which costs far more than a step.
constexpr std::int64_t kError = 400;
/// A call left by an error on its way to a catch: unwinding the interpreter's frames of one call.
constexpr std::int64_t kUnwoundCall = 200;
/// An array element made or compared.
constexpr std::int64_t kElement = 1;
/// A syntax element parsed: lexing, a node allocated, linked into its tree.
constexpr std::int64_t kSyntaxElement = 10;
/// Bytes built, copied, compared or searched in the time of one step.
constexpr std::int64_t kBytesPerUnit = 32;
/// A name looked up on disk (Exist, IsDirectory): a system call or two.
constexpr std::int64_t kFileLookup = 500;
/// A file opened and probed (a source filter, a script read by Import, an image header): opening a media
/// file loads its demuxer and reads its headers, up to about 4 ms.
constexpr std::int64_t kFileOpen = 50'000;

/// The cost of handling `count` bytes.
constexpr std::int64_t bytes(std::size_t count) { return static_cast<std::int64_t>(count / kBytesPerUnit); }

}  // namespace avs::work
