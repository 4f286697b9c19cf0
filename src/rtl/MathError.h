// Floating-point failures, raised where the platform's extended arithmetic would raise them.
#pragma once

#include <stdexcept>
#include <string>

namespace rtl {

/// A failed floating-point operation. Its text is the one the user sees in the error box.
class MathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A finite non-zero number divided by zero.
class ZeroDivide : public MathError {
public:
    ZeroDivide() : MathError("Gleitkommadivision durch Null") {}
};

/// An operation without a defined result, such as zero divided by zero.
class InvalidOp : public MathError {
public:
    InvalidOp() : MathError("Ungültige Gleitkommaoperation") {}
};

/// `dividend / divisor` in extended precision; throws ZeroDivide or InvalidOp instead of giving an infinity
/// or a NaN.
long double divideExtended(long double dividend, long double divisor);

}  // namespace rtl
