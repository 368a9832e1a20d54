#include "IndicatorHeader.h"

IndicatorHeader::IndicatorHeader(QWidget* parent) : QHeaderView(Qt::Vertical, parent) {
    // As a table view's own row header: a click on it selects the row, and a selected row shows in it.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QSize IndicatorHeader::sizeHint() const {
    if (minimumWidth() != maximumWidth())
        return QHeaderView::sizeHint();
    return {minimumWidth(), defaultSectionSize()};
}
