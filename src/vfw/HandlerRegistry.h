// The handlers the library chooses from.
#pragma once

#include "Handler.h"

#include <memory>
#include <string_view>
#include <vector>

namespace vfw {

/// Adds a handler that is consulted before every other: the newest registered first, the built-in ones
/// (AVI, AVS) last.
void registerHandler(std::shared_ptr<Handler> handler);
void unregisterHandler(const Handler* handler);

/// The handlers to try, in order, on a file with these first bytes and this name: the first that
/// recognises the content, alone; else the first that takes the name's extension, followed by the media
/// handler unless the first must have the last word (see Handler::yieldsToContent); else the media handler,
/// which reads what libavformat recognises and refuses the rest. Content beats a wrong extension: an MP4
/// named .avi is read, and a broken AVI is still called a broken AVI.
std::vector<std::shared_ptr<Handler>> handlersFor(std::string_view head, std::string_view path);

/// The extension of the last component of `path`, lower case with its dot (".avi"), or empty.
std::string extensionOf(std::string_view path);

}  // namespace vfw
