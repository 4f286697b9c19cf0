// The application object: its title, and what happens to an exception that an event handler lets escape.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>

namespace shell {

class Application : public QApplication {
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    /// The application title: the task-bar text and the caption of the message dialog and the error box.
    /// Kept as the application's display name, so it is there for any QApplication.
    static void setTitle(const QString& title);
    static QString title();

    /// Shows the error box for an exception that ended an event handler; the program then goes on with its
    /// next event. A standard exception shows its text with the full stop rule applied, anything else a
    /// generic text. Never throws.
    static void handleException(std::exception_ptr exception) noexcept;

    /// The text shown for an exception that is not a standard one.
    static const char* const kUnknownExceptionText;

    /// Delivers an event; an exception escaping its handler goes to handleException instead of ending the
    /// program. Handlers bound with bindClick catch their own exceptions, so this is only a backstop.
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace shell
