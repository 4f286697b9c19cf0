// Raising a script error from inside a built-in, named after the function that raises it.
#pragma once

#include "Builtin.h"

#include <exception>
#include <string>

namespace avs {

/// Fails with "<function>: <message>". Environment::fail never returns, but GCC does not carry [[noreturn]]
/// through a virtual call; the terminate() after it tells the compiler so and is never reached.
[[noreturn]] inline void failIn(Environment& env, const char* function, const std::string& message) {
    env.fail(std::string(function) + ": " + message);
    std::terminate();
}

}  // namespace avs
