// The plain message dialog: a text and an OK button.
#pragma once

#include <functional>
#include <string>

namespace shell {

/// Shows `text` (UTF-8) unchanged in a modal dialog captioned with the application title: no icon, a single
/// OK button, centred on the screen. An empty text gives an empty dialog. Returns when the user closes it.
void showMessage(const std::string& text);

/// What showMessage does with its text.
using MessageDialogHandler = std::function<void(const std::string& text)>;

/// Replaces what showMessage does, for callers that must not block on a dialog; returns the handler in
/// place before. An empty handler restores the dialog.
MessageDialogHandler setMessageDialogHandler(MessageDialogHandler handler);

}  // namespace shell
