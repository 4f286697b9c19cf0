// write_media_seeds DIR: writes small media files of every container the media handler's tests use into
// DIR, as the media fuzzer's first inputs.
#include "MediaWriter.h"

#include <cstdio>
#include <string>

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
    } seeds[] = {
        {"clip.mkv", "matroska", steady(5, "mpeg4"), MediaAudio{8000, 400, 4}},
        {"tagged.mkv", "matroska", tagged, std::nullopt},
        {"clip.webm", "webm", steady(5, "libvpx"), std::nullopt},
        {"clip.mp4", "mp4", steady(5, "mpeg4"), std::nullopt},
        {"clip.mov", "mov", steady(5, "mpeg4"), MediaAudio{8000, 400, 4}},
        {"clip.ts", "mpegts", steady(5, "mpeg2video"), std::nullopt},
        {"audio.mka", "matroska", std::nullopt, MediaAudio{8000, 400, 10}},
    };
    for (const auto& seed : seeds) {
        const std::string path = std::string(argv[1]) + "/" + seed.name;
        const std::string error = testing_support::writeMedia(path, seed.muxer, seed.video, seed.audio);
        if (!error.empty()) {
            std::fprintf(stderr, "%s: cannot write %s: %s\n", argv[0], path.c_str(), error.c_str());
            return 1;
        }
    }
    return 0;
}
