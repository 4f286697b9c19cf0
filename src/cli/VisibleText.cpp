#include "VisibleText.h"

#include "Utf8.h"

#include <cstdint>

namespace cli {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

void appendHexByte(std::string& out, const char* prefix, std::uint8_t byte) {
    out += prefix;
    out += kHex[byte >> 4];
    out += kHex[byte & 0xF];
}

}  // namespace

void appendVisible(std::string& out, std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = std::uint8_t(text[i]);
        if (c < 0x80) {
            if (c == '\t')
                out += "\\t";
            else if (c == '\n')
                out += "\\n";
            else if (c == '\r')
                out += "\\r";
            else if (c < 0x20 || c == 0x7F)
                appendHexByte(out, "\\x", c);
            else
                out += char(c);
            ++i;
        } else if (const std::size_t length = utf8SequenceLength(text, i)) {
            // U+0080..U+009F are C2 80..C2 9F: some terminals take U+009B for the start of a control sequence.
            if (c == 0xC2 && std::uint8_t(text[i + 1]) < 0xA0)
                appendHexByte(out, "\\u00", std::uint8_t(text[i + 1]));
            else
                out.append(text, i, length);
            i += length;
        } else {
            appendHexByte(out, "\\x", c);
            ++i;
        }
    }
}

void appendVisibleCut(std::string& out, std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) {
        appendVisible(out, text);
        return;
    }
    // Back up over continuation bytes, at most three, so that a character is not cut in two.
    std::size_t cut = maxBytes;
    for (int back = 0; back < 3 && cut > 0 && (std::uint8_t(text[cut]) & 0xC0) == 0x80; ++back)
        --cut;
    appendVisible(out, text.substr(0, cut));
    out += " [cut: " + std::to_string(text.size()) + " bytes in all]";
}

}  // namespace cli
