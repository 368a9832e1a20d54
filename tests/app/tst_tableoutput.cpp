/*
 * Runs the built program as a child process with --export or --print and judges it from outside:
 * by its exit status, its standard error and the files it leaves. The home folder is a temporary
 * one, so the caller's own settings and data stay out of the runs. The first run, in initTestCase,
 * must succeed, because the later tests read the catalogue it creates in the shared home.
 * Successful output is read back as raw bytes or through unzip, pdftotext and pdfinfo. The failure
 * tests use fresh folders, so that an empty listing proves that nothing was left behind.
 */
#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The status stays -1 when the program crashes or is stopped after the wait, so it can match
// neither the 0 of a success nor the 1 of a reported failure.
struct Run {
    int status = -1;
    QString err;
};

// A user without a display whose home folder is `home`: the delivered configuration and catalogue.
// A login session gives its user a runtime folder of their own; without one Qt warns on standard error.
QProcessEnvironment withoutDisplay(const QString& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The two XDG folders take precedence over HOME; left set, they would lead the program to the
    // caller's own configuration and data instead of those below `home`.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("HOME"), home);
    const QString runtime = home + QStringLiteral("/.runtime");
    QDir().mkpath(runtime);
    // Qt also warns when the runtime folder is open to others, and mkpath leaves the permissions
    // to the umask. csvOfTheHeroes requires an empty standard error, so such a warning would fail
    // it.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    return environment;
}

Run runProgram(const QString& home, const QStringList& arguments) {
    QProcess process;
    process.setProcessEnvironment(withoutDisplay(home));
    process.start(QStringLiteral(SUPERHEROES_PROGRAM), arguments);
    Run run;
    if (!process.waitForFinished(180'000)) {
        process.kill();
        // Waits for the killed process to be gone before `process` is destroyed, as QProcess warns
        // when it is destroyed while still running.
        process.waitForFinished();
        run.err = QStringLiteral("did not end within three minutes");
        return run;
    }
    run.err = QString::fromUtf8(process.readAllStandardError());
    // An exit code has a meaning only after a normal exit; after a crash the status keeps its -1.
    if (process.exitStatus() == QProcess::NormalExit)
        run.status = process.exitCode();
    return run;
}

// What a tool of the system prints for `arguments`; the test fails when it cannot run.
QByteArray toolOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(60'000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        // QFAIL ends in a plain return, which a function with a result cannot use, so the failure
        // is recorded directly. That does not stop the calling test: it goes on with an empty
        // array.
        QTest::qFail(
            qPrintable(QStringLiteral("%1 %2 failed: %3")
                           .arg(tool, arguments.join(u' '), QString::fromUtf8(process.readAllStandardError()))),
            __FILE__, __LINE__);
        return {};
    }
    return process.readAllStandardOutput();
}

// A file that is missing or cannot be opened gives an empty array, which fails the caller's check
// for the leading bytes.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The entries of a folder, hidden ones too: a failed write leaves nothing there.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The order counts: joined with semicolons, these eleven names are the first line of the CSV file.
// DATA_R is the fourth, which makes it column D in the workbook.
const QStringList heroFields{"KEY_HERO",      "FIO",    "NIC",       "DATA_R", "KEY_MESTO", "KEY_SPOSOBNOST",
                             "KEY_VSELENNAY", "DATA_P", "KEY_ALIAS", "FOTO",   "PRIM"};

} // namespace

// The command line's --export and --print on the delivered catalogue, without a display.
class TableOutputTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs the slots in the order declared here, with initTestCase before the others; when
    // it fails, the rest are not run. The slot ending in _data only supplies rows to the test of
    // the same name.
    void initTestCase();
    void catalogueMadeByTheFirstRunIsTheUsersAlone();
    void csvOfTheHeroes();
    void xlsxOfThePlaces();
    void xlsxOfTheHeroesHoldsDatesAsDates();
    void pdfOfTheHeroes();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void databaseErrorLeavesNoFile();
    void fullDiskLeavesNoFile();

private:
    // Both folders live as long as the test object and are deleted with it. The tests share m_out,
    // so each writes under file names of its own.
    QTemporaryDir m_home;
    QTemporaryDir m_out;
};

void TableOutputTest::initTestCase() {
    // The first run creates the delivered catalogue; the tests after it find it.
    const Run run = runProgram(m_home.path(), {"--export", "alias", m_out.filePath("first.csv")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
}

void TableOutputTest::catalogueMadeByTheFirstRunIsTheUsersAlone() {
    // Masking with these six bits leaves only what others may do: 0700 gives an empty set, while
    // 0750 would leave ReadGroup and ExeGroup and fail.
    const QFile::Permissions groupAndOthers =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    const QString folder = m_home.filePath(QStringLiteral(".local/share/superheroes"));
    QCOMPARE(QFile::permissions(folder) & groupAndOthers, QFile::Permissions());
    QCOMPARE(QFile::permissions(folder + QStringLiteral("/SUPERHERO.FDB")) & groupAndOthers, QFile::Permissions());
}

void TableOutputTest::csvOfTheHeroes() {
    const QString path = m_out.filePath("hero.csv");
    const Run run = runProgram(m_home.path(), {"--export", "hero", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(run.err, QString());
    const QByteArray bytes = fileBytes(path);
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    // Each "\r\n" holds one "\n", so equal counts mean that no line feed stands without its
    // carriage return.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
    // The three bytes skipped are the byte order mark checked above. split keeps empty parts, so
    // the final line end yields one more, empty, piece.
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The field names, 22 records, and the empty text after the last line end.
    QCOMPARE(lines.size(), 1 + 22 + 1);
    QCOMPARE(lines.first(), heroFields.join(u';'));
    QVERIFY(lines.last().isEmpty());
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("1;Уэйн Брюс;Бэтмен;19.02.1972;")), qPrintable(lines.at(1)));
    // Nothing but the file itself is left in the folder.
    QVERIFY(!entries(m_out.path()).join(u' ').contains(QStringLiteral("hero.csv.")));
}

void TableOutputTest::xlsxOfThePlaces() {
    const QString path = m_out.filePath("mesto.xlsx");
    const Run run = runProgram(m_home.path(), {"--export", "mesto", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // With -p unzip writes the entry to standard output, so nothing is unpacked to disk.
    const QString workbook = QString::fromUtf8(toolOutput("unzip", {"-p", path, "xl/workbook.xml"}));
    QVERIFY2(workbook.contains(QStringLiteral("<sheet name=\"mesto\"")), qPrintable(workbook));
    const QString sheet = QString::fromUtf8(toolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"}));
    for (const char* place : {"Готем", "Криптон", "Нью-Йорк"})
        QVERIFY2(sheet.contains(QString::fromUtf8(place)), place);
    // The header row stays in view; the keys are numbers, not texts.
    QVERIFY2(sheet.contains(QStringLiteral("ySplit=\"1\"")), qPrintable(sheet));
    // Row 1 is the header, so A2 is the key of the first record. A cell without a `t` attribute is
    // a number; a text would carry t="inlineStr", as the header's cells do.
    QVERIFY2(sheet.contains(QStringLiteral("<c r=\"A2\"><v>1</v></c>")), qPrintable(sheet.left(2000)));
    QVERIFY(sheet.contains(QStringLiteral("KEY_MESTO")));
    // The header's cells take the bold format, which is the workbook's second.
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"A1\" s=\"1\" t=\"inlineStr\"><is><t>KEY_MESTO</t></is></c>")));
    const QString styles = QString::fromUtf8(toolOutput("unzip", {"-p", path, "xl/styles.xml"}));
    QVERIFY(styles.contains(QStringLiteral("<b/>")));
}

void TableOutputTest::xlsxOfTheHeroesHoldsDatesAsDates() {
    const QString path = m_out.filePath("hero.xlsx");
    const Run run = runProgram(m_home.path(), {"--export", "hero", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    const QString sheet = QString::fromUtf8(toolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"}));
    // Batman's birthday, 19.02.1972, as Excel counts days, in the date format that follows.
    QVERIFY2(sheet.contains(QStringLiteral("<c r=\"D2\" s=\"2\"><v>26348</v></c>")), qPrintable(sheet.left(3000)));
    QVERIFY(sheet.contains(QStringLiteral("<c r=\"B2\" t=\"inlineStr\"><is><t>Уэйн Брюс</t></is></c>")));
    const QString styles = QString::fromUtf8(toolOutput("unzip", {"-p", path, "xl/styles.xml"}));
    QVERIFY2(styles.contains(QStringLiteral("formatCode=\"dd.mm.yyyy\"")), qPrintable(styles));
}

void TableOutputTest::pdfOfTheHeroes() {
    const QString path = m_out.filePath("hero.pdf");
    const Run run = runProgram(m_home.path(), {"--print", "hero", path});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // The "-" sends the text to standard output, where toolOutput reads it.
    const QString text = QString::fromUtf8(toolOutput("pdftotext", {"-layout", path, "-"}));
    // The page line is checked only up to the total, so the test does not depend on how many pages
    // the table takes.
    for (const char* shown : {"Супер герои", "Бэтмен", "Супермен", "Уэйн Брюс", "NIC", "Страница 1 из"})
        QVERIFY2(text.contains(QString::fromUtf8(shown)), qPrintable(QString::fromUtf8(shown) + u'\n' + text));
    const QString info = QString::fromUtf8(toolOutput("pdfinfo", {path}));
    QVERIFY2(info.contains(QStringLiteral("landscape")) || info.contains(QStringLiteral("Page size:")),
             qPrintable(info));
}

void TableOutputTest::failuresLeaveNoFile_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // The message need only be a part of what the program prints. The file name, where there is
    // one, comes last and is relative; the test puts it into a fresh folder.
    QTest::newRow("unknown table") << QStringList{"--export", "heroes", "out.csv"}
                                   << QStringLiteral("Нет таблицы «heroes»; есть hero, mesto, sposobnost, "
                                                     "vselennay и alias.");
    QTest::newRow("unknown table, print")
        << QStringList{"--print", "audit", "out.pdf"} << QStringLiteral("Нет таблицы «audit»");
    QTest::newRow("unknown file type") << QStringList{"--export", "hero", "out.txt"}
                                       << QStringLiteral("должно оканчиваться на .csv или .xlsx");
    QTest::newRow("print not to pdf") << QStringList{"--print", "hero", "out.csv"}
                                      << QStringLiteral("должно оканчиваться на .pdf");
    // The ending is accepted here, but the folder `missing` is never created, so the run fails at
    // writing.
    QTest::newRow("no folder, csv") << QStringList{"--export", "hero", "missing/out.csv"}
                                    << QStringLiteral("Не удалось записать файл");
    QTest::newRow("no folder, xlsx") << QStringList{"--export", "vselennay", "missing/out.xlsx"}
                                     << QStringLiteral("Не удалось записать файл");
    QTest::newRow("no folder, pdf") << QStringList{"--print", "hero", "missing/out.pdf"}
                                    << QStringLiteral("Не удалось записать файл");
    QTest::newRow("no file") << QStringList{"--export", "hero"} << QStringLiteral("Не задан файл для --export.");
}

void TableOutputTest::failuresLeaveNoFile() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    QTemporaryDir folder;
    // The row without a file has two arguments, and its last is the table's name, which must stay
    // as it is.
    if (arguments.size() == 3)
        arguments.last() = folder.filePath(arguments.last());
    const Run run = runProgram(m_home.path(), arguments);
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.startsWith(QStringLiteral("superheroes: ")) && run.err.contains(message), qPrintable(run.err));
    // This also shows that the program did not create the folder `missing` on its own.
    QCOMPARE(entries(folder.path()), QStringList());
}

void TableOutputTest::databaseErrorLeavesNoFile() {
    // A home of its own keeps this broken configuration away from m_home, whose catalogue the
    // other tests use.
    QTemporaryDir home;
    const QString configFolder = home.filePath(QStringLiteral(".config/superheroes"));
    QVERIFY(QDir().mkpath(configFolder));
    QVERIFY(QFile::setPermissions(configFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    {
        // QSettings writes its pending changes at the latest when it is destroyed, so the block
        // ends before the permissions are set and the program reads the file.
        QSettings configuration(configFolder + QStringLiteral("/superheroes.ini"), QSettings::IniFormat);
        configuration.setValue(QStringLiteral("Database/DatabaseName"), home.filePath(QStringLiteral("missing.fdb")));
    }
    QFile::setPermissions(configFolder + QStringLiteral("/superheroes.ini"), QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir folder;
    for (const QString& name : {QStringLiteral("hero.csv"), QStringLiteral("hero.xlsx"), QStringLiteral("hero.pdf")}) {
        const QString option =
            name.endsWith(QStringLiteral(".pdf")) ? QStringLiteral("--print") : QStringLiteral("--export");
        const Run run = runProgram(home.path(), {option, "hero", folder.filePath(name)});
        QCOMPARE(run.status, 1);
        QVERIFY2(run.err.contains(QStringLiteral("Файл базы данных недоступен")), qPrintable(run.err));
    }
    // One listing serves all three runs, since they write to the same folder.
    QCOMPARE(entries(folder.path()), QStringList());
}

// On a file system mounted in a mount namespace of the run's own, one page of it and the most whole pages
// that the file does not fill: the disk fills at the first write, or only at the last piece, which a
// buffered file writes when it is closed. What is left in the folder is listed before the namespace goes.
void TableOutputTest::fullDiskLeavesNoFile() {
    QTemporaryDir full;
    constexpr qint64 page = 4096;
    for (const QString& name : {QStringLiteral("hero.csv"), QStringLiteral("hero.xlsx"), QStringLiteral("hero.pdf")}) {
        const QString option =
            name.endsWith(QStringLiteral(".pdf")) ? QStringLiteral("--print") : QStringLiteral("--export");
        const QString whole = m_out.filePath(QStringLiteral("whole-") + name);
        // The complete file is first written to an ordinary folder, because its size decides how
        // much room the second mount gets.
        QCOMPARE(runProgram(m_home.path(), {option, "hero", whole}).status, 0);
        const qint64 size = QFileInfo(whole).size();
        // A file of 10000 bytes gets 8192. Subtracting 1 matters for exact multiples: 8192 bytes
        // get 4096, not the 8192 that would hold the file. The lower bound keeps the size from
        // becoming 0, which tmpfs takes as no limit. The case needs files larger than one page.
        for (const qint64 room : {page, std::max(page, (size - 1) / page * page)}) {
            // The paths come in as $1 and $2, so they need no quoting inside the script. The
            // program's status is saved before ls, whose own would replace it; 99 marks a mount
            // that failed.
            const QString script =
                QStringLiteral("mount -t tmpfs -o size=%3 tmpfs \"$1\" || exit 99; \"$2\" %1 hero \"$1/%2\"; "
                               "status=$?; ls -A \"$1\"; exit $status")
                    .arg(option, name)
                    .arg(room);
            QProcess process;
            process.setProcessEnvironment(withoutDisplay(m_home.path()));
            // Mapping the user to root inside a new user namespace lets an ordinary user mount
            // there. The second "sh" becomes $0, so the folder is $1 and the program $2.
            process.start(QStringLiteral("unshare"), {"--user", "--map-root-user", "--mount", "sh", "-c", script, "sh",
                                                      full.path(), QStringLiteral(SUPERHEROES_PROGRAM)});
            QVERIFY(process.waitForFinished(180'000));
            const QString err = QString::fromUtf8(process.readAllStandardError());
            // Where the system forbids such namespaces or the mount, nothing can be learned about
            // the program, so the test is skipped rather than failed.
            if (process.exitCode() == 99 || err.startsWith(QStringLiteral("unshare:")))
                QSKIP(qPrintable(QStringLiteral("no small file system can be mounted here: ") + err));
            QVERIFY2(process.exitCode() == 1,
                     qPrintable(QStringLiteral("%1 on %2 bytes: exit %3").arg(name).arg(room).arg(process.exitCode())));
            QVERIFY2(err.contains(QStringLiteral("Не удалось записать файл %1/%2: ").arg(full.path(), name)),
                     qPrintable(err));
            // Standard output carries the listing made by ls -A, hidden names included; empty
            // means that neither the file nor a partial one was left.
            QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()), QString());
        }
    }
}

// The test itself runs on a QCoreApplication, so it needs no display either. The class is declared
// in a source file, which is why its moc output is included below.
QTEST_GUILESS_MAIN(TableOutputTest)
#include "tst_tableoutput.moc"
