#include "FirebirdStatus.h"

#include "TextCodec.h"

DatabaseError FirebirdStatus::toError(Firebird::IMaster* master, Firebird::IStatus* status, const TextCodec* codec) {
    char buffer[2048];
    const unsigned length = master->getUtilInterface()->formatStatus(buffer, sizeof buffer, status);
    const QString text = codec ? codec->decode(buffer, length) : QString::fromLocal8Bit(buffer, length);
    return DatabaseError(text.trimmed());
}
