#include "OpenDialog.h"

#include <QFileDialog>
#include <QWidget>

namespace shell {

OpenDialog::OpenDialog(QObject* owner) : QObject(owner) {}

QStringList toNameFilters(const QString& filter) {
    QStringList nameFilters;
    const QStringList fields = filter.split(u'|');
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        QStringList patterns = fields[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& pattern : patterns)
            pattern = pattern.trimmed();
        patterns.removeAll(QString());
        if (patterns.isEmpty())
            continue;
        const QString joined = patterns.join(u' ');
        const QString name = fields[i].trimmed();
        nameFilters.append(name.isEmpty() ? joined : name + QStringLiteral(" (") + joined + u')');
    }
    return nameFilters;
}

bool OpenDialog::Execute() {
    QWidget* ownerWindow = nullptr;
    if (auto* ownerWidget = qobject_cast<QWidget*>(parent()))
        ownerWindow = ownerWidget->window();

    QFileDialog dialog(ownerWindow, Title);
    dialog.setObjectName(QString::fromLatin1(kDialogObjectName));
    // Qt's own dialog everywhere: a native one may refuse a name that does not exist yet.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setSizeGripEnabled(true);
    const QStringList nameFilters = toNameFilters(Filter);
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        dialog.selectNameFilter(nameFilters.first());
    }

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    FileName = chosen.first();
    return true;
}

}  // namespace shell
