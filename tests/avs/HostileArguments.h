// Random arguments for a built-in row, for sweeps that check every row fails cleanly on odd input.
#pragma once

#include "Signature.h"
#include "Value.h"

#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

/// One value per parameter of `notation`, each drawn by `valueOf(type letter)`: an optional parameter is left
/// out half the time, a repeated one gets up to two values (at least one for '+').
template <typename ValueOf>
std::vector<avs::Value> drawArguments(std::string_view notation, std::mt19937& random, ValueOf&& valueOf) {
    const std::optional<avs::Signature> signature = avs::Signature::parse(notation);
    if (!signature)
        throw std::logic_error("malformed row notation: " + std::string(notation));
    std::vector<avs::Value> args;
    for (const avs::SignatureParameter& parameter : signature->parameters) {
        using Repeat = avs::SignatureParameter::Repeat;
        if (parameter.repeat != Repeat::Once) {
            avs::Array values(random() % 3 + (parameter.repeat == Repeat::OneOrMore ? 1 : 0));
            for (avs::Value& value : values)
                value = valueOf(parameter.type);
            args.push_back(avs::Value(values));
        } else {
            args.push_back(parameter.optional && random() % 2 ? avs::Value() : valueOf(parameter.type));
        }
    }
    return args;
}

}  // namespace testing_support
