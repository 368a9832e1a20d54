#pragma once

#include <QObject>

class QWidget;

// A control that lies under another takes no focus while the one on top is shown, so that typing
// never goes into a control that nobody can see.
//
//     CoveredFocus::install(ui.MaskEdit1, ui.Edit5);
class CoveredFocus : public QObject {
    Q_OBJECT
public:
    // Both stay owned by their forms; the watch belongs to `top`.
    static void install(QWidget* top, QWidget* beneath);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CoveredFocus(QWidget* top, QWidget* beneath);
    void follow();

    QWidget* m_top;
    QWidget* m_beneath;
    Qt::FocusPolicy m_ownPolicy;
};
