#pragma once

#include <QIdentityProxyModel>

// The list of a Qt file dialog in the program's own locale. The dialog's file system model writes sizes
// and dates in the system locale, which follows the environment (LANG), and a folder's type in English,
// which Qt's Russian translation lacks; this proxy writes them in the default QLocale, the one the
// program sets. File types come from the MIME database, which already follows the default QLocale.
class DefaultLocaleFileModel : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
