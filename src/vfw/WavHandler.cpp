// Reads a WAV file's format and the size of its samples by stepping over its chunks by their sizes: only
// chunk headers and the format are read, so a file of many GiB costs what a small one does.
#include "WavHandler.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vfw {
namespace {

constexpr std::uint64_t kRiffHeaderSize = 12;  // "RIFF", size, form type
constexpr std::uint64_t kChunkHeaderSize = 8;  // code, size
constexpr std::size_t kWaveFormatSize = 16;    // WAVEFORMATEX up to and including wBitsPerSample
constexpr std::uint32_t kMaxFormatSize = 64u << 10;
// Real files hold a handful of chunks ('fmt ', 'fact', 'LIST', 'data'); a hostile one cannot make the walk long.
constexpr int kMaxChunks = 4096;

std::uint16_t readU16(const std::uint8_t* bytes) { return std::uint16_t(bytes[0] | bytes[1] << 8); }

std::uint32_t readU32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

/// Reads exactly `count` bytes at `offset`, or says why not: the file ends first, or the read fails.
HRESULT readExactly(ByteSource& file, std::uint64_t offset, void* buffer, std::size_t count, std::string* detail) {
    std::size_t got = 0;
    std::string error;
    if (!file.readAt(offset, buffer, count, &got, &error)) {
        *detail = "cannot read the file: " + error;
        return AVIERR_FILEREAD;
    }
    if (got < count) {
        *detail = "the file ends inside its headers";
        return AVIERR_FILEREAD;
    }
    return AVIERR_OK;
}

OpenResult malformed(std::string detail) { return OpenResult::failure(AVIERR_BADFORMAT, std::move(detail)); }

}  // namespace

bool WavHandler::takesContent(std::string_view head) const {
    return head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WAVE";
}

OpenResult WavHandler::open(ByteSource& file, const std::string&) {
    std::string detail;
    std::uint8_t head[kRiffHeaderSize] = {};
    std::size_t got = 0;
    if (!file.readAt(0, head, sizeof head, &got, &detail))
        return OpenResult::failure(AVIERR_FILEREAD, "cannot read the file: " + detail);
    got = std::min(got, sizeof head);
    if (got == 0)
        return malformed("the file is empty");
    // A file shorter than the RIFF header whose bytes start it like a WAV file is a WAV file cut short.
    static constexpr char kPattern[] = "RIFF????WAVE";
    for (std::size_t i = 0; i < got; ++i) {
        if (kPattern[i] != '?' && head[i] != std::uint8_t(kPattern[i]))
            return malformed("the file is not a RIFF WAVE file");
    }
    if (got < sizeof head)
        return OpenResult::failure(AVIERR_FILEREAD, "the file ends inside its headers");
    // A writer that never went back to fill in the sizes leaves 0 or all ones: the form then runs to the end
    // of the file, as it does when the file was cut short.
    const std::uint32_t riffSize = readU32(head + 4);
    if (riffSize != 0 && riffSize < 4)
        return malformed("the RIFF form is too short to hold its type");
    const std::uint64_t declaredEnd = riffSize == 0 ? file.size() : kChunkHeaderSize + riffSize;
    const std::uint64_t formEnd = std::min<std::uint64_t>(file.size(), declaredEnd);
    const bool cutShort = declaredEnd > file.size();

    std::vector<std::uint8_t> format;
    std::optional<std::uint64_t> dataBytes;
    std::uint64_t offset = kRiffHeaderSize;
    for (int chunks = 0; offset + kChunkHeaderSize <= formEnd && !(dataBytes && !format.empty()); ++chunks) {
        if (chunks == kMaxChunks)
            return malformed("the file holds more than " + std::to_string(kMaxChunks) + " chunks");
        std::uint8_t header[kChunkHeaderSize];
        if (HRESULT code = readExactly(file, offset, header, sizeof header, &detail); code != AVIERR_OK)
            return OpenResult::failure(code, detail);
        const std::string_view id(reinterpret_cast<const char*>(header), 4);
        const std::uint32_t size = readU32(header + 4);
        const std::uint64_t body = offset + kChunkHeaderSize;
        if (id == "fmt " && format.empty()) {
            if (size < kWaveFormatSize)
                return malformed("the format chunk ('fmt ') is too short");
            if (size > kMaxFormatSize)
                return malformed("the format chunk ('fmt ') is larger than 64 KiB");
            if (body + size > formEnd)
                return OpenResult::failure(AVIERR_FILEREAD, "the file ends inside its headers");
            format.resize(size);
            if (HRESULT code = readExactly(file, body, format.data(), size, &detail); code != AVIERR_OK)
                return OpenResult::failure(code, detail);
        } else if (id == "data" && !dataBytes) {
            // A capture cut short, or a size never filled in, counts the samples the file really holds.
            dataBytes = std::min<std::uint64_t>(size, formEnd - body);
        }
        offset = body + std::uint64_t(size) + (size & 1);
    }
    // A form that promised more than the file holds was cut before the chunk that is missing.
    if ((format.empty() || !dataBytes) && cutShort)
        return OpenResult::failure(AVIERR_FILEREAD, "the file ends inside its headers");
    if (format.empty())
        return malformed("the file has no format chunk ('fmt ')");
    if (!dataBytes)
        return malformed("the file has no data chunk ('data')");

    const std::uint16_t channels = readU16(&format[2]);
    const std::uint32_t samplesPerSec = readU32(&format[4]);
    const std::uint32_t avgBytesPerSec = readU32(&format[8]);
    const std::uint16_t blockAlign = readU16(&format[12]);
    if (channels == 0 || samplesPerSec == 0 || blockAlign == 0)
        return malformed("the format has no channels, no sampling rate or no block size");

    // The stream counts blocks; the file's byte rate per block size gives its duration, whether the samples
    // are PCM or compressed.
    StreamRecord stream;
    AVISTREAMINFOW& info = stream.info;
    info.fccType = streamtypeAUDIO;
    info.dwScale = blockAlign;
    info.dwRate = avgBytesPerSec;
    info.dwSampleSize = blockAlign;
    info.dwLength = DWORD(std::min<std::uint64_t>(*dataBytes / blockAlign, UINT32_MAX));
    info.dwSuggestedBufferSize = avgBytesPerSec;
    info.dwQuality = 0xffffffff;
    stream.format = std::move(format);

    AVIFILEINFOW record{};
    record.dwMaxBytesPerSec = avgBytesPerSec;
    record.dwCaps = AVIFILECAPS_CANREAD;
    record.dwStreams = 1;
    record.dwScale = info.dwScale;
    record.dwRate = info.dwRate;
    record.dwLength = info.dwLength;
    setFileType(&record, "WAVE");
    std::vector<StreamRecord> streams;
    streams.push_back(std::move(stream));
    return OpenResult::success(std::make_unique<RecordFile>(record, std::move(streams)));
}

}  // namespace vfw
