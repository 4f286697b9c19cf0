// An MP4 or MOV file is a tree of boxes, each a 32-bit size and a four-letter type; the movie box ('moov')
// holds a track box for each stream, whose sample table says how many samples the stream has. A table may
// state one size for every sample, and then a few bytes claim any number of samples, for each of which the
// demuxer would build an index entry: the claims are read here first, from the boxes' heads alone.
#include "MovBoxes.h"

#include "BigEndian.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace vfw {
namespace {

/// One box: where its content starts and ends (its end may lie past the end of the file).
struct Box {
    std::array<char, 4> type{};
    std::uint64_t contentStart = 0;
    std::uint64_t end = 0;

    bool is(const char* name) const { return std::memcmp(type.data(), name, 4) == 0; }
};

// A real file's movie box is found, and its tracks read, within a few thousand boxes; a file of millions of
// tiny boxes is not walked to its end (the demuxer then meets what is left).
constexpr int kMaxBoxes = 100'000;

/// Reads boxes one after another within a parent's content, stopping at a box too small to be one.
class BoxReader {
public:
    BoxReader(ByteSource& file, std::string* readError) : file_(file), readError_(readError) {}

    /// The box at `offset` within a parent ending at `parentEnd`; false at the end, at a malformed box or
    /// when the read fails (then `failed()`).
    bool boxAt(std::uint64_t offset, std::uint64_t parentEnd, Box* box) {
        std::uint8_t head[16];
        std::size_t got = 0;
        if (offset + 8 > parentEnd || ++boxes_ > kMaxBoxes || !read(offset, head, sizeof head, &got) || got < 8)
            return false;
        std::uint64_t size = bigEndian32(head);
        std::uint64_t headBytes = 8;
        if (size == 1) {  // a 64-bit size follows the type
            if (got < 16)
                return false;
            size = std::uint64_t(bigEndian32(head + 8)) << 32 | bigEndian32(head + 12);
            headBytes = 16;
        } else if (size == 0) {  // to the end of its parent
            size = parentEnd - offset;
        }
        if (size < headBytes || size > UINT64_MAX - offset)
            return false;
        std::memcpy(box->type.data(), head + 4, 4);
        box->contentStart = offset + headBytes;
        box->end = offset + size;
        return true;
    }

    /// Reads `count` bytes of a box's content from `offset`; false when the box or the file is shorter.
    bool content(const Box& box, std::uint64_t offset, std::uint8_t* bytes, std::size_t count) {
        std::size_t got = 0;
        return box.contentStart + offset + count <= box.end && read(box.contentStart + offset, bytes, count, &got) &&
               got == count;
    }

    bool failed() const { return !readError_->empty(); }

private:
    bool read(std::uint64_t offset, std::uint8_t* bytes, std::size_t count, std::size_t* got) {
        return file_.readAt(offset, bytes, count, got, readError_);
    }

    ByteSource& file_;
    std::string* readError_;
    int boxes_ = 0;  // read so far
};

/// What one track's boxes say about the samples it would index.
struct TrackTables {
    bool sound = false;
    std::uint32_t timeEntries = 0;     // 'stts' entries, and the first one's duration
    std::uint32_t firstDuration = 0;
    std::uint32_t sampleSize = 0;      // 'stsz': one size for every sample, or 0 for a table of sizes
    std::uint32_t sampleCount = 0;
    std::uint64_t tableBytes = 0;      // the bytes its table of sizes takes, and the room its box has for them
    std::uint64_t tableRoom = 0;
    Box chunkRuns;                     // 'stsc': runs of chunks of one number of samples each
    std::uint64_t chunkRunCount = 0;
    std::uint64_t chunks = 0;          // 'stco' or 'co64': the chunks' offsets
};

/// The bytes of a box's content after its first `head` bytes, within its parent's end.
std::uint64_t roomAfter(const Box& box, std::uint64_t parentEnd, std::uint64_t head) {
    const std::uint64_t end = std::min(box.end, parentEnd);
    return end > box.contentStart + head ? end - box.contentStart - head : 0;
}

// A track's sample table lies three boxes deep (media, media information, sample table); a file nesting
// them further is not followed.
constexpr int kMaxTrackDepth = 3;

/// Reads the boxes inside `parent` that describe a track, descending into those that hold others.
void readTrackBoxes(BoxReader& reader, const Box& parent, std::uint64_t fileSize, int depth, TrackTables* track) {
    const std::uint64_t end = std::min(parent.end, fileSize);
    Box box;
    for (std::uint64_t at = parent.contentStart; reader.boxAt(at, end, &box); at = box.end) {
        std::uint8_t bytes[12];
        if (box.is("mdia") || box.is("minf") || box.is("stbl")) {
            if (depth < kMaxTrackDepth)
                readTrackBoxes(reader, box, fileSize, depth + 1, track);
        } else if (box.is("hdlr") && reader.content(box, 8, bytes, 4)) {
            // A QuickTime track has a second handler, for its data reference ('alis'), after the media's.
            track->sound = track->sound || std::memcmp(bytes, "soun", 4) == 0;
        } else if (box.is("stts") && reader.content(box, 4, bytes, 4)) {
            track->timeEntries = bigEndian32(bytes);
            if (track->timeEntries > 0 && reader.content(box, 8, bytes, 8))
                track->firstDuration = bigEndian32(bytes + 4);
        } else if (box.is("stsz") && reader.content(box, 4, bytes, 8)) {
            track->sampleSize = bigEndian32(bytes);
            track->sampleCount = bigEndian32(bytes + 4);
            track->tableBytes = track->sampleSize == 0 ? 4 * std::uint64_t(track->sampleCount) : 0;
            track->tableRoom = roomAfter(box, end, 12);
        } else if (box.is("stsc") && reader.content(box, 4, bytes, 4)) {
            track->chunkRuns = box;
            track->chunkRunCount = std::min<std::uint64_t>(bigEndian32(bytes), roomAfter(box, end, 8) / 12);
        } else if ((box.is("stco") || box.is("co64")) && reader.content(box, 4, bytes, 4)) {
            track->chunks = std::min<std::uint64_t>(bigEndian32(bytes), roomAfter(box, end, 8) / (box.is("stco") ? 4 : 8));
        } else if (box.is("stz2") && reader.content(box, 4, bytes, 8)) {
            track->sampleCount = bigEndian32(bytes + 4);
            track->tableBytes = (std::uint64_t(bytes[3]) * track->sampleCount + 7) / 8;  // bits per entry
            track->tableRoom = roomAfter(box, end, 12);
        }
        if (box.end >= end)
            break;
    }
}

// The demuxer indexes uncompressed audio in pieces of up to this many samples of a chunk.
constexpr std::uint64_t kSamplesPerPiece = 1024;

/// The pieces in which the demuxer indexes a track of uncompressed audio: each run of chunks of one number of
/// samples (the last one reaching to the last chunk) makes pieces of up to 1024 samples of each chunk.
std::uint64_t chunkPieces(BoxReader& reader, const TrackTables& track) {
    std::uint64_t pieces = 0;
    std::uint8_t run[12];
    std::uint64_t first = 0;
    std::uint64_t samples = 0;
    for (std::uint64_t i = 0; i <= track.chunkRunCount; ++i) {
        // A run's first chunk (counted from 1) ends the one before it.
        std::uint64_t next = track.chunks + 1;
        if (i < track.chunkRunCount) {
            if (!reader.content(track.chunkRuns, 8 + 12 * i, run, sizeof run))
                break;
            next = std::min<std::uint64_t>(bigEndian32(run), track.chunks + 1);
        }
        if (i > 0 && next > first)
            pieces += (next - first) * ((samples + kSamplesPerPiece - 1) / kSamplesPerPiece);
        first = std::max(first, next);
        samples = i < track.chunkRunCount ? bigEndian32(run + 4) : 0;
    }
    return pieces;
}

/// Adds what a track claims: the demuxer indexes each sample, but for sound whose samples last one tick
/// each (uncompressed audio), which it indexes in pieces of its chunks.
void addTrack(BoxReader& reader, const TrackTables& track, MovClaims* claims) {
    claims->tableCut = claims->tableCut || track.tableBytes > track.tableRoom;
    if (track.sound && track.timeEntries == 1 && track.firstDuration == 1) {
        claims->indexEntries += chunkPieces(reader, track);
        return;
    }
    claims->indexEntries += track.sampleCount;
    claims->constantSizeBytes += std::uint64_t(track.sampleCount) * track.sampleSize;
}

}  // namespace

bool readMovClaims(ByteSource& file, MovClaims* claims, std::string* readError) {
    *claims = MovClaims{};
    const std::uint64_t fileSize = file.size();
    BoxReader reader(file, readError);
    Box box;
    for (std::uint64_t at = 0; reader.boxAt(at, fileSize, &box) && box.end > at; at = box.end) {
        if (box.is("moov")) {
            claims->movieCut = claims->movieCut || box.end > fileSize;
            Box track;
            const std::uint64_t movieEnd = std::min(box.end, fileSize);
            for (std::uint64_t t = box.contentStart; reader.boxAt(t, movieEnd, &track); t = track.end) {
                if (track.is("trak")) {
                    TrackTables tables;
                    readTrackBoxes(reader, track, fileSize, 0, &tables);
                    addTrack(reader, tables, claims);
                }
                if (track.end >= movieEnd)
                    break;
            }
            break;  // the demuxer reads the first movie box
        }
        if (box.end >= fileSize)
            break;
    }
    return !reader.failed();
}

}  // namespace vfw
