/*
 * Gathers the PNG files under the :/icons resources, subfolders included, into one multi-size
 * QIcon.
 */
#include "ApplicationIcon.h"

#include <QDirIterator>

QIcon ApplicationIcon::icon() {
    QIcon icon;
    QDirIterator sizes(QStringLiteral(":/icons"), {QStringLiteral("*.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (sizes.hasNext())
        icon.addFile(sizes.next());
    return icon;
}
