/*
 * Builds a benchmark catalogue by creating the sample one and then running a script that inserts
 * heroes in batches, each committed on its own. Names, dates and references are computed from the
 * hero's key with moduli, so no random numbers are involved. The audit trigger is off and writes
 * are buffered during the load; index statistics, trigger and forced writes are put right
 * afterwards, in that order. catalogueIn wraps this for benchmarks that want to reuse a file from
 * an earlier run.
 */
#include "CatalogueGenerator.h"

#include "CatalogueCreator.h"
#include "Connection.h"
#include "Query.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <algorithm>

namespace {

// DECODE(<index>, 0, '<first>', 1, '<second>', ...): picks one word of a list inside the engine.
QString pick(const QString& index, const QStringList& words) {
    // For the index "k" and the words A and B the result is DECODE(k, 0, 'A', 1, 'B'). An index
    // beyond the list would yield NULL, so callers reduce it modulo the list's size. Words are put
    // between quotes as they are and must not contain an apostrophe.
    QString result = QStringLiteral("DECODE(") + index;
    for (int i = 0; i < words.size(); ++i)
        result += QStringLiteral(", %1, '%2'").arg(i).arg(words.at(i));
    return result + u')';
}

// The position of a word decides which heroes get it, so reordering or resizing a list changes the
// generated catalogue. Surnames follow k and first names k / 32, so the 32 surnames and 27 first
// names give 864 different pairs before they repeat.
const QStringList surnames{"Иванов",   "Смирнов",   "Кузнецов", "Попов",   "Васильев", "Петров",   "Соколов",
                           "Михайлов", "Новиков",   "Фёдоров",  "Морозов", "Волков",   "Алексеев", "Лебедев",
                           "Семёнов",  "Егоров",    "Павлов",   "Козлов",  "Степанов", "Николаев", "Орлов",
                           "Андреев",  "Макаров",   "Никитин",  "Захаров", "Зайцев",   "Соловьёв", "Борисов",
                           "Яковлев",  "Григорьев", "Романов",  "Воробьёв"};
const QStringList firstNames{"Александр", "Дмитрий",  "Максим", "Сергей",  "Андрей", "Алексей",   "Артём",
                             "Илья",      "Кирилл",   "Михаил", "Никита",  "Матвей", "Роман",     "Егор",
                             "Арсений",   "Иван",     "Денис",  "Евгений", "Даниил", "Тимофей",   "Владислав",
                             "Игорь",     "Владимир", "Павел",  "Руслан",  "Марк",   "Константин"};
// Hero 100 takes adjective 100 / 13 = 7, "Грозный", and noun 100 mod 17 = 15, "Дракон"; with the
// key appended the nickname is "Грозный Дракон-100". The key keeps generated nicknames distinct
// although the word pairs repeat.
const QStringList adjectives{"Железный", "Огненный", "Ледяной",  "Стальной",   "Тёмный",    "Светлый", "Быстрый",
                             "Грозный",  "Ночной",   "Северный", "Красный",    "Невидимый", "Лунный",  "Звёздный",
                             "Каменный", "Громовой", "Дикий",    "Серебряный", "Тихий"};
const QStringList nouns{"Сокол", "Волк",   "Ястреб", "Страж",  "Мститель", "Призрак", "Медведь", "Витязь", "Ворон",
                        "Тигр",  "Рыцарь", "Шторм",  "Клинок", "Щит",      "Вихрь",   "Дракон",  "Филин"};

// The loop that adds `count` heroes after the ones stored, their pictures and notes taken from the
// heroes with keys up to `sampleHeroes`.
QString batchScript(int count, int sampleHeroes) {
    // Keys and references follow from the hero's key, so every run makes the same catalogue. Every
    // 97th hero has no known date of birth, every 50th no alliance, every 71st no place of birth;
    // pictures and notes are those of the sample heroes in turn.
    return QStringLiteral(R"(SET TERM ^ ;
EXECUTE BLOCK AS
DECLARE places INTEGER;
DECLARE abilities INTEGER;
DECLARE universes INTEGER;
DECLARE alliances INTEGER;
DECLARE samples INTEGER;
DECLARE done INTEGER = 0;
DECLARE k INTEGER;
DECLARE fio VARCHAR(100) CHARACTER SET WIN1251;
DECLARE nic VARCHAR(100) CHARACTER SET WIN1251;
DECLARE birth DATE;
DECLARE place INTEGER;
DECLARE alliance INTEGER;
DECLARE photo VARCHAR(255) CHARACTER SET WIN1251;
DECLARE notes VARCHAR(255) CHARACTER SET WIN1251;
BEGIN
    SELECT MAX(key_mesto) FROM mesto INTO places;
    SELECT MAX(key_sposobnost) FROM sposobnost INTO abilities;
    SELECT MAX(key_vselennay) FROM vselennay INTO universes;
    SELECT MAX(key_alias) FROM alias INTO alliances;
    SELECT COUNT(*) FROM hero WHERE foto IS NOT NULL AND key_hero <= %6 INTO samples;
    WHILE (done < %1) DO
    BEGIN
        k = gen_id(n_hero, 1);
        fio = %2 || ' ' || %3;
        nic = %4 || ' ' || %5 || '-' || k;
        birth = IIF(MOD(k, 97) = 0, NULL, DATEADD(MOD(k * 7919, 20075) DAY TO DATE '1930-01-01'));
        place = IIF(MOD(k, 71) = 0, NULL, MOD(k, places) + 1);
        alliance = IIF(MOD(k, 50) = 0, NULL, MOD(k / 11, alliances) + 1);
        SELECT FIRST 1 SKIP (MOD(:k, :samples)) foto, prim FROM hero WHERE foto IS NOT NULL AND key_hero <= %6
            ORDER BY key_hero INTO :photo, :notes;
        INSERT INTO hero VALUES (:k, :fio, :nic, :birth, :place, MOD(:k / 3, :abilities) + 1,
            MOD(:k / 7, :universes) + 1,
            DATEADD(6570 + MOD(:k * 104729, 7300) DAY TO COALESCE(:birth, DATE '1960-01-01')),
            :alliance, :photo, :notes);
        done = done + 1;
    END
END^
SET TERM ; ^
)")
        .arg(count)
        .arg(pick(QStringLiteral("MOD(k, %1)").arg(surnames.size()), surnames),
             pick(QStringLiteral("MOD(k / %1, %2)").arg(surnames.size()).arg(firstNames.size()), firstNames),
             pick(QStringLiteral("MOD(k / 13, %1)").arg(adjectives.size()), adjectives),
             pick(QStringLiteral("MOD(k, %1)").arg(nouns.size()), nouns))
        .arg(sampleHeroes);
}

} // namespace

void CatalogueGenerator::generate(const QString& databasePath, const ConnectionSettings& settings, int heroes,
                                  const Progress& progress) {
    // Buffered writes spare the load a wait for the disk at each page; the last statement of this
    // function switches them back.
    CatalogueCreator::create(databasePath, settings, CatalogueCreator::Writes::Buffered);
    ConnectionSettings generated = settings;
    // The path argument wins over a database name already in the settings.
    generated.databaseName = databasePath;
    generated.loginPrompt = false;
    {
        // The block ends the transaction and then the connection, before setWrites below works on
        // the same file.
        Connection connection;
        connection.setSettings(generated);
        Transaction transaction(&connection);
        // The audit would double the work and bury the sample's own history.
        CatalogueCreator::runScript(transaction, QStringLiteral("ALTER TRIGGER hero_audit INACTIVE;"));

        Query count(&transaction);
        count.setSql(QStringLiteral("select count(*) from hero"));
        count.open();
        // Serves twice: as the starting count, and as the highest key from which the script copies
        // pictures and notes. The second use relies on the sample heroes having keys from 1
        // upwards without gaps.
        const int sampleHeroes = count.value(0, 0).toInt();
        count.close();
        int stored = sampleHeroes;
        // When the sample already holds the wanted number or more, the loop does not run and the
        // sample heroes stay.
        while (stored < heroes) {
            // The last batch is cut to fit: with 20 heroes stored and 120000 wanted, the batches
            // are 50000, 50000 and 19980.
            const int batch = std::min(batchSize, heroes - stored);
            // The script draws keys from the n_hero generator, so a batch continues where the
            // previous one stopped without being told the position.
            CatalogueCreator::runScript(transaction, batchScript(batch, sampleHeroes));
            // Committing here bounds the work held in one transaction; the first commit also makes
            // the switched-off trigger permanent until the script below turns it on.
            transaction.commit();
            stored += batch;
            if (progress)
                progress(stored);
        }

        // The index statistics were taken on an empty table; the optimizer needs the real ones.
        Query indices(&transaction);
        // System tables keep unquoted names in upper case, hence 'HERO', and pad them with blanks,
        // hence the trim.
        indices.setSql(QStringLiteral("select trim(rdb$index_name) from rdb$indices where rdb$relation_name = 'HERO'"));
        indices.open();
        // The loop below runs to rowCount(), so the names must be fetched in full first.
        indices.fetchAll();
        QString statistics;
        for (int row = 0; row < indices.rowCount(); ++row)
            statistics += QStringLiteral("SET STATISTICS INDEX %1;\n").arg(indices.displayText(row, 0));
        indices.close();
        // The trigger is switched on only after the last insert, in the same transaction as the
        // new statistics.
        CatalogueCreator::runScript(transaction, statistics + QStringLiteral("ALTER TRIGGER hero_audit ACTIVE;\n"));
        transaction.commit();
    }
    CatalogueCreator::setWrites(generated, CatalogueCreator::Writes::Forced);
}

ConnectionSettings CatalogueGenerator::settingsFor(const QString& databasePath) {
    ConnectionSettings settings;
    settings.databaseName = databasePath;
    settings.userName = QStringLiteral("SYSDBA");
    settings.characterSet = QStringLiteral("WIN1251");
    settings.loginPrompt = false;
    return settings;
}

QString CatalogueGenerator::catalogueIn(const QString& folder, int heroes) {
    // The count is part of the name, so catalogues of different sizes lie side by side in one
    // folder, such as heroes-1000000.fdb.
    const QString path = QDir(folder).filePath(QStringLiteral("heroes-%1.fdb").arg(heroes));
    if (!QFile::exists(path)) {
        // Qt::endl flushes, so the message is visible before the long generation begins.
        QTextStream(stdout) << "generating " << path << " ..." << Qt::endl;
        generate(path, settingsFor(path), heroes);
    }
    return path;
}
