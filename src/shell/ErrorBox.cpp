#include "ErrorBox.h"

#include "Application.h"

#include <QMessageBox>

#include <utility>

namespace shell {
namespace {

ErrorBoxHandler& currentHandler() {
    static ErrorBoxHandler handler;
    return handler;
}

void showStopBox(const std::string& text) {
    QMessageBox box;
    box.setWindowTitle(Application::title());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text));
    box.setIcon(QMessageBox::Critical);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void showErrorBox(const std::string& text) {
    if (const ErrorBoxHandler handler = currentHandler())
        handler(text);
    else
        showStopBox(text);
}

ErrorBoxHandler setErrorBoxHandler(ErrorBoxHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

}  // namespace shell
