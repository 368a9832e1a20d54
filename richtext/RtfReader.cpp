#include "RtfReader.h"

#include "LongRunBreaker.h"
#include "RegularFile.h"
#include "RtfCodePage.h"
#include "RtfDocumentBuilder.h"

#include <QFile>
#include <QSizeF>
#include <QStringDecoder>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrameFormat>

#include <stdexcept>

namespace {

// The code page of the program's Russian users, for plain text that is not UTF-8.
constexpr int plainTextCodePage = 1251;

QString plainText(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? RtfCodePage::decode(bytes, plainTextCodePage) : text;
}

bool isRtf(QByteArrayView bytes) {
    return bytes.trimmed().startsWith("{\\rtf");
}

} // namespace

void RtfReader::read(const QByteArray& rtf, QTextDocument* document) {
    document->clear();
    // Loading is no edit the user could undo.
    const bool undoEnabled = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    // A document without a page size is not laid out: a box showing it would otherwise lay out the
    // whole text at once as one change. Given its size back, it is laid out from the top as far as the
    // box shows, and the rest in the background.
    const QSizeF pageSize = document->pageSize();
    document->setPageSize(QSizeF(0, 0));

    // The cursors of a box showing the document would ride along with the text inserted at them to its
    // end, and a box that draws its cursor there lays the whole text out first. An empty frame holds them
    // at the start while the text goes in after it, then is removed: the box's caret stays at the start.
    QTextCursor holder(document);
    holder.insertFrame(QTextFrameFormat());
    QTextCursor text(document);
    text.movePosition(QTextCursor::End);
    const int textStart = text.position();
    if (isRtf(rtf))
        RtfDocumentBuilder(text).build(rtf);
    else
        text.insertText(LongRunBreaker().broken(plainText(rtf)));
    holder.setPosition(0);
    holder.setPosition(textStart, QTextCursor::KeepAnchor);
    holder.removeSelectedText();

    document->setPageSize(pageSize);
    document->setUndoRedoEnabled(undoEnabled);
}

void RtfReader::readFile(const QString& path, QTextDocument* document) {
    QFile file(path);
    if (QString reason; !RegularFile::open(file, &reason))
        throw std::runtime_error(QStringLiteral("Не удалось открыть файл %1: %2").arg(path, reason).toStdString());
    const QByteArray rtf = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error(
            QStringLiteral("Не удалось прочитать файл %1: %2").arg(path, file.errorString()).toStdString());
    // Text holds no NUL bytes. A picture or a database shown as text would only be noise, laid out as
    // one endless paragraph that holds the window for seconds a megabyte.
    if (!isRtf(rtf) && rtf.contains('\0'))
        throw std::runtime_error(
            QStringLiteral("Не удалось открыть файл %1: это не документ RTF и не текст").arg(path).toStdString());
    read(rtf, document);
}
