// A script value.
#pragma once

#include "ClipInfo.h"
#include "LiveMemory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace avs {

class Value;
class FunctionObject;  // a script function or a built-in one, as a value; defined by the interpreter
using Array = std::vector<Value>;

/// A value of the script language: void (undefined), bool, int, float, string, clip, array or function.
/// Ints and floats remember whether they are the 32-bit or the 64-bit kind, as the language does. Strings and
/// arrays are shared by the copies of a value, and counted in the memory of the query that made them.
class Value {
public:
    enum class Type { Void, Bool, Int, Float, String, Clip, Array, Function };

    Value() = default;
    Value(bool b) : data_(b) {}
    Value(int i) : data_(Int{i, false}) {}
    static Value makeInt(std::int64_t i, bool isLong) { return Value(Int{i, isLong}); }
    /// An int result of arithmetic: 32-bit when it fits, else 64-bit.
    static Value fromInt64(std::int64_t i) {
        return makeInt(i, i < INT32_MIN || i > INT32_MAX);
    }
    static Value makeFloat(double f, bool isDouble) { return Value(Float{isDouble ? f : float(f), isDouble}); }
    Value(double f) : Value(makeFloat(f, true)) {}
    Value(std::string s);
    Value(const char* s) : Value(std::string(s)) {}
    Value(ClipInfo clip);
    Value(std::shared_ptr<const ClipInfo> clip) : data_(std::move(clip)) {}
    Value(Array array);
    Value(std::shared_ptr<const FunctionObject> function) : data_(std::move(function)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isVoid() const { return type() == Type::Void; }
    bool isDefined() const { return !isVoid(); }
    bool isBool() const { return type() == Type::Bool; }
    bool isInt() const { return type() == Type::Int; }
    /// Int or float: where the language asks for a float, an int passes too.
    bool isNumber() const { return isInt() || isFloat(); }
    bool isFloat() const { return type() == Type::Float; }
    bool isString() const { return type() == Type::String; }
    bool isClip() const { return type() == Type::Clip; }
    bool isArray() const { return type() == Type::Array; }
    bool isFunction() const { return type() == Type::Function; }
    bool isLong() const { return isInt() && std::get<Int>(data_).isLong; }
    bool isDouble() const { return isFloat() && std::get<Float>(data_).isDouble; }

    // Accessors; each expects the matching type (asFloat takes an int too).
    bool asBool() const { return std::get<bool>(data_); }
    std::int64_t asInt() const { return std::get<Int>(data_).value; }
    double asFloat() const { return isInt() ? double(asInt()) : std::get<Float>(data_).value; }
    const std::string& asString() const;
    const ClipInfo& asClip() const { return *std::get<std::shared_ptr<const ClipInfo>>(data_); }
    const std::shared_ptr<const ClipInfo>& clipRef() const { return std::get<std::shared_ptr<const ClipInfo>>(data_); }
    const Array& asArray() const;
    const std::shared_ptr<const FunctionObject>& asFunction() const {
        return std::get<std::shared_ptr<const FunctionObject>>(data_);
    }

    /// How deeply values nest in this one: an array is one deeper than its deepest element, a function one
    /// deeper than the deepest value it captured; any other value is 0.
    int nesting() const;

    /// The language's name of the type: "void", "bool", "int", "float", "string", "clip", "array", "function".
    static const char* typeName(Type type);

private:
    struct Int {
        std::int64_t value;
        bool isLong;
    };
    struct Float {
        double value;
        bool isDouble;
    };
    struct StringData;
    struct ArrayData;
    explicit Value(Int i) : data_(i) {}
    explicit Value(Float f) : data_(f) {}

    std::variant<std::monostate, bool, Int, Float, std::shared_ptr<const StringData>, std::shared_ptr<const ClipInfo>,
                 std::shared_ptr<const ArrayData>, std::shared_ptr<const FunctionObject>>
        data_;
};

struct Value::StringData {
    std::string text;
    MemoryCharge charge;
};

struct Value::ArrayData {
    Array elements;
    int nesting = 1;
    MemoryCharge charge;
};

inline const std::string& Value::asString() const { return std::get<std::shared_ptr<const StringData>>(data_)->text; }
inline const Array& Value::asArray() const { return std::get<std::shared_ptr<const ArrayData>>(data_)->elements; }

}  // namespace avs
