#include "GridActions.h"

#include "DataGrid.h"
#include "Dialogs.h"
#include "HandlerGuard.h"
#include "Query.h"
#include "TablePrinter.h"
#include "TableWriter.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPrinter>

#include <algorithm>
#include <set>

namespace {

// A cell as spreadsheets read tab-separated text: quoted where it holds a tab, a line break or a quote.
QString tsvField(const QString& text) {
    if (!text.contains(u'\t') && !text.contains(u'\n') && !text.contains(u'\r') && !text.contains(u'"'))
        return text;
    return u'"' + QString(text).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

QAction* addAction(DataGrid* grid, const char* name, const QString& text, const QKeySequence& shortcut = {}) {
    auto* action = new QAction(text, grid);
    action->setObjectName(QString::fromLatin1(name));
    // Shown in the menu; the grid takes the key itself (see eventFilter), before any window shortcut.
    action->setShortcut(shortcut);
    action->setShortcutContext(Qt::WidgetShortcut);
    grid->addAction(action);
    return action;
}

} // namespace

GridActions::GridActions(DataGrid* grid) : QObject(grid), m_grid(grid) {
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(addAction(grid, "copyAction", QStringLiteral("Копировать"), QKeySequence::Copy), &QAction::triggered, this,
            guarded([this] { copy(false); }));
    connect(addAction(grid, "copyWithNamesAction", QStringLiteral("Копировать с заголовками")), &QAction::triggered,
            this, guarded([this] { copy(true); }));
    connect(addAction(grid, "exportAction", QStringLiteral("Экспорт…")), &QAction::triggered, this,
            guarded([this] { exportTable(); }));
    connect(addAction(grid, "printAction", QStringLiteral("Печать…")), &QAction::triggered, this,
            guarded([this] { print(); }));
    grid->installEventFilter(this);
}

bool GridActions::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        event->accept();
        if (event->type() == QEvent::KeyPress)
            guarded([this] { copy(false); })();
        return true;
    }
    return false;
}

QMimeData* GridActions::selectedCells(const QTableView& view, bool withFieldNames) {
    const QAbstractItemModel* model = view.model();
    const QItemSelectionModel* selection = view.selectionModel();
    std::set<int> rows;
    std::set<int> columns; // by their place on screen
    const QItemSelection ranges = selection->selection();
    for (const QItemSelectionRange& range : ranges) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.insert(row);
        for (int column = range.left(); column <= range.right(); ++column)
            columns.insert(view.horizontalHeader()->visualIndex(column));
    }
    if (rows.empty() && view.currentIndex().isValid()) {
        rows.insert(view.currentIndex().row());
        columns.insert(view.horizontalHeader()->visualIndex(view.currentIndex().column()));
    }

    QString text;
    QString html = QStringLiteral("<table>");
    const auto addLine = [&](const QStringList& cells, bool names) {
        QStringList fields;
        for (const QString& cell : cells)
            fields << tsvField(cell);
        text += fields.join(u'\t') + u'\n';
        const QString tag = names ? QStringLiteral("th") : QStringLiteral("td");
        html += QStringLiteral("<tr>");
        for (const QString& cell : cells)
            html += QStringLiteral("<%1>%2</%1>").arg(tag, cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    };
    if (withFieldNames) {
        QStringList names;
        for (int visual : columns)
            names << model->headerData(view.horizontalHeader()->logicalIndex(visual), Qt::Horizontal).toString();
        addLine(names, true);
    }
    for (int row : rows) {
        QStringList cells;
        for (int visual : columns) {
            const QModelIndex index = model->index(row, view.horizontalHeader()->logicalIndex(visual));
            cells << (selection->isSelected(index) || ranges.isEmpty() ? index.data().toString() : QString());
        }
        addLine(cells, false);
    }
    html += QStringLiteral("</table>");

    auto* data = new QMimeData;
    data->setText(text);
    data->setHtml(html);
    return data;
}

void GridActions::copy(bool withFieldNames) const {
    if (!m_grid->model() || m_grid->model()->columnCount() == 0)
        return;
    QGuiApplication::clipboard()->setMimeData(selectedCells(*m_grid, withFieldNames));
}

bool GridActions::readAllRows(const QString& cancelledText) const {
    if (m_grid->dataSet()->fetchAll())
        return true;
    Dialogs::instance().message(cancelledText);
    return false;
}

void GridActions::exportTable() const {
    Query* query = m_grid->dataSet();
    if (!query || !query->isOpen())
        return;
    const std::optional<QString> path =
        Dialogs::instance().saveFile(QStringLiteral("Текст CSV (*.csv)|*.csv|Книга Excel (*.xlsx)|*.xlsx"),
                                     m_grid->tableName() + QStringLiteral(".csv"));
    if (!path)
        return;
    const std::optional<TableWriter::Format> format = TableWriter::formatOf(*path);
    if (!format) {
        Dialogs::instance().message(
            QStringLiteral("Файл не записан: имя файла должно оканчиваться на .csv или .xlsx."));
        return;
    }
    if (!readAllRows(QStringLiteral("Экспорт отменён: файл не записан.")))
        return;
    const std::unique_ptr<TableWriter> writer = TableWriter::create(*format, *path, m_grid->tableName());
    writer->writeHeader(query->rows().fields());
    writer->writeRows(query->rows(), 0, query->rowCount(), query->codec());
    writer->commit();
}

void GridActions::print() const {
    Query* query = m_grid->dataSet();
    if (!query || !query->isOpen())
        return;
    if (!readAllRows(QStringLiteral("Печать отменена.")))
        return;
    QList<int> columns;
    const QHeaderView* header = m_grid->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            columns << header->logicalIndex(visual);
    }
    TablePrinter table(*query, m_grid->tableCaption(), columns);
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_grid->tableCaption());
    const int pages = table.layOut(printer);
    if (pages > pagesWithoutAsking &&
        !Dialogs::instance().confirm(QStringLiteral("Таблица займёт %1 стр. Печатать её?").arg(pages)))
        return;
    Dialogs::instance().printPreview(printer, [&table](QPrinter& target) { table.paint(target); });
}
