// FFmpeg's libraries, loaded when the first media file is opened.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include <cstddef>
#include <string>

namespace vfw {

/// The most the libraries may allocate at once, set when they are loaded: a real file's largest block (an
/// hour-long stream's index, an 8K picture) needs a fraction of it, while a file whose tables claim millions
/// of samples in a few bytes would have the demuxer build an index of gigabytes. Past it the allocation fails
/// and the demuxer stops, well within the process's budget of 512 MiB.
constexpr std::size_t kMaxLibAvAllocation = std::size_t(128) << 20;

/// The functions of libavutil, libavcodec and libavformat this library calls, resolved at run time: linking
/// them would load some 130 shared libraries at every start of every program, whether it opens a media
/// file or not.
struct LibAv {
    decltype(&av_log_set_level) logSetLevel;
    decltype(&av_log_set_callback) logSetCallback;
    decltype(&av_log_format_line2) logFormatLine;
    decltype(&av_strerror) errorText;
    decltype(&av_malloc) malloc;
    decltype(&av_free) free;
    decltype(&av_dict_get) dictGet;
    decltype(&av_dict_set) dictSet;
    decltype(&av_dict_free) dictFree;
    decltype(&av_max_alloc) maxAlloc;

    decltype(&av_packet_alloc) packetAlloc;
    decltype(&av_packet_free) packetFree;
    decltype(&av_packet_unref) packetUnref;
    decltype(&av_get_audio_frame_duration2) audioFrameSamples;

    decltype(&av_demuxer_iterate) demuxerIterate;
    decltype(&av_probe_input_buffer2) probeInputBuffer;
    decltype(&avformat_alloc_context) allocContext;
    decltype(&avformat_free_context) freeContext;
    decltype(&avformat_open_input) openInput;
    decltype(&avformat_find_stream_info) findStreamInfo;
    decltype(&avformat_close_input) closeInput;
    decltype(&av_read_frame) readFrame;
    decltype(&avformat_index_get_entries_count) indexEntryCount;
    decltype(&avformat_index_get_entry) indexEntry;
    decltype(&avio_alloc_context) ioAllocContext;
    decltype(&avio_context_free) ioContextFree;
};

/// The libraries' functions, loaded on the first call from any thread; null, with `*error` saying what is
/// missing and which Debian packages hold it, when they cannot be loaded (then and on every later call).
/// Loading also quietens their log (see lastLibAvMessage()) and bounds their allocations by
/// kMaxLibAvAllocation.
const LibAv* loadLibAv(std::string* error);

/// The last error line the libraries logged on this thread, for a failure's detail; empty when none.
std::string lastLibAvMessage();
/// Forgets the last logged line, before a new file is opened.
void clearLibAvMessage();

}  // namespace vfw
