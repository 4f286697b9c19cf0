#include "EventBinding.h"

#include "Application.h"

#include <QAbstractButton>

namespace shell {

void runHandler(const std::function<void()>& handler) noexcept {
    try {
        if (handler)
            handler();
    } catch (...) {
        Application::handleException(std::current_exception());
    }
}

void bindClick(QAbstractButton* button, std::function<void()> handler) {
    QObject::connect(button, &QAbstractButton::clicked, button,
                     [handler = std::move(handler)] { runHandler(handler); });
}

}  // namespace shell
