// The filter plugins' functions (debanders, denoisers, averaging, resizers, subtitles) and the script libraries
// that come with them, known without loading them: what each makes of a clip and what it refuses, row by row
// through scripts.
#include "Engine.h"
#include "ScriptRows.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

namespace {

using testing_support::ScriptRow;

/// An engine whose scripts live in /p, where the files plugins read are added.
struct PluginEngine {
    avs::MemoryScriptFiles files;
    std::optional<avs::Engine> engine;

    PluginEngine() {
        avs::Engine::Options options;
        options.files = &files;
        engine.emplace(std::move(options));
    }

    void expect(std::span<const ScriptRow> rows) { testing_support::expectScriptRows(*engine, rows, "/p/test.avs"); }
};

// 640x480 YV12, 100 frames at 24 fps, without audio; STACKED holds the same pictures as stacked 16-bit.
#define CLIP "BlankClip(length=100, width=640, height=480, pixel_type=\"YV12\", fps=24).KillAudio()"
#define STACKED CLIP ".Dither_convert_8_to_16()"
#define PLANE "BlankClip(length=100, width=640, height=960, pixel_type=\"Y8\", fps=24).KillAudio()"

TEST(PluginFiltersTest, DitherPluginStackedClips) {
    PluginEngine p;
    const ScriptRow rows[] = {
        // DitherPost: stacked pictures (the default), a separate clip of low bytes, or frame pairs.
        {STACKED ".DitherPost()", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".DitherPost(clsb=" CLIP ", mode=6)", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".DitherPost(stacked=false)", "640x480 YV12 50f 12/1 frame-based bff | no audio"},
        {CLIP ".Trim(0, 98).DitherPost(stacked=false)", "error: DitherPost: a clip of frame pairs must have an even"},
        {CLIP ".DitherPost(clsb=" CLIP ".Crop(0, 0, 320, 0))", "error: DitherPost: clsb must have the clip's size"},
        {STACKED ".DitherPost(mode=9)", "error: DitherPost: mode must be from -1 to 8, not 9"},
        {STACKED ".DitherPost(mask=" STACKED ")", "error: DitherPost: mask must have the clip's size"},
        {STACKED ".DitherPost(ampo=1, colour=2)", "error: 'DitherPost' does not have a named argument 'colour'"},
        {CLIP ".ConvertBits(16).DitherPost()", "error: DitherPost: takes 8-bit planar YUV or Y, not YUV420P16"},
        {CLIP ".ConvertToRGB32().Dither_out()", "error: Dither_out: takes 8-bit planar YUV or Y, not RGB32"},
        {"BlankClip(width=640, height=482, pixel_type=\"YV12\").Dither_box_filter16()",
         "error: Dither_box_filter16: a stacked clip's height must be a multiple of 4 for YV12, not 482"},
        // SmoothGrad always gives stacked pictures.
        {STACKED ".SmoothGrad(radius=8)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".SmoothGrad(clsb=" CLIP ")", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".SmoothGrad(stacked=false)", "640x960 YV12 50f 12/1 frame-based bff | no audio"},
        {STACKED ".SmoothGrad(elast=11)", "error: SmoothGrad: elast must be from 1 to 10"},
        {STACKED ".SmoothGrad(ref=" CLIP ")", "error: SmoothGrad: ref must have the clip's size"},
        // Filters between stacked clips keep the first; the others must match it.
        {STACKED ".Dither_limit_dif16(" STACKED ", thr=1.0)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {"Dither_merge16(" STACKED ", " STACKED ", " STACKED ", luma=true)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {"Dither_add16(" STACKED ", " STACKED ".Dither_crop16(0, 0, 320, 0))",
         "error: Dither_add16: src2 must have the clip's size"},
        {STACKED ".Dither_median16(rt=1)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_median16(rx=-1)", "error: Dither_median16: the radii rx, ry and rt must be 0 or more"},
        // Dither_resize16 gives the new size stacked, in another format with csp; Dither_out lays it out wide.
        {STACKED ".Dither_resize16(1280, 720)", "1280x1440 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_resize16(1280, 720, csp=\"YV24\")", "1280x1440 YV24 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_resize16(1280, 720, csp=\"Y8\")",
         "error: Dither_resize16: csp must be an 8-bit planar format with the clip's planes, not Y8"},
        {STACKED ".Dither_resize16(1280, 0)", "error: Dither_resize16: width and height must be greater than 0"},
        {STACKED ".Dither_resize16(1279, 720)", "error: Dither_resize16: width must be a multiple of 2"},
        {STACKED ".Dither_out()", "1280x480 YV12 100f 24/1 frame-based bff | no audio"},
    };
    p.expect(rows);
}

TEST(PluginFiltersTest, DitherScriptLibrary) {
    PluginEngine p;
    const ScriptRow rows[] = {
        {CLIP ".Dither2Pre()", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".Dither1Pre(stacked=false)", "640x480 YV12 200f 48/1 frame-based bff | no audio"},
        {CLIP ".Dither1Pre(overlap=1.0)", "error: Dither1Pre: overlap must be 0.5 or less"},
        // GradFun3: 8-bit or stacked in (lsb_in), 8-bit or stacked out (lsb).
        {CLIP ".GradFun3(thr=0.5)", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".GradFun3(lsb=true)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".GradFun3(lsb_in=true, smode=1)", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".GradFun3(radius=70)", "error: GradFun3: radius can be at most 68 with smode 0, not 70"},
        {CLIP ".GradFun3(smode=4)", "error: GradFun3: smode must be from 0 to 3, not 4"},
        {CLIP ".GradFun3(elast=0.5)", "error: GradFun3: elast and elastc must be 1 or more"},
        {"function GradFun3(clip c) { return c.Crop(0, 0, 320, 240) }\n" CLIP ".GradFun3()",
         "320x240 YV12 100f 24/1 frame-based bff | no audio"},
        // The RGB conversions and the formats they convey 48-bit RGB in.
        {CLIP ".Dither_convert_yuv_to_rgb()", "640x480 RGB32 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_convert_yuv_to_rgb(lsb_in=true, output=\"rgb24\", matrix=\"709\")",
         "640x480 RGB24 100f 24/1 frame-based bff | no audio"},
        {CLIP ".Dither_convert_yuv_to_rgb(output=\"rgb48yv12\")", "1280x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".Dither_convert_yuv_to_rgb(output=\"rgb48y\")", "640x960 Y8 300f 72/1 frame-based bff | no audio"},
        {CLIP ".Dither_convert_yuv_to_rgb(output=\"rgb64\")",
         "error: Dither_convert_yuv_to_rgb: unexpected output format rgb64"},
        {CLIP ".Dither_convert_yuv_to_rgb(matrix=\"470bg\")", "error: Dither_convert_yuv_to_rgb: unexpected matrix"},
        {CLIP ".ConvertToRGB32().Dither_convert_rgb_to_yuv()", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".ConvertToRGB24().Dither_convert_rgb_to_yuv(output=\"YV24\", lsb=true)",
         "640x960 YV24 100f 24/1 frame-based bff | no audio"},
        {"Dither_convert_rgb_to_yuv(" PLANE ", " PLANE ", " PLANE ")", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".Dither_convert_rgb_to_yuv()", "error: Dither_convert_rgb_to_yuv: the input can only be one RGB clip"},
        {"Dither_convey_rgb48_on_yv12(" PLANE ", " PLANE ", " PLANE ")", "1280x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_convey_yuv4xxp16_on_yvxx()", "1280x480 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_resize16nr(320, 240, noring=false)", "320x480 YV12 100f 24/1 frame-based bff | no audio"},
        // Stacked-clip tools.
        {STACKED ".Dither_crop16(8, 8, -8, -8)", "624x928 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_crop16(1, 0, 320, 0)", "error: Dither_crop16: left must be a multiple of 2"},
        {STACKED ".Dither_crop16(0, 0, 0, 500)", "error: Dither_crop16: the area lies outside the pictures"},
        {STACKED ".Dither_addborders16(8, 8, 8, 8)", "656x992 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_addborders16(left=-2)", "error: Dither_addborders16: borders must be positive"},
        {STACKED ".Dither_get_lsb()", "640x480 YV12 100f 24/1 frame-based bff | no audio"},
        {"Dither_lutxy8(" CLIP ", " CLIP ", expr=\"x y +\")", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_lut16(\"x 2 *\")", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {"Dither_merge16_8(" STACKED ", " STACKED ", " CLIP ")", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {CLIP ".Dither_add_grain16(lsb_in=false)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_quantize(10, reducerange=true)", "640x960 YV12 100f 24/1 frame-based bff | no audio"},
        {STACKED ".Dither_quantize()", "error: Dither_quantize: you must specify bitdepth"},
        {STACKED ".Dither_y_gamma_to_linear(curve=\"2084\")", "error: Dither_y_gamma_to_linear: wrong curve value"},
        {STACKED ".Dither_sigmoid_inverse(thr=2)", "error: Dither_sigmoid_inverse: thr must be in the 0-1 range"},
        {"DitherTestPatterns()", "1344x960 YV12 24f 24000/1001 frame-based bff | no audio"},
        {"DitherTestPatterns(size=100, mag=2, len=10)", "700x500 YV12 10f 24000/1001 frame-based bff | no audio"},
    };
    p.expect(rows);
}

}  // namespace
