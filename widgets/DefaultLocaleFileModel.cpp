/*
 * Sits between a QFileSystemModel and its view and rewrites the display text of sizes, folder
 * types and dates, passing other data through.
 */
#include "DefaultLocaleFileModel.h"

#include <QFileSystemModel>
#include <QLocale>

namespace {

// The columns of QFileSystemModel.
enum Column { Name, Size, Type, DateModified };

} // namespace

QVariant DefaultLocaleFileModel::data(const QModelIndex& index, int role) const {
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // Other roles, and a source that is no QFileSystemModel, go through unchanged.
    if (role != Qt::DisplayRole || !files || !index.isValid())
        return QIdentityProxyModel::data(index, role);
    // The file system model understands only its own indexes, so the proxy's index is mapped
    // first.
    const QModelIndex source = mapToSource(index);
    switch (index.column()) {
    case Size:
        // A folder keeps the source model's own text in this column.
        if (!files->isDir(source))
            return QLocale().formattedDataSize(files->size(source));
        break;
    case Type:
        if (files->isDir(source))
            return QStringLiteral("Папка");
        break;
    case DateModified:
        return QLocale().toString(files->lastModified(source), QLocale::ShortFormat);
    default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
}
