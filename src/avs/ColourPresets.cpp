#include "ColourPresets.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace avs {

namespace {

struct Preset {
    std::string_view name;
    std::int32_t rgb;
};

// Sorted by name, for a binary search.
constexpr Preset kPresets[] = {
    {"color_aliceblue", 0xF0F8FF},
    {"color_antiquewhite", 0xFAEBD7},
    {"color_aqua", 0x00FFFF},
    {"color_aquamarine", 0x7FFFD4},
    {"color_azure", 0xF0FFFF},
    {"color_beige", 0xF5F5DC},
    {"color_bisque", 0xFFE4C4},
    {"color_black", 0x000000},
    {"color_blanchedalmond", 0xFFEBCD},
    {"color_blue", 0x0000FF},
    {"color_blueviolet", 0x8A2BE2},
    {"color_brown", 0xA52A2A},
    {"color_burlywood", 0xDEB887},
    {"color_cadetblue", 0x5F9EA0},
    {"color_chartreuse", 0x7FFF00},
    {"color_chocolate", 0xD2691E},
    {"color_coral", 0xFF7F50},
    {"color_cornflowerblue", 0x6495ED},
    {"color_cornsilk", 0xFFF8DC},
    {"color_crimson", 0xDC143C},
    {"color_cyan", 0x00FFFF},
    {"color_darkblue", 0x00008B},
    {"color_darkcyan", 0x008B8B},
    {"color_darkgoldenrod", 0xB8860B},
    {"color_darkgray", 0xA9A9A9},
    {"color_darkgreen", 0x006400},
    {"color_darkkhaki", 0xBDB76B},
    {"color_darkmagenta", 0x8B008B},
    {"color_darkolivegreen", 0x556B2F},
    {"color_darkorange", 0xFF8C00},
    {"color_darkorchid", 0x9932CC},
    {"color_darkred", 0x8B0000},
    {"color_darksalmon", 0xE9967A},
    {"color_darkseagreen", 0x8FBC8F},
    {"color_darkslateblue", 0x483D8B},
    {"color_darkslategray", 0x2F4F4F},
    {"color_darkturquoise", 0x00CED1},
    {"color_darkviolet", 0x9400D3},
    {"color_deeppink", 0xFF1493},
    {"color_deepskyblue", 0x00BFFF},
    {"color_dimgray", 0x696969},
    {"color_dodgerblue", 0x1E90FF},
    {"color_firebrick", 0xB22222},
    {"color_floralwhite", 0xFFFAF0},
    {"color_forestgreen", 0x228B22},
    {"color_fuchsia", 0xFF00FF},
    {"color_gainsboro", 0xDCDCDC},
    {"color_ghostwhite", 0xF8F8FF},
    {"color_gold", 0xFFD700},
    {"color_goldenrod", 0xDAA520},
    {"color_gray", 0x808080},
    {"color_gray10", 0x191919},
    {"color_gray20", 0x323232},
    {"color_gray30", 0x4B4B4B},
    {"color_gray40", 0x656565},
    {"color_gray50", 0x7F7F7F},
    {"color_gray60", 0x989898},
    {"color_gray70", 0xB1B1B1},
    {"color_gray80", 0xCACACA},
    {"color_gray90", 0xE4E4E4},
    {"color_green", 0x008000},
    {"color_greenyellow", 0xADFF2F},
    {"color_honeydew", 0xF0FFF0},
    {"color_hotpink", 0xFF69B4},
    {"color_indianred", 0xCD5C5C},
    {"color_indigo", 0x4B0082},
    {"color_ivory", 0xFFFFF0},
    {"color_khaki", 0xF0E68C},
    {"color_lavender", 0xE6E6FA},
    {"color_lavenderblush", 0xFFF0F5},
    {"color_lawngreen", 0x7CFC00},
    {"color_lemonchiffon", 0xFFFACD},
    {"color_lightblue", 0xADD8E6},
    {"color_lightcoral", 0xF08080},
    {"color_lightcyan", 0xE0FFFF},
    {"color_lightgoldenrodyellow", 0xFAFAD2},
    {"color_lightgreen", 0x90EE90},
    {"color_lightgrey", 0xD3D3D3},
    {"color_lightpink", 0xFFB6C1},
    {"color_lightsalmon", 0xFFA07A},
    {"color_lightseagreen", 0x20B2AA},
    {"color_lightskyblue", 0x87CEFA},
    {"color_lightslategray", 0x778899},
    {"color_lightsteelblue", 0xB0C4DE},
    {"color_lightyellow", 0xFFFFE0},
    {"color_lime", 0x00FF00},
    {"color_limegreen", 0x32CD32},
    {"color_linen", 0xFAF0E6},
    {"color_magenta", 0xFF00FF},
    {"color_maroon", 0x800000},
    {"color_mediumaquamarine", 0x66CDAA},
    {"color_mediumblue", 0x0000CD},
    {"color_mediumorchid", 0xBA55D3},
    {"color_mediumpurple", 0x9370DB},
    {"color_mediumseagreen", 0x3CB371},
    {"color_mediumslatenlue", 0x7B68EE},
    {"color_mediumspringgreen", 0x00FA9A},
    {"color_mediumturquoise", 0x48D1CC},
    {"color_mediumvioletred", 0xC71585},
    {"color_midnightblue", 0x191970},
    {"color_mintcream", 0xF5FFFA},
    {"color_mistyrose", 0xFFE4E1},
    {"color_moccasin", 0xFFE4B5},
    {"color_navajowhite", 0xFFDEAD},
    {"color_navy", 0x000080},
    {"color_oldlace", 0xFDF5E6},
    {"color_olive", 0x808000},
    {"color_olivedrab", 0x6B8E23},
    {"color_orange", 0xFFA500},
    {"color_orangered", 0xFF4500},
    {"color_orchid", 0xDA70D6},
    {"color_palegoldenrod", 0xEEE8AA},
    {"color_palegreen", 0x98FB98},
    {"color_paleturquoise", 0xAFEEEE},
    {"color_palevioletred", 0xDB7093},
    {"color_papayawhip", 0xFFEFD5},
    {"color_peachpuff", 0xFFDAB9},
    {"color_peru", 0xCD853F},
    {"color_pink", 0xFFC0CB},
    {"color_plum", 0xDDA0DD},
    {"color_powderblue", 0xB0E0E6},
    {"color_purple", 0x800080},
    {"color_red", 0xFF0000},
    {"color_rosybrown", 0xBC8F8F},
    {"color_royalblue", 0x4169E1},
    {"color_saddlebrown", 0x8B4513},
    {"color_salmon", 0xFA8072},
    {"color_sandybrown", 0xF4A460},
    {"color_seagreen", 0x2E8B57},
    {"color_seashell", 0xFFF5EE},
    {"color_sienna", 0xA0522D},
    {"color_silver", 0xC0C0C0},
    {"color_skyblue", 0x87CEEB},
    {"color_slateblue", 0x6A5ACD},
    {"color_slategray", 0x708090},
    {"color_snow", 0xFFFAFA},
    {"color_springgreen", 0x00FF7F},
    {"color_steelblue", 0x4682B4},
    {"color_tan", 0xD2B48C},
    {"color_teal", 0x008080},
    {"color_thistle", 0xD8BFD8},
    {"color_tomato", 0xFF6347},
    {"color_turquoise", 0x40E0D0},
    {"color_violet", 0xEE82EE},
    {"color_wheat", 0xF5DEB3},
    {"color_white", 0xFFFFFF},
    {"color_whitesmoke", 0xF5F5F5},
    {"color_yellow", 0xFFFF00},
    {"color_yellowgreen", 0x9ACD32},
};

}  // namespace

const Value* colourPreset(std::string_view key) {
    static const auto values = [] {
        std::array<Value, std::size(kPresets)> made;
        for (std::size_t i = 0; i < made.size(); ++i)
            made[i] = Value(int(kPresets[i].rgb));
        return made;
    }();
    if (!key.starts_with("color_"))
        return nullptr;
    const auto found = std::lower_bound(std::begin(kPresets), std::end(kPresets), key,
                                        [](const Preset& preset, std::string_view k) { return preset.name < k; });
    if (found == std::end(kPresets) || found->name != key)
        return nullptr;
    return &values[std::size_t(found - std::begin(kPresets))];
}

}  // namespace avs
