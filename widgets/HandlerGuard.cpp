/*
 * Turns an exception into the text of the error box.
 */
#include "HandlerGuard.h"

#include "DatabaseError.h"
#include "Dialogs.h"

QString reportErrorText(const QString& text) {
    // "!" and ")" sort before the full stop and stay as they are, while letters, digits and "?"
    // gain one.
    if (!text.isEmpty() && text.back() > QLatin1Char('.'))
        return text + QLatin1Char('.');
    return text;
}

QString errorText(const std::exception& error) {
    if (const auto* databaseError = dynamic_cast<const DatabaseError*>(&error))
        return databaseError->text();
    return QString::fromUtf8(error.what());
}

void showErrorReport(const std::exception& error) {
    Dialogs::instance().error(reportErrorText(errorText(error)));
}
