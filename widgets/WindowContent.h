#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <QSize>

class QScrollArea;
class QWidget;

// A window's controls on a page of their laid-out size. Where the window is smaller than the page,
// the page scrolls; where it is larger, the anchored controls take the extra room: each anchor
// gives the shares of the extra width and height by which its control moves and grows. At the
// laid-out size every control stands where the form puts it.
//
//     WindowContent::install(this, {{ui.DBGrid1, 0, 0, 1, 1}, {ui.Button1, 0, 1, 0, 0}});
class WindowContent : public QObject {
    Q_OBJECT
public:
    struct Anchor {
        QWidget* control;
        double left;   // share of the extra width added to the left edge
        double top;    // share of the extra height added to the top edge
        double width;  // share of the extra width added to the width
        double height; // share of the extra height added to the height
    };

    // Moves the window's controls onto the page, which fills the window above `footer` (a control
    // of the window that stays at its bottom, or none). The page's size is the window's present size
    // less the footer's height.
    static QWidget* install(QWidget* window, const QList<Anchor>& anchors, QWidget* footer = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Placed {
        Anchor anchor;
        QRect laidOut;
    };

    WindowContent(QWidget* page, const QList<Anchor>& anchors);
    void placeControls(const QSize& pageSize);

    QSize m_laidOutSize;
    QList<Placed> m_placed;
};
