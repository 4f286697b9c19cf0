// write_media_seeds DIR: writes small media files of every container the media handler's tests use into
// DIR, as the media fuzzer's first inputs.
#include "MediaWriter.h"

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <utility>

using testing_support::MediaAudio;
using testing_support::MediaVideo;

namespace {

MediaVideo steady(int frames, const char* encoder) {
    return testing_support::steadyVideo(frames, AVRational{25, 1}, encoder);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    MediaVideo tagged = steady(5, "mpeg4");
    tagged.tags["NUMBER_OF_FRAMES"] = "5";
    const struct {
        const char* name;
        const char* muxer;
        std::optional<MediaVideo> video;
        std::optional<MediaAudio> audio;
        std::map<std::string, std::string> muxerOptions = {};
    } seeds[] = {
        {"clip.mkv", "matroska", steady(5, "mpeg4"), MediaAudio{8000, 400, 4}},
        {"tagged.mkv", "matroska", tagged, std::nullopt},
        {"clip.webm", "webm", steady(5, "libvpx"), std::nullopt},
        {"clip.mp4", "mp4", steady(5, "mpeg4"), std::nullopt},
        {"clip.mov", "mov", steady(5, "mpeg4"), MediaAudio{8000, 400, 4}},
        {"clip.ts", "mpegts", steady(5, "mpeg2video"), std::nullopt},
        {"audio.mka", "matroska", std::nullopt, MediaAudio{8000, 400, 10}},
        {"faststart.mp4", "mp4", steady(5, "mpeg4"), std::nullopt, {{"movflags", "faststart"}}},
        {"fragments.mp4", "mp4", steady(5, "mpeg4"), std::nullopt, {{"movflags", "frag_keyframe+empty_moov"}}},
        {"clip.m4v", "m4v", steady(5, "mpeg4"), std::nullopt},
    };
    for (const auto& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        const std::string error =
            testing_support::writeMedia(path, seed.muxer, seed.video, seed.audio, seed.muxerOptions);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error.c_str());
            return 1;
        }
    }
    // Files the handler reads from their headers without libavformat's help: raw AAC (ADTS frames of 1024
    // samples) and a PNG picture too large to decode.
    const std::string adtsFrame("\xff\xf1\x4c\x40\x01\x7f\xfc\x01\x18\x20\x07", 11);
    std::string adts;
    for (int i = 0; i < 20; ++i)
        adts += adtsFrame;
    const std::string png = std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x3e\x80\0\0\x3e\x80\x08\x02\0\0\0", 29) +
                            std::string(4, '\0') + std::string("\0\0\0\0IEND\0\0\0\0", 12);
    for (const auto& [name, bytes] : {std::pair{"silence.aac", adts}, std::pair{"huge.png", png}}) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream out(path, std::ios::binary);
        if (!out.write(bytes.data(), std::streamsize(bytes.size()))) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
