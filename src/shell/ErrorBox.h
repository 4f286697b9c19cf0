// The error box: how the program tells the user that a handler failed.
#pragma once

#include <functional>
#include <string>

namespace shell {

/// Shows `text` (UTF-8) in a modal box with the stop icon and an OK button, captioned with the application
/// title. Returns when the user closes it.
void showErrorBox(const std::string& text);

/// What showErrorBox does with its text.
using ErrorBoxHandler = std::function<void(const std::string& text)>;

/// Replaces what showErrorBox does, for callers that must not block on a dialog; returns the handler in
/// place before. An empty handler restores the box.
ErrorBoxHandler setErrorBoxHandler(ErrorBoxHandler handler);

}  // namespace shell
