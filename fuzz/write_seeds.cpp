// write_seeds DIR: writes the sample clips of the AVI reader's tests into DIR, one file each, as the
// fuzzer's first inputs.
#include "RiffWriter.h"

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    for (const auto& [name, clip] : riff::sampleClips()) {
        const std::string path = std::string(argv[1]) + "/" + name + ".avi";
        std::ofstream out(path, std::ios::binary);
        out << clip.build();
        if (!out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    }
    return 0;
}
