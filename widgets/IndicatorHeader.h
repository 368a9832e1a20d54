#pragma once

#include <QHeaderView>

// A grid's indicator column, which marks the current row: of fixed width and fixed row heights.
class IndicatorHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit IndicatorHeader(QWidget* parent = nullptr);

    // The fixed width and a row's height. Qt's own measures the first and last hundred rows after
    // every change of the rows or of the mark, though the grid lays the column out at its fixed width.
    QSize sizeHint() const override;
};
