#include "PickerStartFolder.h"

#include "CatalogueCreator.h"

#include <QFileInfo>

QString PickerStartFolder::forBox(const QString& boxText, const QString& databaseName) {
    // The pickers store full paths; a relative one (or a Windows one) names no folder to trust.
    const QFileInfo named(boxText);
    if (named.isAbsolute() && QFileInfo(named.absolutePath()).isDir())
        return named.absolutePath();
    // A catalogue on a server (host:/path) keeps no files here.
    const QString own = CatalogueCreator::filesFolder(databaseName);
    if (QFileInfo(databaseName).isAbsolute() && QFileInfo(own).isDir())
        return own;
    return {};
}
