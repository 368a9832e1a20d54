#include "WindowContent.h"

#include <QEvent>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cmath>

QWidget* WindowContent::install(QWidget* window, const QList<Anchor>& anchors, QWidget* footer) {
    // The footer keeps the height it is laid out with, so that the page keeps its own.
    if (footer)
        footer->setFixedHeight(footer->height());
    const QSize pageSize(window->width(), window->height() - (footer ? footer->height() : 0));
    auto* page = new QWidget;
    page->setObjectName(window->objectName() + QStringLiteral("Page"));
    // In creation order, which keeps the stacking: a control created later lies on top.
    const QList<QWidget*> controls = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* control : controls) {
        if (control == footer || control->isWindow())
            continue;
        const bool hidden = control->isHidden();
        control->setParent(page);
        control->setHidden(hidden);
    }
    page->setMinimumSize(pageSize);
    page->resize(pageSize);

    auto* scroll = new QScrollArea(window);
    scroll->setObjectName(window->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The page scrolls to the control that takes the focus; the area itself takes none.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    // The page shows the window's own background, as the controls did before.
    scroll->viewport()->setBackgroundRole(QPalette::Window);
    page->setBackgroundRole(QPalette::Window);

    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(scroll, 1);
    if (footer)
        layout->addWidget(footer);
    page->installEventFilter(new WindowContent(page, anchors));
    return page;
}

WindowContent::WindowContent(QWidget* page, const QList<Anchor>& anchors)
    : QObject(page), m_laidOutSize(page->minimumSize()) {
    for (const Anchor& anchor : anchors)
        m_placed.append({anchor, anchor.control->geometry()});
}

bool WindowContent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize)
        placeControls(static_cast<QWidget*>(watched)->size());
    return QObject::eventFilter(watched, event);
}

void WindowContent::placeControls(const QSize& pageSize) {
    const int extraWidth = std::max(0, pageSize.width() - m_laidOutSize.width());
    const int extraHeight = std::max(0, pageSize.height() - m_laidOutSize.height());
    const auto share = [](double part, int extra) { return static_cast<int>(std::lround(part * extra)); };
    for (const Placed& placed : std::as_const(m_placed)) {
        const Anchor& anchor = placed.anchor;
        anchor.control->setGeometry(placed.laidOut.x() + share(anchor.left, extraWidth),
                                    placed.laidOut.y() + share(anchor.top, extraHeight),
                                    placed.laidOut.width() + share(anchor.width, extraWidth),
                                    placed.laidOut.height() + share(anchor.height, extraHeight));
    }
}
