#include "Binding.h"

namespace avs {

namespace {

Value convertForType(const Value& value, char type) {
    if (type == 'f' && value.isInt())
        return Value::makeFloat(double(value.asInt()), true);
    return value;
}

std::string typeProblem(std::size_t position, char type, const Value& value) {
    return "argument " + std::to_string(position + 1) + " must be " + typeLetterName(type) + ", not " +
           Value::typeName(value.type());
}

}  // namespace

bool valueFitsType(const Value& value, char type, bool strict) {
    switch (type) {
    case 'c':
        return value.isClip();
    case 'i':
        return value.isInt();
    case 'f':
        return value.isFloat() || (!strict && value.isInt());
    case 's':
        return value.isString();
    case 'b':
        return value.isBool();
    case 'n':
        return value.isFunction();
    case 'a':
        return value.isArray();
    default:
        return true;
    }
}

bool bindArguments(const Signature& signature, std::span<const Value> positional, std::span<const NamedValue> named,
                   std::vector<Value>* bound, std::string* problem, bool strict) {
    const auto& parameters = signature.parameters;
    bound->assign(parameters.size(), Value());
    std::size_t next = 0;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const SignatureParameter& parameter = parameters[i];
        if (parameter.repeat != SignatureParameter::Repeat::Once) {
            Array items;
            while (next < positional.size() && valueFitsType(positional[next], parameter.type, strict) &&
                   (parameter.type == '.' || positional[next].isDefined())) {
                items.push_back(convertForType(positional[next], parameter.type));
                ++next;
            }
            if (parameter.repeat == SignatureParameter::Repeat::OneOrMore && items.empty()) {
                *problem = next < positional.size()
                               ? typeProblem(next, parameter.type, positional[next])
                               : "argument " + std::to_string(next + 1) + " (" + typeLetterName(parameter.type) +
                                     ") is missing";
                return false;
            }
            (*bound)[i] = Value(std::move(items));
            continue;
        }
        if (next < positional.size()) {
            const Value& value = positional[next];
            if (value.isVoid()) {
                if (!parameter.optional && parameter.type != '.') {
                    *problem = "argument " + std::to_string(next + 1) + " has no value";
                    return false;
                }
            } else if (!valueFitsType(value, parameter.type, strict)) {
                *problem = typeProblem(next, parameter.type, value);
                return false;
            } else {
                (*bound)[i] = convertForType(value, parameter.type);
            }
            ++next;
        } else if (!parameter.optional && parameter.key.empty()) {
            *problem = "argument " + std::to_string(next + 1) + " (" + typeLetterName(parameter.type) +
                       ") is missing";
            return false;
        }
    }
    if (next < positional.size()) {
        *problem = "too many arguments";
        return false;
    }
    for (const NamedValue& argument : named) {
        std::size_t i = 0;
        while (i < parameters.size() && parameters[i].key != argument.key)
            ++i;
        if (i == parameters.size()) {
            *problem = "there is no argument named '" + argument.name + "'";
            return false;
        }
        if ((*bound)[i].isDefined()) {
            *problem = "argument '" + argument.name + "' is given twice";
            return false;
        }
        if (argument.value.isVoid())
            continue;
        if (!valueFitsType(argument.value, parameters[i].type)) {
            *problem = "argument '" + argument.name + "' must be " + typeLetterName(parameters[i].type) + ", not " +
                       Value::typeName(argument.value.type());
            return false;
        }
        (*bound)[i] = convertForType(argument.value, parameters[i].type);
    }
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // A required parameter with a name may come by position or by name: only now is it known missing.
        if (!parameters[i].optional && !parameters[i].key.empty() && (*bound)[i].isVoid()) {
            *problem = "argument '" + parameters[i].name + "' (" + typeLetterName(parameters[i].type) + ") is missing";
            return false;
        }
    }
    return true;
}

}  // namespace avs
