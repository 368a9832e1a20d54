/*
 * Starts the program over a temporary catalogue and drives it through its global main form and
 * data module. Construction applies the font, then creates the program; finish() takes it down,
 * either when the test asks or from the destructor.
 */
#include "AppFixture.h"

#include "FormFont.h"
#include "Program.h"
#include "Query.h"
#include "unit1.h"
#include "unit2.h"

#include <QApplication>
#include <QTest>

AppFixture::AppFixture(bool withSample, bool loginPrompt) : m_catalogue(std::make_unique<TestCatalogue>(withSample)) {
    QApplication::setFont(FormFont::font());
    ConnectionSettings settings = m_catalogue->settings();
    settings.loginPrompt = loginPrompt;
    // By now the members exist, so the scripted dialogs are in place before any login prompt can
    // come up.
    Program::create(settings);
    m_running = true;
}

AppFixture::AppFixture(const QString& characterSet) : m_catalogue(std::make_unique<TestCatalogue>(characterSet)) {
    QApplication::setFont(FormFont::font());
    Program::create(m_catalogue->settings());
    m_running = true;
}

AppFixture::~AppFixture() {
    finish();
}

void AppFixture::showMainWindow() {
    Form1->show();
    Form1->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(Form1));
}

void AppFixture::runStatement(const QString& sql) {
    Form1->ui.Edit1->setText(sql);
    Form1->ui.Button7->click();
}

QStringList AppFixture::openQueries() {
    QStringList names;
    for (Query* query : DataModule2->findChildren<Query*>()) {
        if (query->isOpen())
            names << query->objectName();
    }
    names.sort();
    return names;
}

void AppFixture::finish() {
    if (!m_running)
        return;
    // Cleared first, so the destructor does nothing after an explicit finish().
    m_running = false;
    Program::destroy();
}
