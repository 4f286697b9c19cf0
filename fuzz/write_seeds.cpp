// write_seeds DIR: writes the sample clips of the AVI reader's tests, and a WAV file plain and as RF64, into
// DIR, one file each, as the RIFF fuzzer's first inputs.
#include "RiffWriter.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& [name, clip] : riff::sampleClips())
        files.emplace_back(name + ".avi", clip.build());
    const std::string format = riff::waveFormatEx(2, 8000, 16);
    files.emplace_back("plain.wav", riff::wavFile(format, 400));
    files.emplace_back("rf64.wav", riff::wave64File("RF64", format, 400, {}, riff::chunk("LIST", "INFO"), 1,
                                                    riff::Fields().code("LIST").u64(4).str()));
    for (const auto& [name, bytes] : files) {
        const std::string path = std::string(argv[1]) + "/" + name;
        std::ofstream out(path, std::ios::binary);
        out << bytes;
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
