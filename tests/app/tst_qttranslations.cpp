/*
 * Compares the program's own texts before and after Qt's Russian translation is installed, and
 * checks that Qt's standard dialogs and menus do change. initTestCase() must collect the texts
 * first, because the translation stays installed for all later tests. Modal dialogs block their
 * caller, so inspectNextDialog() queues a look at the dialog beforehand, and the test then makes
 * the call that opens it. Each of these tests ends by checking a flag that shows the look really
 * took place.
 */
#include "AppFixture.h"
#include "ApplicationDialogs.h"
#include "LoginDialog.h"
#include "QtTranslations.h"
#include "unit1.h"
#include "unit3.h"
#include "unit4.h"
#include "unit5.h"
#include "unit6.h"
#include "unit7.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

// Every text that the windows show of their own: captions, labels, buttons, group titles, list items.
// Standard buttons are left out: they are Qt's, and speak Russian.
QStringList ownTexts(const QList<QWidget*>& windows) {
    // The texts are read by property name through Qt's meta-object system, so no widget class has
    // to be known here. A widget without such a property returns an invalid QVariant and adds
    // nothing.
    static const char* const properties[] = {"windowTitle", "text", "title", "placeholderText", "toolTip"};
    QStringList texts;
    for (QWidget* window : windows) {
        QList<QWidget*> widgets = window->findChildren<QWidget*>();
        // findChildren() goes down through all levels but leaves out the window itself, whose
        // title is wanted too.
        widgets.prepend(window);
        for (QWidget* widget : widgets) {
            if (qobject_cast<QDialogButtonBox*>(widget->parentWidget()))
                continue;
            // The prefix makes entries readable when a comparison fails: the text of Button5 on
            // Form1 is listed under Form1.Button5.text.
            const QString name = window->objectName() + QLatin1Char('.') + widget->objectName();
            for (const char* property : properties) {
                const QVariant value = widget->property(property);
                if (value.isValid())
                    texts << QStringLiteral("%1.%2=%3").arg(name, QLatin1String(property), value.toString());
            }
            // Combo box items live in a model and are not properties of the widget, so they are
            // collected separately, numbered from item0.
            if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                for (int i = 0; i < combo->count(); ++i)
                    texts << QStringLiteral("%1.item%2=%3").arg(name).arg(i).arg(combo->itemText(i));
            }
        }
    }
    return texts;
}

// The texts of the program's windows and its login dialog, built anew.
QStringList programTexts() {
    // The fixture comes first because the Form pointers below refer to windows of the running
    // program. It goes away at the end of the function, so the next call builds the windows again
    // under whatever translation is installed by then.
    AppFixture app;
    LoginDialog login(QStringLiteral("/tmp/SUPERHERO.FDB"), QStringLiteral("sysdba"));
    return ownTexts({Form1, Form3, Form4, Form5, Form6, Form7, &login});
}

QStringList actionTexts(const QMenu& menu) {
    QStringList texts;
    // Separators carry no text and are dropped, which leaves the visible entries in menu order.
    for (const QAction* action : menu.actions()) {
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0); // without the shortcut
    }
    return texts;
}

// Runs `inspect` on the modal dialog that the next call puts up, then presses Escape in it.
template <typename Dialog> void inspectNextDialog(std::function<void(Dialog*)> inspect, bool* shown) {
    // The timer has to be set before the blocking call. The modal dialog runs an event loop of its
    // own, and that loop fires the timer once the dialog is up.
    QTimer::singleShot(0, qApp, [inspect = std::move(inspect), shown] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        // A failing QVERIFY returns from this lambda alone. The flag then stays false, and the
        // test's own check of it fails as well.
        QVERIFY(dialog);
        *shown = true;
        inspect(dialog);
        // A failed comparison inside inspect() returns from inspect() and not from here, so Escape
        // is still pressed and the blocked call can return.
        QTest::keyClick(dialog, Qt::Key_Escape);
    });
}

} // namespace

// With Qt's Russian translation installed, Qt's own standard buttons, file dialog and context menus speak
// Russian, and the program's own texts stay as they are.
class QtTranslationsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void programTextsStayAsTheyAre();
    void loginDialogKeepsItsTextsWithRussianStandardButtons();
    void deleteConfirmationAnswersDaOrNet();
    void fileDialogIsRussian();
    void fileDialogOpensInTheFolderGivenAndListsItInRussian();
    void statementBoxContextMenuIsRussian();

private:
    QStringList m_untranslatedTexts;
};

// Runs once before the other slots. Taking the texts after the installation would compare
// translated texts with themselves, and a change would go unnoticed.
void QtTranslationsTest::initTestCase() {
    m_untranslatedTexts = programTexts();
    // Guards against an empty or partial collection, with which the later comparison would prove
    // nothing.
    QVERIFY(m_untranslatedTexts.contains(QStringLiteral("Form1.Button5.text=Вы&xод")));
    QVERIFY2(QtTranslations::install(), "Qt's Russian translation (Debian package qt6-translations-l10n) is missing");
}

void QtTranslationsTest::programTextsStayAsTheyAre() {
    // The windows are built a second time, now with the translation in place. The lists must match
    // in order as well as in content.
    QCOMPARE(programTexts(), m_untranslatedTexts);
}

void QtTranslationsTest::loginDialogKeepsItsTextsWithRussianStandardButtons() {
    bool shown = false;
    inspectNextDialog<LoginDialog>(
        [](LoginDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Database Login"));
            QCOMPARE(dialog->ui.userLabel->text(), QStringLiteral("&User Name:"));
            QCOMPARE(dialog->ui.passwordLabel->text(), QStringLiteral("&Password:"));
            QCOMPARE(dialog->ui.buttonBox->button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
            QCOMPARE(dialog->ui.buttonBox->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        },
        &shown);
    // Escape rejects the dialog, so the call returns no login. The Cancel button is what shows the
    // translation at work, as OK reads the same in Russian.
    QVERIFY(!ApplicationDialogs().login(QStringLiteral("/tmp/SUPERHERO.FDB"), QStringLiteral("sysdba"),
                                        Dialogs::PasswordMemory::Unavailable));
    QVERIFY(shown);
}

void QtTranslationsTest::deleteConfirmationAnswersDaOrNet() {
    bool shown = false;
    inspectNextDialog<QMessageBox>(
        [](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Информация"));
            QCOMPARE(box->text(), QStringLiteral("Вы действительно хотите удалить запись?"));
            QCOMPARE(box->button(QMessageBox::Yes)->text(), QStringLiteral("&Да"));
            QCOMPARE(box->button(QMessageBox::No)->text(), QStringLiteral("&Нет"));
        },
        &shown);
    // Escape counts as No, so the confirmation must come back false and no record would be
    // deleted.
    QVERIFY(!QtDialogs().confirm(QStringLiteral("Вы действительно хотите удалить запись?")));
    QVERIFY(shown);
}

void QtTranslationsTest::fileDialogIsRussian() {
    bool shown = false;
    inspectNextDialog<QFileDialog>(
        [](QFileDialog* dialog) {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Открыть"));
            // These object names belong to the file dialog that Qt draws itself. A native dialog
            // of the platform would have no such child widgets to find.
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lookInLabel"))->text(), QStringLiteral("Перейти к:"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel"))->text(),
                     QStringLiteral("&Имя файла:"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel"))->text(),
                     QStringLiteral("Типы файлов:"));
            auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
            QCOMPARE(buttons->button(QDialogButtonBox::Open)->text(), QStringLiteral("&Открыть"));
            QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        },
        &shown);
    QVERIFY(!QtDialogs().openFile(QStringLiteral("*.bmp|*.bmp"), QString()));
    QVERIFY(shown);
}

void QtTranslationsTest::fileDialogOpensInTheFolderGivenAndListsItInRussian() {
    // As the program sets it; the system locale stays the environment's.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // A fixed time makes the row of the picture predictable. The time of the subfolder is read
    // back from the file system instead and formatted the way the view should show it.
    const QDateTime modified(QDate(2026, 12, 5), QTime(14, 30));
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("Союзы")));
    // Day, month, year and time as Russian writes them.
    const QString folderModified =
        QFileInfo(folder.filePath(QStringLiteral("Союзы"))).lastModified().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    QFile picture(folder.filePath(QStringLiteral("герой.bmp")));
    // 1536 bytes are 1.5 times 1024, which the view must show as "1,50 KiB", with the Russian
    // decimal comma.
    QVERIFY(picture.open(QIODevice::WriteOnly) && picture.write(QByteArray(1536, 'x')) == 1536);
    picture.close();
    // setFileTime() needs an open file. The picture is closed after writing and opened again for
    // reading, so that no late flush of written data moves the modification time.
    QVERIFY(picture.open(QIODevice::ReadOnly) && picture.setFileTime(modified, QFileDevice::FileModificationTime));
    picture.close();

    bool shown = false;
    // The lambda may capture locals by reference because openFile() blocks until the dialog is
    // closed, while folder and folderModified still exist.
    inspectNextDialog<QFileDialog>(
        [&](QFileDialog* dialog) {
            QCOMPARE(dialog->directory().absolutePath(), folder.path());
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            QVERIFY(view);
            const QAbstractItemModel* model = view->model();
            // The file system model reads the folder in the background.
            QTRY_COMPARE(model->rowCount(view->rootIndex()), 2);
            QStringList rows;
            for (int row = 0; row < 2; ++row) {
                QStringList columns;
                // The four columns are name, size, type and modification time. A folder has no
                // size, so its row has two bars in a row after the name.
                for (int column = 0; column < 4; ++column)
                    columns << model->index(row, column, view->rootIndex()).data().toString();
                rows << columns.join(QLatin1Char('|'));
            }
            // The folder is listed before the file, and both dates use the Russian order: 5
            // December 2026 becomes 05.12.2026.
            QCOMPARE(rows,
                     (QStringList{QStringLiteral("Союзы||Папка|") + folderModified,
                                  QStringLiteral("герой.bmp|1,50 KiB|Изображение Windows BMP|05.12.2026 14:30")}));
        },
        &shown);
    QVERIFY(!QtDialogs().openFile(QStringLiteral("*.bmp|*.bmp"), folder.path()));
    QVERIFY(shown);
}

void QtTranslationsTest::statementBoxContextMenuIsRussian() {
    AppFixture app;
    Form1->ui.Edit1->setText(QStringLiteral("select * from hero"));
    // createStandardContextMenu() hands the menu over to the caller, hence the unique_ptr. Its
    // entries are translated while it is being built, so it is created here, after the
    // installation.
    const std::unique_ptr<QMenu> menu(Form1->ui.Edit1->createStandardContextMenu());
    QCOMPARE(actionTexts(*menu),
             (QStringList{QStringLiteral("&Отменить действие"), QStringLiteral("&Повторить действие"),
                          QStringLiteral("&Вырезать"), QStringLiteral("&Копировать"), QStringLiteral("В&ставить"),
                          QStringLiteral("Удалить"), QStringLiteral("Выделить всё")}));
}

QTEST_MAIN(QtTranslationsTest)
#include "tst_qttranslations.moc"
