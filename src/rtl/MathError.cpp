#include "MathError.h"

#include <cmath>

namespace rtl {

long double divideExtended(long double dividend, long double divisor) {
    if (std::isnan(dividend) || std::isnan(divisor))
        throw InvalidOp();
    if (divisor == 0) {
        if (dividend == 0)
            throw InvalidOp();
        throw ZeroDivide();
    }
    return dividend / divisor;
}

}  // namespace rtl
