// Binding event handlers so that an exception ends the handler, not the program.
#pragma once

#include <functional>

class QAbstractButton;

namespace shell {

/// Runs `handler`; an exception it throws is caught here and shown by Application::handleException.
void runHandler(const std::function<void()>& handler) noexcept;

/// Calls `handler` whenever `button` is clicked, through runHandler, so no exception reaches Qt's frames.
/// The connection ends with the button.
void bindClick(QAbstractButton* button, std::function<void()> handler);

}  // namespace shell
