#pragma once

#include <QProxyStyle>

class QLineEdit;

// Password boxes that echo '*' for each typed character, as Windows' login dialogs do, instead of the
// style's own mask character (often a bullet). QLineEdit takes its mask from the style.
class AsteriskEchoStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Gives `box` the password echo with '*'; the style lives as long as the box.
    static void apply(QLineEdit* box);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
