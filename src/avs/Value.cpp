#include "Value.h"

namespace avs {

const char* Value::typeName(Type type) {
    switch (type) {
    case Type::Void:
        return "void";
    case Type::Bool:
        return "bool";
    case Type::Int:
        return "int";
    case Type::Float:
        return "float";
    case Type::String:
        return "string";
    case Type::Clip:
        return "clip";
    case Type::Array:
        return "array";
    case Type::Function:
        return "function";
    }
    return "?";
}

}  // namespace avs
