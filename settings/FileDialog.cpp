/*
 * Shows a modal file-open box set up from a TOpenDialog and writes the outcome back into it. The
 * filter text becomes Qt name filters, and the stored folder and file name preset the box.
 * Cancelling returns before the struct is changed.
 */
#include "FileDialog.h"

#include "Bytes.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

namespace {

// "Video|*.avi;*.mkv|All|*" gives "Video (*.avi *.mkv)" and "All (*)"; a last part without a
// partner is dropped.
QStringList QtFilters(const std::string& filter)
{
    const QStringList parts = QString::fromStdString(filter).split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
        filters << parts[i] + QStringLiteral(" (") + QString(parts[i + 1]).replace(u';', u' ') + u')';
    return filters;
}

} // namespace

QString QtFilter(const std::string& filter)
{
    return QtFilters(filter).join(QStringLiteral(";;"));
}

bool TQtFileDialogs::Execute(TOpenDialog& dialog, QWidget* parent)
{
    QFileDialog box(parent);
    box.setFileMode(QFileDialog::AnyFile);
    box.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = QtFilters(dialog.Filter);
    box.setNameFilters(filters);
    if (dialog.FilterIndex >= 1 && dialog.FilterIndex <= filters.size())
        box.selectNameFilter(filters[dialog.FilterIndex - 1]);

    const QFileInfo start(FromBytes(dialog.InitialDir));
    if (start.isFile())
        box.setDirectory(start.absolutePath());
    else if (!dialog.InitialDir.empty())
        box.setDirectory(start.absoluteFilePath());
    // A file named by InitialDir wins over the remembered FileName, which gives only its last
    // component, so the folder set above stands.
    if (start.isFile())
        box.selectFile(start.fileName());
    else if (!dialog.FileName.empty())
        box.selectFile(QFileInfo(FromBytes(dialog.FileName)).fileName());

    if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
        return false;
    const QString chosen = QFileInfo(box.selectedFiles().constFirst()).absoluteFilePath();
    dialog.FileName = QFile::encodeName(chosen).toStdString();
    // A filter not in the list gives -1 + 1 = 0, which the range check above skips next time.
    dialog.FilterIndex = static_cast<int>(filters.indexOf(box.selectedNameFilter())) + 1;
    // A player started later runs in the folder the user browsed to, as it does on Windows.
    QDir::setCurrent(QFileInfo(chosen).absolutePath());
    return true;
}
