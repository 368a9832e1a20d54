#include "QtDialogs.h"

#include "DefaultLocaleFileModel.h"
#include "InputRefusal.h"
#include "LongRead.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScreen>
#include <QSpacerItem>
#include <QTreeView>

namespace {

// Ends a local event loop once the watched window is hidden (closed) or destroyed.
class HideWatcher : public QObject {
public:
    HideWatcher(QWidget* window, QEventLoop* loop) : m_window(window), m_loop(loop) {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A minimised window gets a Hide event too but stays visible.
        if (watched == m_window && event->type() == QEvent::Hide && !m_window->isVisible())
            m_loop->quit();
        return false;
    }

private:
    QWidget* m_window;
    QEventLoop* m_loop;
};

// An override cursor put up once asked for, and taken away at the end of the scope.
class ScopedOverrideCursor {
public:
    ScopedOverrideCursor() = default;
    ~ScopedOverrideCursor() {
        if (m_shown)
            QApplication::restoreOverrideCursor();
    }
    ScopedOverrideCursor(const ScopedOverrideCursor&) = delete;
    ScopedOverrideCursor& operator=(const ScopedOverrideCursor&) = delete;

    void show(Qt::CursorShape shape) {
        if (!m_shown)
            QApplication::setOverrideCursor(shape);
        m_shown = true;
    }

private:
    bool m_shown = false;
};

QString rowsReadText(int rows) {
    return QStringLiteral("Прочитано записей: %1").arg(QLocale().toString(rows));
}

// The title as the window system shows it: Qt's platform windows append the application's display
// name to a title that does not end with it.
QString shownTitle(const QString& title) {
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name))
        return title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

// A QMessageBox sizes itself to its text and buttons, so a short text gets a box whose title the
// window manager cuts off. A spacer across the box's grid makes it as wide as the title in the
// title-bar font, bold as most window managers draw it, with room for the title bar's buttons and
// the frame; never wider than the screen.
void widenToTitle(QMessageBox& box) {
    QFont titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    titleFont.setBold(true);
    const QFontMetrics metrics(titleFont);
    constexpr int titleBarLines = 8; // three buttons and the frame, in lines of the title font
    int width = metrics.horizontalAdvance(shownTitle(box.windowTitle())) + titleBarLines * metrics.height();
    if (const QScreen* screen = box.screen())
        width = std::min(width, screen->availableGeometry().width());
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// Qt's file dialog keeps the columns of its detail view at fixed widths, which cut a Russian type or
// date short, in a dialog too small for them beside a file's name. Each column gets the width of its
// contents, the name the rest, and the dialog room for all of them; never more than the screen.
void giveRoomToTheDetails(QFileDialog& dialog) {
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        details->header()->setStretchLastSection(false);
        details->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        details->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    const int line = dialog.fontMetrics().height();
    QSize size = dialog.sizeHint().expandedTo(QSize(64 * line, 30 * line));
    if (const QScreen* screen = dialog.screen())
        size = size.boundedTo(screen->availableGeometry().size());
    dialog.resize(size);
}

} // namespace

void QtDialogs::message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    widenToTitle(box);
    box.exec();
}

bool QtDialogs::confirm(const QString& text) {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Информация"), text, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    widenToTitle(box);
    return box.exec() == QMessageBox::Yes;
}

void QtDialogs::error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    widenToTitle(box);
    box.exec();
}

std::optional<QString> QtDialogs::openFile(const QString& filter, const QString& startFolder) {
    QFileDialog dialog(QApplication::activeWindow());
    // A desktop's own dialog would speak the desktop's language; Qt's speaks the program's.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new DefaultLocaleFileModel(&dialog));
    giveRoomToTheDetails(dialog);
    if (!startFolder.isEmpty())
        dialog.setDirectory(startFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a file that does not exist is accepted; loading it reports the failure.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFileFilter(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(const QString& filter, const QString& suggestedName) {
    QFileDialog dialog(QApplication::activeWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setProxyModel(new DefaultLocaleFileModel(&dialog));
    giveRoomToTheDetails(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(qtFileFilter(filter));
    dialog.selectFile(suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

void QtDialogs::printPreview(QPrinter& printer, const std::function<void(QPrinter& printer)>& paint) {
    QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр: %1").arg(printer.docName()));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&paint](QPrinter* target) { paint(*target); });
    dialog.exec();
}

std::optional<Connection::LoginAnswer> QtDialogs::login(const QString&, const QString&, PasswordMemory) {
    return std::nullopt;
}

void QtDialogs::showModal(QWidget* window) {
    if (auto* dialog = qobject_cast<QDialog*>(window)) {
        dialog->exec();
        return;
    }
    QPointer<QWidget> guard(window);
    const Qt::WindowModality modality = window->windowModality();
    window->hide(); // modality takes effect only when the window is shown anew
    window->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    HideWatcher watcher(window, &loop);
    window->show();
    loop.exec();
    if (guard)
        guard->setWindowModality(modality);
}

bool QtDialogs::longRead(LongRead& read) {
    QElapsedTimer elapsed;
    elapsed.start();
    // A read that ends within its first slice needs no turn of the event loop.
    if (!read.readSlice(firstSlice))
        return true;

    InputRefusal refusal;
    QProgressDialog progress(QApplication::activeWindow());
    progress.setWindowModality(Qt::WindowModal);
    progress.setWindowTitle(QApplication::applicationDisplayName());
    progress.setRange(0, 0);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    // Wide enough for the window's title beside its buttons and for a count of a billion rows, so
    // that the dialog keeps its size while the count grows.
    progress.setMinimumWidth(progress.fontMetrics().horizontalAdvance(rowsReadText(999'999'999)) * 3 / 2);
    refusal.allow(&progress);
    ScopedOverrideCursor busyCursor;
    std::chrono::milliseconds slice = firstSlice;
    do {
        progress.setLabelText(rowsReadText(read.rowsRead()));
        QElapsedTimer turn;
        turn.start();
        if (!progress.isVisible() && elapsed.elapsed() >= progressDelay.count())
            progress.show();
        // A signal that asks the program to end comes in here too, and cancels the read.
        QCoreApplication::processEvents();
        slice = std::clamp(std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::nanoseconds(turn.nsecsElapsed()) * sliceToTurn),
                           firstSlice, longestSlice);
        // Once the dialog is up it takes a click on its cancel button, and the pointer says so.
        if (progress.isVisible())
            busyCursor.show(Qt::BusyCursor);
        if (progress.wasCanceled())
            return false;
    } while (read.readSlice(slice));
    return true;
}

QString QtDialogs::qtFileFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts).join(QLatin1Char(' '));
        entries << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    return entries.join(QStringLiteral(";;"));
}
