// Builds RIFF AVI files in memory: the clips the AVI reader's tests read, the fuzzer's seeds and the
// benchmarks' input. Test code only.
#pragma once

#include <cassert>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace riff {

/// Little-endian fields appended one after another: the body of a header chunk.
class Fields {
public:
    Fields& u8(std::uint8_t value) {
        bytes_.push_back(char(value));
        return *this;
    }
    Fields& u16(std::uint16_t value) { return u8(std::uint8_t(value)).u8(std::uint8_t(value >> 8)); }
    Fields& u32(std::uint32_t value) { return u16(std::uint16_t(value)).u16(std::uint16_t(value >> 16)); }
    Fields& u64(std::uint64_t value) { return u32(std::uint32_t(value)).u32(std::uint32_t(value >> 32)); }
    Fields& i16(std::int16_t value) { return u16(std::uint16_t(value)); }
    Fields& i32(std::int32_t value) { return u32(std::uint32_t(value)); }
    Fields& code(std::string_view fourCC) {
        assert(fourCC.size() == 4);
        bytes_.append(fourCC);
        return *this;
    }
    Fields& raw(std::string_view bytes) {
        bytes_.append(bytes);
        return *this;
    }
    Fields& zeros(std::size_t count) {
        bytes_.append(count, '\0');
        return *this;
    }
    /// Cuts the fields, or pads them with zeros, to `size` bytes.
    Fields& resize(std::size_t size) {
        bytes_.resize(size, '\0');
        return *this;
    }

    const std::string& str() const { return bytes_; }
    operator std::string() const { return bytes_; }

private:
    std::string bytes_;
};

/// A chunk whose size field says `size` whatever its body holds: for files that lie about their sizes.
inline std::string chunkClaimingSize(std::string_view id, std::uint32_t size, std::string_view body) {
    std::string bytes = Fields().code(id).u32(size).raw(body);
    if (body.size() % 2 != 0)
        bytes.push_back('\0');
    return bytes;
}

/// A chunk: code, size, body, and a pad byte after an odd-sized body (the size does not count it).
inline std::string chunk(std::string_view id, std::string_view body) {
    return chunkClaimingSize(id, std::uint32_t(body.size()), body);
}

/// A LIST of type `type` holding `children`, each a complete chunk.
template <typename... Children>
std::string list(std::string_view type, const Children&... children) {
    std::string body(type);
    (body.append(children), ...);
    return chunk("LIST", body);
}

/// A RIFF form of type `formType` ("AVI ", "AVIX") holding `children`.
template <typename... Children>
std::string form(std::string_view formType, const Children&... children) {
    std::string body(formType);
    (body.append(children), ...);
    return chunk("RIFF", body);
}

/// The fields of 'avih'. The defaults describe a 640x480 clip at 29.97 frames per second.
struct MainHeader {
    std::uint32_t microSecPerFrame = 33367;
    std::uint32_t maxBytesPerSec = 0;
    std::uint32_t paddingGranularity = 0;
    std::uint32_t flags = 0x10;  // has an index
    std::uint32_t totalFrames = 0;
    std::uint32_t initialFrames = 0;
    std::uint32_t streams = 1;
    std::uint32_t suggestedBufferSize = 0;
    std::uint32_t width = 640;
    std::uint32_t height = 480;
    std::size_t bodySize = 56;  // the fields are cut or zero-extended to this size
};

inline std::string avih(const MainHeader& h) {
    return chunk("avih", Fields()
                             .u32(h.microSecPerFrame)
                             .u32(h.maxBytesPerSec)
                             .u32(h.paddingGranularity)
                             .u32(h.flags)
                             .u32(h.totalFrames)
                             .u32(h.initialFrames)
                             .u32(h.streams)
                             .u32(h.suggestedBufferSize)
                             .u32(h.width)
                             .u32(h.height)
                             .zeros(16)  // dwReserved[4]
                             .resize(h.bodySize)
                             .str());
}

/// The fields of 'strh'. The defaults describe a video stream at 30000/1001 frames per second.
struct StreamHeader {
    std::string type = "vids";
    std::string handler = "DIB ";
    std::uint32_t flags = 0;
    std::uint16_t priority = 0;
    std::uint16_t language = 0;
    std::uint32_t initialFrames = 0;
    std::uint32_t scale = 1001;
    std::uint32_t rate = 30000;
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::uint32_t suggestedBufferSize = 0;
    std::uint32_t quality = 0xffffffff;
    std::uint32_t sampleSize = 0;
    std::int16_t frame[4] = {0, 0, 0, 0};  // left, top, right, bottom
    std::size_t bodySize = 56;             // the fields are cut or zero-extended to this size
};

inline std::string strh(const StreamHeader& h) {
    return chunk("strh", Fields()
                             .code(h.type)
                             .code(h.handler)
                             .u32(h.flags)
                             .u16(h.priority)
                             .u16(h.language)
                             .u32(h.initialFrames)
                             .u32(h.scale)
                             .u32(h.rate)
                             .u32(h.start)
                             .u32(h.length)
                             .u32(h.suggestedBufferSize)
                             .u32(h.quality)
                             .u32(h.sampleSize)
                             .i16(h.frame[0])
                             .i16(h.frame[1])
                             .i16(h.frame[2])
                             .i16(h.frame[3])
                             .resize(h.bodySize)
                             .str());
}

/// A BITMAPINFOHEADER: a video stream's 'strf' body. A negative height is a top-down picture. Without a
/// compression code the pixels are uncompressed RGB; with one ("YUY2", "XVID") they are in that format.
inline std::string bitmapInfoHeader(std::int32_t width, std::int32_t height, std::uint16_t bitCount = 24,
                                    std::string_view compression = {}) {
    const std::uint32_t rowBytes = ((std::uint32_t(width) * bitCount + 31) / 32) * 4;
    const std::uint32_t rows = height < 0 ? 0u - std::uint32_t(height) : std::uint32_t(height);
    Fields fields;
    fields.u32(40)  // biSize
        .i32(width)
        .i32(height)
        .u16(1)  // biPlanes
        .u16(bitCount);
    if (compression.empty())
        fields.u32(0);  // biCompression: uncompressed
    else
        fields.code(compression);
    return fields
        .u32(rowBytes * rows)
        .i32(0)  // biXPelsPerMeter
        .i32(0)  // biYPelsPerMeter
        .u32(0)  // biClrUsed
        .u32(0);  // biClrImportant
}

/// A WAVEFORMATEX for PCM audio: an audio stream's 'strf' body.
inline std::string waveFormatEx(std::uint16_t channels, std::uint32_t samplesPerSec, std::uint16_t bitsPerSample) {
    const std::uint16_t blockAlign = std::uint16_t(channels * bitsPerSample / 8);
    return Fields()
        .u16(1)  // wFormatTag: PCM
        .u16(channels)
        .u32(samplesPerSec)
        .u32(samplesPerSec * blockAlign)
        .u16(blockAlign)
        .u16(bitsPerSample)
        .u16(0);  // cbSize
}

/// A WAVEFORMATEX with any format tag: 1 PCM, 3 IEEE float, 0x55 MP3, 0x2000 AC3, ... `blockAlign` 0 means
/// whole samples of every channel.
inline std::string waveFormat(std::uint16_t tag, std::uint16_t channels, std::uint32_t samplesPerSec,
                              std::uint16_t bitsPerSample, std::uint16_t blockAlign = 0,
                              std::uint32_t avgBytesPerSec = 0) {
    if (blockAlign == 0)
        blockAlign = std::uint16_t(channels * bitsPerSample / 8);
    if (avgBytesPerSec == 0)
        avgBytesPerSec = samplesPerSec * blockAlign;
    return Fields()
        .u16(tag)
        .u16(channels)
        .u32(samplesPerSec)
        .u32(avgBytesPerSec)
        .u16(blockAlign)
        .u16(bitsPerSample)
        .u16(0);  // cbSize
}

/// A WAVE_FORMAT_EXTENSIBLE whose sub-format is the plain format `subFormatTag` (1 PCM, 3 float).
inline std::string waveFormatExtensible(std::uint16_t channels, std::uint32_t samplesPerSec,
                                        std::uint16_t bitsPerSample, std::uint32_t channelMask,
                                        std::uint16_t subFormatTag) {
    const std::uint16_t blockAlign = std::uint16_t(channels * bitsPerSample / 8);
    return Fields()
        .u16(0xfffe)
        .u16(channels)
        .u32(samplesPerSec)
        .u32(samplesPerSec * blockAlign)
        .u16(blockAlign)
        .u16(bitsPerSample)
        .u16(22)  // cbSize
        .u16(bitsPerSample)  // wValidBitsPerSample
        .u32(channelMask)
        .u32(subFormatTag)  // the sub-format GUID: the tag, then the common base
        .u16(0x0000)
        .u16(0x0010)
        .raw(std::string_view("\x80\x00\x00\xaa\x00\x38\x9b\x71", 8));
}

/// A WAV file: a RIFF "WAVE" form with `format` as its 'fmt ' chunk and `dataBytes` bytes of samples, after
/// any chunks in `before` ('fact', 'LIST').
inline std::string wavFile(std::string_view format, std::uint32_t dataBytes, std::string_view before = {}) {
    return form("WAVE", chunk("fmt ", format), std::string(before), chunk("data", std::string(dataBytes, '\x11')));
}

/// A 64-bit WAV file (form "RF64" or "BW64") whose RIFF and data sizes stand only in its 'ds64' chunk:
/// `format` as its 'fmt ' chunk and `dataBytes` bytes of samples, the chunks in `before` between the 'ds64'
/// and the format, those in `after` behind the samples. The 'ds64' chunk's table lists `tableEntries`
/// other chunks' sizes, given in `table` (a code and a 64-bit size each).
inline std::string wave64File(std::string_view formId, std::string_view format, std::uint64_t dataBytes,
                              std::string_view before = {}, std::string_view after = {},
                              std::uint32_t tableEntries = 0, std::string_view table = {}) {
    const std::string ds64 = Fields().u64(0).u64(dataBytes).u64(0).u32(tableEntries).raw(table);
    std::string file = Fields()
                           .code(formId)
                           .u32(0xFFFFFFFF)
                           .code("WAVE")
                           .raw(chunk("ds64", ds64))
                           .raw(before)
                           .raw(chunk("fmt ", format))
                           .code("data")
                           .u32(0xFFFFFFFF)
                           .raw(std::string(std::size_t(dataBytes), '\x11'))
                           .raw(after);
    file.replace(20, 8, Fields().u64(file.size() - 8).str());  // the 'ds64' chunk's RIFF size
    return file;
}

/// The OpenDML extended header: the file's frame count over all its segments.
inline std::string dmlh(std::uint32_t totalFrames) {
    return chunk("dmlh", Fields().u32(totalFrames).zeros(244).str());
}

/// An OpenDML super index ('indx'): one entry per segment, each counting `durations[i]` frames.
inline std::string superIndex(std::string_view chunkId, const std::vector<std::uint32_t>& durations) {
    Fields fields;
    fields.u16(4)  // wLongsPerEntry
        .u8(0)     // bIndexSubType
        .u8(0)     // bIndexType: an index of indexes
        .u32(std::uint32_t(durations.size()))
        .code(chunkId)
        .zeros(12);  // dwReserved[3]
    std::uint64_t offset = 0x10000;
    for (std::uint32_t duration : durations) {
        fields.u64(offset).u32(0x1000).u32(duration);  // qwOffset, dwSize, dwDuration
        offset += 0x40000000;
    }
    return chunk("indx", fields.str());
}

/// One stream of a clip: its header, its format ('strf' body; none leaves the chunk out) and any further
/// chunks of its list ('indx', 'strn', 'JUNK').
struct Stream {
    StreamHeader header;
    std::optional<std::string> format;
    std::string extraChunks;
    bool hasHeader = true;
};

inline Stream videoStream(std::int32_t width, std::int32_t height, std::uint32_t rate, std::uint32_t scale,
                          std::uint32_t length) {
    Stream stream;
    stream.header.rate = rate;
    stream.header.scale = scale;
    stream.header.length = length;
    stream.header.frame[2] = std::int16_t(width);
    stream.header.frame[3] = std::int16_t(height < 0 ? -height : height);
    stream.format = bitmapInfoHeader(width, height);
    return stream;
}

/// 16-bit stereo PCM; `length` counts sample frames.
inline Stream audioStream(std::uint32_t samplesPerSec, std::uint32_t length) {
    Stream stream;
    stream.header.type = "auds";
    stream.header.handler = std::string(4, '\0');
    stream.header.scale = 1;
    stream.header.rate = samplesPerSec;
    stream.header.length = length;
    stream.header.sampleSize = 4;
    stream.format = waveFormatEx(2, samplesPerSec, 16);
    return stream;
}

/// A whole AVI file described piece by piece: the header list, then the first segment's media data and
/// index, then any further OpenDML ("AVIX") segments.
struct Clip {
    MainHeader main;
    bool hasMainHeader = true;
    std::vector<Stream> streams;
    std::optional<std::uint32_t> openDmlTotalFrames;  // adds LIST odml with 'dmlh'
    std::string headerListExtra;                      // more chunks at the end of 'hdrl'
    std::string beforeHeaderList;                     // chunks between the form type and 'hdrl'
    std::uint32_t frames = 0;                         // video frames in the first segment
    std::vector<std::uint32_t> laterSegments;         // video frames in each "AVIX" segment
    std::optional<std::uint32_t> riffSize;            // replaces the first form's true size

    /// The 'hdrl' list, complete with its header.
    std::string headerList() const {
        std::string body = "hdrl";
        if (hasMainHeader)
            body += avih(main);
        for (const Stream& stream : streams) {
            std::string streamBody = "strl";
            if (stream.hasHeader)
                streamBody += strh(stream.header);
            if (stream.format)
                streamBody += chunk("strf", *stream.format);
            streamBody += stream.extraChunks;
            body += chunk("LIST", streamBody);
        }
        if (openDmlTotalFrames)
            body += list("odml", dmlh(*openDmlTotalFrames));
        body += headerListExtra;
        return chunk("LIST", body);
    }

    std::string build() const {
        std::string first = beforeHeaderList + headerList() + movi(frames);
        Fields index;
        std::uint32_t offset = 4;  // from the "movi" type
        for (std::uint32_t i = 0; i < frames; ++i) {
            index.code("00dc").u32(0x10).u32(offset).u32(kFrameSize);  // every frame is a key frame
            offset += 8 + kFrameSize;
        }
        first += chunk("idx1", index.str());
        std::string file = form("AVI ", first);
        if (riffSize)
            file.replace(4, 4, Fields().u32(*riffSize).str());
        for (std::uint32_t segmentFrames : laterSegments)
            file += form("AVIX", movi(segmentFrames));
        return file;
    }

private:
    static constexpr std::uint32_t kFrameSize = 24;

    static std::string movi(std::uint32_t frames) {
        std::string body = "movi";
        for (std::uint32_t i = 0; i < frames; ++i)
            body += chunk("00dc", std::string(kFrameSize, char(0x5a)));
        return chunk("LIST", body);
    }
};

// The sample clips. Each one shows one way real files are laid out.

/// 640x480 at 30000/1001, 100 frames, with a stereo audio stream and a named video stream.
inline Clip plainClip() {
    Clip clip;
    clip.main.flags = 0x910;  // has an index, interleaved, chunk types to be trusted
    clip.main.maxBytesPerSec = 1234567;
    clip.main.suggestedBufferSize = 65536;
    clip.main.totalFrames = 100;
    clip.main.streams = 2;
    clip.streams = {videoStream(640, 480, 30000, 1001, 100), audioStream(48000, 160160)};
    clip.streams[0].extraChunks = chunk("strn", "camera");
    clip.frames = 100;
    return clip;
}

/// The plain clip stored top down: its bitmap header's height is negative.
inline Clip topDownClip() {
    Clip clip = plainClip();
    clip.streams[0].format = bitmapInfoHeader(640, -480);
    return clip;
}

/// Two video streams; the main header describes the second, larger one.
inline Clip twoVideoStreamsClip() {
    Clip clip;
    clip.main.width = 1920;
    clip.main.height = 1080;
    clip.main.totalFrames = 50;
    clip.main.microSecPerFrame = 40000;
    clip.main.streams = 2;
    clip.streams = {videoStream(640, 480, 30000, 1001, 100), videoStream(1920, 1080, 25, 1, 50)};
    clip.frames = 100;
    return clip;
}

/// Audio only: 10 seconds at 44.1 kHz.
inline Clip audioOnlyClip() {
    Clip clip;
    clip.main.width = 0;
    clip.main.height = 0;
    clip.main.microSecPerFrame = 0;
    clip.streams = {audioStream(44100, 441000)};
    return clip;
}

/// An OpenDML clip of 200 frames of which the first segment holds 174: 'avih' and 'strh' count only those,
/// 'dmlh' counts all, and the rest follow in a "RIFF AVIX" segment.
inline Clip openDmlClip() {
    Clip clip;
    clip.main.totalFrames = 174;
    clip.streams = {videoStream(720, 576, 25, 1, 174)};
    clip.streams[0].extraChunks = superIndex("00dc", {174, 26});
    clip.openDmlTotalFrames = 200;
    clip.frames = 174;
    clip.laterSegments = {26};
    return clip;
}

/// A name for each sample clip, with the clip.
inline std::vector<std::pair<std::string, Clip>> sampleClips() {
    return {
        {"plain", plainClip()},
        {"top-down", topDownClip()},
        {"two-video-streams", twoVideoStreamsClip()},
        {"audio-only", audioOnlyClip()},
        {"opendml", openDmlClip()},
    };
}

}  // namespace riff
