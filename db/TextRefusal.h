#pragma once

#include <QString>
#include <QStringView>
#include <optional>

class TextCodec;

// Says why a text cannot go to the database as it stands, naming the first character at fault and
// where it is: a character that the connection's character set cannot hold would be stored as
// another one (or lost), and a control character (NUL among them) belongs in no name or path.
class TextRefusal {
public:
    // For text the user typed into a field: control characters and characters the connection
    // cannot hold, whichever comes first. `where` says where the text is ("в поле «Альянс»").
    static std::optional<QString> forStoring(QStringView text, const TextCodec& codec, const QString& where);
    // For any text sent over the connection: characters it cannot hold.
    static std::optional<QString> forSending(QStringView text, const TextCodec& codec, const QString& where);

private:
    static QString unencodable(QStringView text, qsizetype at, const TextCodec& codec, const QString& where);
    static QString control(QStringView text, qsizetype at, const QString& where);
};
