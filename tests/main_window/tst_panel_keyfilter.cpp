/*
 * Checks two stateless steps of the key filter: KeyPressFilter turns a key press into a character
 * or recognises an editing chord, and KeyFilter turns a character into a Windows-1251 code and
 * accepts or refuses it. Each function ending in _data fills a table, and the function of the same
 * name without the ending runs once for each row. The key events are built by hand and passed
 * straight to the functions, so no window or widget takes part and no row depends on another.
 */
#include "KeyFilter.h"
#include "KeyPressFilter.h"

#include <QKeyEvent>
#include <QTest>

// The name and nickname filter, decided on Windows-1251 codes, and how a key press becomes the
// typed character that the filter sees.
class PanelKeyFilterTest : public QObject {
    Q_OBJECT
private slots:
    void decidesOnTheWindows1251Code_data();
    void decidesOnTheWindows1251Code();
    void typedCharacter_data();
    void typedCharacter();
    void editingChordsPassUnfiltered_data();
    void editingChordsPassUnfiltered();
};

// Each range of accepted codes is tested from both sides of its ends: 64 is refused and 65
// accepted, 90 accepted and 91 refused, 191 refused and 192 accepted. A change to a range by one
// code therefore fails a row here.
void PanelKeyFilterTest::decidesOnTheWindows1251Code_data() {
    QTest::addColumn<QChar>("character");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("accepted");

    // Code 0 is a real code and is accepted, while -1 stands for a character without a code and is
    // refused, so the two must stay apart.
    QTest::newRow("null") << QChar(0) << 0 << true;
    QTest::newRow("Ctrl+C") << QChar(3) << 3 << false;
    QTest::newRow("backspace") << QChar(8) << 8 << true;
    QTest::newRow("tab") << QChar(9) << 9 << false;
    QTest::newRow("line feed") << QChar(10) << 10 << false;
    QTest::newRow("enter") << QChar(13) << 13 << false;
    QTest::newRow("Ctrl+V") << QChar(22) << 22 << false;
    QTest::newRow("Ctrl+X") << QChar(24) << 24 << false;
    QTest::newRow("escape") << QChar(27) << 27 << false;
    QTest::newRow("blank") << QChar(' ') << 32 << true;
    QTest::newRow("apostrophe") << QChar('\'') << 39 << false;
    QTest::newRow("hyphen") << QChar('-') << 45 << false;
    QTest::newRow("full stop") << QChar('.') << 46 << false;
    QTest::newRow("digit 0") << QChar('0') << 48 << false;
    QTest::newRow("digit 9") << QChar('9') << 57 << false;
    QTest::newRow("@ before A") << QChar('@') << 64 << false;
    QTest::newRow("A") << QChar('A') << 65 << true;
    QTest::newRow("Z") << QChar('Z') << 90 << true;
    QTest::newRow("[ after Z") << QChar('[') << 91 << false;
    QTest::newRow("` before a") << QChar('`') << 96 << false;
    QTest::newRow("a") << QChar('a') << 97 << true;
    QTest::newRow("z") << QChar('z') << 122 << true;
    QTest::newRow("{ after z") << QChar('{') << 123 << false;
    QTest::newRow("delete") << QChar(127) << 127 << false;
    QTest::newRow("Serbian Dje, 128") << QChar(0x0402) << 128 << false;
    QTest::newRow("euro sign") << QChar(0x20AC) << 136 << false;
    // The no-break space has its own code, 160, and does not count as the blank with code 32.
    QTest::newRow("no-break space") << QChar(0x00A0) << 160 << false;
    // Ё and ё have the codes 168 and 184, outside the block 192 to 255 that holds А to я, so the
    // filter refuses them.
    QTest::newRow("Ё") << QChar(0x0401) << 168 << false;
    QTest::newRow("«") << QChar(0x00AB) << 171 << false;
    QTest::newRow("Ukrainian і") << QChar(0x0456) << 179 << false;
    QTest::newRow("ё") << QChar(0x0451) << 184 << false;
    QTest::newRow("numero sign") << QChar(0x2116) << 185 << false;
    QTest::newRow("ї, 191") << QChar(0x0457) << 191 << false;
    QTest::newRow("А") << QChar(0x0410) << 192 << true;
    QTest::newRow("Я") << QChar(0x042F) << 223 << true;
    QTest::newRow("а") << QChar(0x0430) << 224 << true;
    QTest::newRow("я") << QChar(0x044F) << 255 << true;
    // The Unicode value of é is 233, which would fall inside 192 to 255. Only the conversion to
    // Windows-1251 shows that it has no code there.
    QTest::newRow("é has no code") << QChar(0x00E9) << -1 << false;
    QTest::newRow("Chinese has no code") << QChar(0x4E2D) << -1 << false;
    // A QChar holds one UTF-16 unit, so a character beyond the basic plane arrives in halves, and
    // a half has no code.
    QTest::newRow("half of a surrogate pair") << QChar(0xD83D) << -1 << false;
}

void PanelKeyFilterTest::decidesOnTheWindows1251Code() {
    QFETCH(QChar, character);
    QFETCH(int, code);
    QFETCH(bool, accepted);
    QCOMPARE(KeyFilter::windows1251Code(character), code);
    QCOMPARE(KeyFilter::acceptsCode(code), accepted);
    // The decision on the character must agree with the decision on its code, so both ways in are
    // held to the same expected value.
    QCOMPARE(KeyFilter::accepts(character), accepted);
}

// A table column takes only values of its exact type, hence the casts of keys to int and of single
// modifiers to Qt::KeyboardModifiers. The bare literals become QString.
void PanelKeyFilterTest::typedCharacter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("text");
    // The character's code, -1 for a key that types none.
    QTest::addColumn<int>("typed");

    const Qt::KeyboardModifiers none = Qt::NoModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    QTest::newRow("letter") << int(Qt::Key_A) << none << "a" << int('a');
    QTest::newRow("capital") << int(Qt::Key_A) << Qt::KeyboardModifiers(Qt::ShiftModifier) << "A" << int('A');
    // The key is the capital Ж, 0x0416, but the expected result is the small ж, 0x0436: the
    // character comes from the event's text.
    QTest::newRow("Cyrillic letter") << 0x0416 << none << "ж" << 0x0436;
    QTest::newRow("blank") << int(Qt::Key_Space) << none << " " << 32;
    QTest::newRow("digit") << int(Qt::Key_1) << none << "1" << int('1');
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << 8;
    // Backspace gives 8 even when the event carries no text, so here the key itself decides.
    QTest::newRow("backspace without text") << int(Qt::Key_Backspace) << none << "" << 8;
    QTest::newRow("enter") << int(Qt::Key_Return) << none << "\r" << 13;
    QTest::newRow("escape") << int(Qt::Key_Escape) << none << "\x1b" << 27;
    // With Ctrl a letter gives its place in the alphabet, whether the event's text is the letter
    // or already the control code: C is 3, V is 22, X is 24.
    QTest::newRow("Ctrl+C as a letter") << int(Qt::Key_C) << ctrl << "c" << 3;
    QTest::newRow("Ctrl+C as a control code") << int(Qt::Key_C) << ctrl << "\x03" << 3;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << "v" << 22;
    QTest::newRow("Ctrl+Shift+V") << int(Qt::Key_V) << (ctrl | Qt::ShiftModifier) << "V" << 22;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << "\x18" << 24;
    // Ctrl and Alt together type the event's text, here @, and not the control code of Q, which
    // would be 17.
    QTest::newRow("AltGr as Ctrl+Alt") << int(Qt::Key_Q) << (ctrl | Qt::AltModifier) << "@" << int('@');
    // Tab and Delete carry a text, yet they count as typing nothing.
    QTest::newRow("tab") << int(Qt::Key_Tab) << none << "\t" << -1;
    QTest::newRow("delete") << int(Qt::Key_Delete) << none << "\x7f" << -1;
    QTest::newRow("arrow") << int(Qt::Key_Left) << none << "" << -1;
    QTest::newRow("Ctrl+arrow") << int(Qt::Key_Left) << ctrl << "" << -1;
    QTest::newRow("home") << int(Qt::Key_Home) << none << "" << -1;
    QTest::newRow("Alt chord") << int(Qt::Key_X) << Qt::KeyboardModifiers(Qt::AltModifier) << "x" << -1;
}

void PanelKeyFilterTest::typedCharacter() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, text);
    QFETCH(int, typed);
    const QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
    const std::optional<QChar> character = KeyPressFilter::typedCharacter(event);
    // An empty optional becomes -1, which no QChar can hold, so it cannot be mistaken for a typed
    // character.
    QCOMPARE(character ? int(character->unicode()) : -1, typed);
}

void PanelKeyFilterTest::editingChordsPassUnfiltered_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("editing");
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    QTest::newRow("select all") << int(Qt::Key_A) << ctrl << true;
    QTest::newRow("copy") << int(Qt::Key_C) << ctrl << true;
    QTest::newRow("paste") << int(Qt::Key_V) << ctrl << true;
    QTest::newRow("cut") << int(Qt::Key_X) << ctrl << true;
    QTest::newRow("undo") << int(Qt::Key_Z) << ctrl << true;
    QTest::newRow("redo") << int(Qt::Key_Z) << ctrlShift << true;
    QTest::newRow("copy, Ctrl+Insert") << int(Qt::Key_Insert) << ctrl << true;
    QTest::newRow("paste, Shift+Insert") << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    QTest::newRow("delete the word before") << int(Qt::Key_Backspace) << ctrl << true;
    // Ctrl alone does not make a chord an editing one.
    QTest::newRow("Ctrl+B") << int(Qt::Key_B) << ctrl << false;
    QTest::newRow("letter") << int(Qt::Key_A) << Qt::KeyboardModifiers() << false;
    // An added Alt takes Ctrl+A out of the editing chords.
    QTest::newRow("Ctrl+Alt+A") << int(Qt::Key_A) << (ctrl | Qt::AltModifier) << false;
}

void PanelKeyFilterTest::editingChordsPassUnfiltered() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, editing);
    // The event is given no text, so the answer must come from the key and the modifiers alone.
    const QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QCOMPARE(KeyPressFilter::isEditingChord(event), editing);
}

QTEST_MAIN(PanelKeyFilterTest)
#include "tst_panel_keyfilter.moc"
