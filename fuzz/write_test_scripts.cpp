// write_test_scripts DIR: writes the scripts that the engine's tests hold into DIR, one file each, as the
// script fuzzer's first inputs. The scripts are read from the tests' source as it is now, so that the
// fuzzer starts from every feature the tests reach, new ones included: each string literal (adjacent ones
// joined, escapes read) that looks like a script becomes a file.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>

namespace {

/// Reads C++ source text for its string literals. Knows comments, character literals, digit separators,
/// escapes and raw strings: what the tests use.
class LiteralScanner {
public:
    explicit LiteralScanner(std::string_view source) : text_(source) {}

    /// The next run of adjacent string literals, joined; false at the end of the text.
    bool next(std::string* literal) {
        literal->clear();
        bool found = false;
        while (skipToLiteral(found)) {
            readLiteral(literal);
            found = true;
        }
        return found;
    }

private:
    bool isIdentifierChar(char c) const {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    }

    /// Moves to the opening quote of the next string literal (after its prefix, with raw_ set). With
    /// `adjacentOnly`, only whitespace and comments may come before it.
    bool skipToLiteral(bool adjacentOnly) {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (text_.substr(at_, 2) == "//") {
                at_ = std::min(text_.find('\n', at_), text_.size());
            } else if (text_.substr(at_, 2) == "/*") {
                const std::size_t end = text_.find("*/", at_ + 2);
                at_ = end == std::string_view::npos ? text_.size() : end + 2;
            } else if (c == '"') {
                raw_ = false;
                return true;
            } else if (c == 'R' && text_.substr(at_ + 1, 1) == "\"" && opensRawString()) {
                ++at_;
                raw_ = true;
                return true;
            } else if (adjacentOnly && c != ' ' && c != '\t' && c != '\n' && c != '\r') {
                return false;
            } else if (c == '\'') {
                skipCharacterLiteral();
            } else {
                ++at_;
            }
        }
        return false;
    }

    /// Whether the R at at_ ends a raw string's prefix: R, u8R, uR, UR or LR as a word of its own.
    bool opensRawString() const {
        std::size_t start = at_;
        while (start > 0 && isIdentifierChar(text_[start - 1]))
            --start;
        const std::string_view prefix = text_.substr(start, at_ - start);
        return prefix.empty() || prefix == "u8" || prefix == "u" || prefix == "U" || prefix == "L";
    }

    void skipCharacterLiteral() {
        // A quote within a number separates its digits (10'000, 0xFF'FF); otherwise it opens a character
        // literal, perhaps after a prefix (u'.', u8'x').
        std::size_t start = at_;
        while (start > 0 && isIdentifierChar(text_[start - 1]))
            --start;
        if (start < at_ && text_[start] >= '0' && text_[start] <= '9') {
            ++at_;
            return;
        }
        for (++at_; at_ < text_.size() && text_[at_] != '\''; ++at_) {
            if (text_[at_] == '\\')
                ++at_;
        }
        ++at_;
    }

    void readLiteral(std::string* out) {
        if (raw_) {
            const std::size_t open = text_.find('(', at_);
            if (open == std::string_view::npos) {
                at_ = text_.size();
                return;
            }
            const std::string close = ")" + std::string(text_.substr(at_ + 1, open - at_ - 1)) + "\"";
            const std::size_t end = std::min(text_.find(close, open), text_.size());
            out->append(text_.substr(open + 1, end - open - 1));
            at_ = std::min(end + close.size(), text_.size());
        } else {
            for (++at_; at_ < text_.size() && text_[at_] != '"'; ++at_) {
                if (text_[at_] == '\\' && at_ + 1 < text_.size())
                    *out += readEscape();
                else
                    *out += text_[at_];
            }
            ++at_;
        }
        while (at_ < text_.size() && isIdentifierChar(text_[at_]))
            ++at_;  // a suffix: "..."s, "..."sv
    }

    /// The character of the escape at at_, leaving at_ on its last character.
    char readEscape() {
        const char c = text_[++at_];
        switch (c) {
        case 'n': return '\n';
        case 't': return '\t';
        case 'r': return '\r';
        case 'a': return '\a';
        case 'b': return '\b';
        case 'f': return '\f';
        case 'v': return '\v';
        case 'x': {
            int value = 0;
            while (at_ + 1 < text_.size() && std::isxdigit(static_cast<unsigned char>(text_[at_ + 1]))) {
                const char d = text_[++at_];
                value = value * 16 + (d <= '9' ? d - '0' : (d | 0x20) - 'a' + 10);
            }
            return char(value);
        }
        default:
            if (c >= '0' && c <= '7') {
                int value = c - '0';
                for (int i = 0; i < 2 && at_ + 1 < text_.size() && text_[at_ + 1] >= '0' && text_[at_ + 1] <= '7'; ++i)
                    value = value * 8 + (text_[++at_] - '0');
                return char(value);
            }
            return c;  // \" \' \\ \?
        }
    }

    std::string_view text_;
    std::size_t at_ = 0;
    bool raw_ = false;
};

/// Whether a literal looks like a script rather than a name or an expected result: it calls something or
/// assigns something. The fuzzer keeps only the inputs that reach new code, so a few strays cost nothing.
bool looksLikeScript(const std::string& literal) {
    return literal.size() >= 6 && (literal.find('(') != std::string::npos || literal.find('=') != std::string::npos);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::set<std::string> scripts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(FRAMLET_TEST_SOURCES)) {
        if (entry.path().extension() != ".cpp")
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        LiteralScanner scanner(source);
        for (std::string literal; scanner.next(&literal);) {
            if (looksLikeScript(literal))
                scripts.insert(literal);
        }
    }
    int number = 0;
    for (const std::string& script : scripts) {
        const std::string path = std::string(argv[1]) + "/test" + std::to_string(++number) + ".avs";
        std::ofstream out(path, std::ios::binary);
        out << script;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    std::printf("%s: %d scripts from the tests\n", argv[0], number);
    return 0;
}
