// The handlers the library chooses from.
#pragma once

#include "Handler.h"

#include <memory>
#include <string_view>

namespace vfw {

/// Adds a handler that is consulted before every other: the newest registered first, the built-in ones
/// (AVI, AVS) last.
void registerHandler(std::shared_ptr<Handler> handler);
void unregisterHandler(const Handler* handler);

/// The handler for a file with these first bytes and this name: the first that recognises the content,
/// else the first that takes the name's extension, else the media handler, which reads what libavformat
/// recognises and refuses the rest.
std::shared_ptr<Handler> chooseHandler(std::string_view head, std::string_view path);

/// The extension of the last component of `path`, lower case with its dot (".avi"), or empty.
std::string extensionOf(std::string_view path);

}  // namespace vfw
