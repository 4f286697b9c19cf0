// The open dialog component: asks the user for the name of a file to open.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace shell {

/// A non-visual component owned by a form, with the properties of the platform's open dialog. Execute runs
/// a file dialog; what the user chose is then in FileName.
class OpenDialog : public QObject {
    Q_OBJECT

public:
    explicit OpenDialog(QObject* owner = nullptr);

    /// The file types on offer, in the platform's form: display name and pattern, alternating, separated
    /// by '|' ("AVS Files|*.avs|AVI Files|*.avi"); several patterns for one type are separated by ';'.
    QString Filter;
    /// The dialog's caption.
    QString Title;
    /// The name the user chose, as a full path; left as it was when the dialog is cancelled.
    QString FileName;

    /// Shows the dialog modally. Returns true when the user confirmed a name, which is then in FileName;
    /// false when the dialog was cancelled. A name typed by hand is taken whether or not the file exists.
    bool Execute();

    /// The object name of the file dialog while Execute runs.
    static constexpr const char* kDialogObjectName = "OpenDialogWindow";
};

/// Converts a filter in the platform's form to Qt name filters ("AVS Files (*.avs)"). A display name left
/// without its pattern is dropped; a type with no display name is shown by its pattern.
QStringList toNameFilters(const QString& filter);

}  // namespace shell
