/*
 * Changes one style hint, the password mask character, for a single line edit and leaves other
 * hints to the proxy style.
 */
#include "AsteriskEchoStyle.h"

#include <QLineEdit>

void AsteriskEchoStyle::apply(QLineEdit* box) {
    auto* style = new AsteriskEchoStyle;
    // QWidget::setStyle() takes no ownership, so the box becomes the parent that deletes the
    // style.
    style->setParent(box);
    box->setStyle(style);
    box->setEchoMode(QLineEdit::Password);
}

int AsteriskEchoStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                 QStyleHintReturn* returnData) const {
    if (hint == SH_LineEdit_PasswordCharacter)
        return u'*';
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
