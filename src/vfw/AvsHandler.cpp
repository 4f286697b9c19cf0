#include "AvsHandler.h"

#include "Engine.h"

#include <filesystem>
#include <limits>

namespace vfw {

namespace {

constexpr std::size_t kMaxScriptBytes = 16u << 20;

// A script may open a script (AviSource("other.avs")) which may open another: a few levels are plenty, and a
// script that opens itself must stop long before the stack does.
constexpr int kMaxScriptNesting = 8;
thread_local int scriptNesting = 0;

/// Counts one script being opened on this thread for as long as it lives.
class ScriptNesting {
public:
    ScriptNesting() { ++scriptNesting; }
    ~ScriptNesting() { --scriptNesting; }
    ScriptNesting(const ScriptNesting&) = delete;
    ScriptNesting& operator=(const ScriptNesting&) = delete;
};

std::string describeCode(HRESULT code) {
    switch (code) {
    case AVIERR_FILEOPEN:
        return "the file cannot be opened";
    case AVIERR_FILEREAD:
        return "the file cannot be read";
    case AVIERR_MEMORY:
        return "out of memory";
    default:
        return "not a video file this program reads";
    }
}

std::uint32_t greatestCommonDivisor(std::uint32_t a, std::uint32_t b) {
    while (b != 0) {
        const std::uint32_t rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The engine's way to the video files a script opens: this library, the same way any caller uses it. The
// record tells size, length and rate but not the pixel format or the audio: the clip is taken to be YV12
// without audio.
std::optional<avs::ClipInfo> openVideoFile(const std::string& path, std::string* error) {
    AVIFileInit();
    PAVIFILE file = nullptr;
    const HRESULT code = AVIFileOpenA(&file, path.c_str(), OF_READ, nullptr);
    if (code != AVIERR_OK) {
        const std::string detail = lastOpenErrorDetail();  // the next open on this thread replaces it
        AVIFileExit();
        *error = detail.empty() ? describeCode(code) : detail;
        return std::nullopt;
    }
    AVIFILEINFOW info{};
    const HRESULT infoCode = AVIFileInfoW(file, &info, sizeof info);
    AVIFileRelease(file);
    AVIFileExit();
    if (infoCode != AVIERR_OK) {
        *error = "its information cannot be read";
        return std::nullopt;
    }
    constexpr auto kMaxInt = static_cast<DWORD>(std::numeric_limits<std::int32_t>::max());
    if (info.dwWidth > kMaxInt || info.dwHeight > kMaxInt || info.dwLength > kMaxInt) {
        *error = "its size or length is out of range";
        return std::nullopt;
    }
    if (info.dwRate == 0 || info.dwScale == 0) {
        *error = "it has no frame rate";
        return std::nullopt;
    }
    avs::ClipInfo clip;  // YV12 unless told otherwise
    clip.width = static_cast<int>(info.dwWidth);
    clip.height = static_cast<int>(info.dwHeight);
    clip.frameCount = static_cast<int>(info.dwLength);
    const std::uint32_t divisor = greatestCommonDivisor(info.dwRate, info.dwScale);
    clip.fpsNumerator = info.dwRate / divisor;
    clip.fpsDenominator = info.dwScale / divisor;
    return clip;
}

bool readAll(ByteSource& file, std::string* text, std::string* error) {
    text->assign(static_cast<std::size_t>(file.size()), '\0');
    std::size_t done = 0;
    while (done < text->size()) {
        std::size_t got = 0;
        if (!file.readAt(done, text->data() + done, text->size() - done, &got, error))
            return false;
        if (got == 0)
            break;  // the file shrank since it was opened
        done += got;
    }
    text->resize(done);
    return true;
}

}  // namespace

OpenResult AvsHandler::open(ByteSource& file, const std::string& path) {
    if (scriptNesting >= kMaxScriptNesting)
        return OpenResult::failure(AVIERR_BADFORMAT, "scripts open each other too deeply (more than " +
                                                         std::to_string(kMaxScriptNesting) + " levels)");
    ScriptNesting nesting;
    if (file.size() > kMaxScriptBytes)
        return OpenResult::failure(AVIERR_BADFORMAT, "script too large (more than " +
                                                         std::to_string(kMaxScriptBytes >> 20) + " MiB)");
    std::string text;
    std::string error;
    if (!readAll(file, &text, &error))
        return OpenResult::failure(AVIERR_FILEREAD, error);

    std::error_code pathError;
    std::filesystem::path absolute = std::filesystem::absolute(path, pathError);
    if (pathError)
        absolute = path;
    avs::DiskScriptFiles files;
    avs::Engine::Options options;
    options.files = &files;
    options.openVideo = openVideoFile;
    avs::Engine engine(std::move(options));
    const avs::ClipEvaluation result = engine.evaluateClip(text, absolute.lexically_normal().string());
    if (!result.ok())
        return OpenResult::failure(result.outOfMemory ? AVIERR_MEMORY : AVIERR_BADFORMAT, result.error.describe());

    const avs::ClipInfo& clip = *result.clip;
    AVIFILEINFOW record{};
    record.dwCaps = AVIFILECAPS_CANREAD;
    record.dwStreams = (clip.hasVideo() ? 1 : 0) + (clip.hasAudio() ? 1 : 0);
    record.dwWidth = static_cast<DWORD>(clip.width);
    record.dwHeight = static_cast<DWORD>(clip.height);
    record.dwLength = static_cast<DWORD>(clip.frameCount);
    record.dwRate = clip.fpsNumerator;
    record.dwScale = clip.fpsDenominator;
    setFileType(&record, "AVS script");
    return OpenResult::success(std::make_unique<RecordFile>(record));
}

}  // namespace vfw
