// write_script_dictionary FILE: writes the script fuzzer's dictionary: the language's keywords, operators
// and literal forms, and the name of every built-in function and filter with its named parameters, taken
// from the engine's own tables so that the dictionary grows with them.
#include "Families.h"
#include "Signature.h"

#include <cstdio>
#include <fstream>
#include <set>
#include <string>

namespace {

// The words and symbols of the language itself, as its reference defines them.
const char* const kLanguage[] = {
    // keywords and values
    "function", "global", "return", "try", "catch", "if", "else", "while", "for", "break", "continue", "true",
    "false", "yes", "no", "last", "__END__",
    // parameter types
    "clip", "int", "float", "string", "bool", "val", "any", "func", "array",
    // operators and punctuation
    "++", "==", "!=", "<>", "<=", ">=", "&&", "||", "(", ")", "[", "]", "{", "}", ",", ".", "?", ":", "=",
    "+", "-", "*", "/", "%", "<", ">", "!",
    // literals, comments and line joins
    "\"", "\"\"\"", "e\"", "\\n", "\\t", "$FF", "$FFFFFFFF", "0x7FFFFFFF", "9223372036854775807", "1.5e300",
    ".5", "#", "/*", "*/", "[*", "*]", "\n\\", "\\\n",
};

/// The entry's text in the dictionary's quoted form.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte >= 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    std::set<std::string> entries(std::begin(kLanguage), std::end(kLanguage));
    for (const auto& family : avs::allFamilies()) {
        for (const avs::Builtin& builtin : family) {
            entries.insert(std::string(builtin.name) + "(");
            if (const auto signature = avs::Signature::parse(builtin.parameters)) {
                for (const avs::SignatureParameter& parameter : signature->parameters) {
                    if (!parameter.name.empty())
                        entries.insert(parameter.name + "=");
                }
            }
        }
    }
    std::ofstream out(argv[1], std::ios::binary);
    for (const std::string& entry : entries)
        out << quoted(entry) << "\n";
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
        return 1;
    }
    std::printf("%s: %zu entries\n", argv[0], entries.size());
    return 0;
}
