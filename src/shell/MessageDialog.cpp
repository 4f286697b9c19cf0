#include "MessageDialog.h"

#include "Application.h"
#include "ScreenPlacement.h"

#include <QMessageBox>

#include <utility>

namespace shell {
namespace {

MessageDialogHandler& currentHandler() {
    static MessageDialogHandler handler;
    return handler;
}

/// A message box that opens centred on the screen rather than over the active window. It takes its final
/// size only as it is shown, so it is placed then.
class ScreenCentredMessageBox : public QMessageBox {
protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);
        centreOnScreen(this);
    }
};

void showMessageBox(const std::string& text) {
    ScreenCentredMessageBox box;
    box.setWindowTitle(Application::title());
    box.setTextFormat(Qt::PlainText);
    box.setText(QString::fromUtf8(text));
    box.setIcon(QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

}  // namespace

void showMessage(const std::string& text) {
    if (const MessageDialogHandler handler = currentHandler())
        handler(text);
    else
        showMessageBox(text);
}

MessageDialogHandler setMessageDialogHandler(MessageDialogHandler handler) {
    return std::exchange(currentHandler(), std::move(handler));
}

}  // namespace shell
