// What the library asks of a file handler.
#pragma once

#include "ByteSource.h"
#include "vfw.h"

#include <memory>
#include <string>
#include <string_view>

namespace vfw {

/// A file that a handler has opened: what an AVIFILE handle stands for.
class OpenFile {
public:
    virtual ~OpenFile() = default;
    /// Fills the whole information record, or returns a failure code.
    virtual HRESULT info(AVIFILEINFOW* record) = 0;
};

/// An open file whose record was read in full when it was opened.
class RecordFile : public OpenFile {
public:
    explicit RecordFile(const AVIFILEINFOW& record) : record_(record) {}
    HRESULT info(AVIFILEINFOW* record) override;

private:
    AVIFILEINFOW record_;
};

/// What a handler's open gives back: an open file, or a failure code with an optional detail text.
struct OpenResult {
    HRESULT code = AVIERR_OK;
    std::string detail;
    std::unique_ptr<OpenFile> file;

    static OpenResult success(std::unique_ptr<OpenFile> file);
    static OpenResult failure(HRESULT code, std::string detail = {});
};

/// Reads one kind of file. The library chooses the handler by the file's first bytes, then by its name.
class Handler {
public:
    virtual ~Handler() = default;

    /// Whether these first bytes of a file (up to kHeadSize of them; fewer for a shorter file) show this
    /// handler's format.
    virtual bool takesContent(std::string_view head) const {
        (void)head;
        return false;
    }
    /// Whether a file with this extension (lower case, with its dot: ".avi") is for this handler when no
    /// handler recognised its content.
    virtual bool takesExtension(std::string_view extension) const {
        (void)extension;
        return false;
    }
    /// Reads the file. `path` is the name it was opened by, for handlers that resolve other files against it.
    virtual OpenResult open(ByteSource& file, const std::string& path) = 0;

    static constexpr std::size_t kHeadSize = 64;
};

/// Fills the record's file-type text from 8-bit ASCII.
void setFileType(AVIFILEINFOW* record, std::string_view type);

}  // namespace vfw
