#pragma once

#include <QObject>

class QComboBox;
class QWidget;

// An edit that lies over a combo's text, leaving only its drop-down button in view, opens the
// combo's list with the keys that open a combo's list (Alt+Down, Alt+Up, F4): the combo itself
// takes no focus there.
class ComboListKeys : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* edit, QComboBox* combo);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    ComboListKeys(QWidget* edit, QComboBox* combo);

    QComboBox* m_combo;
};
