// The keyboard-language layer: reading the system's layout and the character
// set a layout stands for.
#include <QtTest>

#include "gui/keyboard_layouts.h"

using kovra::KeyboardLayouts;

// Each private slot is a Qt Test case, and a slot ending in _data supplies the rows for the slot
// of the same name, which runs once per row.
class KeyboardLayoutsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void systemLayoutFromSetxkbmap_data();
    void systemLayoutFromSetxkbmap();
    void activation();
};

void KeyboardLayoutsTest::systemLayoutFromSetxkbmap_data() {
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QString>("abbreviation");  // empty: none of the list
    // A single plain layout line is enough to pick an entry. The rules and model lines around it
    // play no part in the result.
    QTest::newRow("us") << QByteArray("rules:      evdev\nmodel:      pc105\nlayout:     us\n")
                        << "ENU";
    // With two layouts, the first layout and its first variant decide. Here rs with latin gives
    // SRL, and the us that follows is ignored.
    QTest::newRow("rs latin first")
        << QByteArray("layout:     rs,us\nvariant:    latin,\n") << "SRL";
    QTest::newRow("rs cyrillic") << QByteArray("layout:     rs\n") << "SRB";
    // A variant that does not begin with latin leaves the plain rs entry in place.
    QTest::newRow("rs unknown variant") << QByteArray("layout: rs\nvariant: yz\n") << "SRB";
    // Any variant beginning with latin counts as the latin entry, so latinyz gives SRL just as
    // latin does.
    QTest::newRow("rs latin variant family")
        << QByteArray("layout: rs\nvariant: latinyz\n") << "SRL";
    QTest::newRow("hr") << QByteArray("layout: hr\n") << "HRV";
    QTest::newRow("ba") << QByteArray("layout: ba\n") << "BSB";
    QTest::newRow("german") << QByteArray("layout: de\n") << "";
    // A layout key with no value gives no entry, whatever variant follows it.
    QTest::newRow("empty layout") << QByteArray("layout:\nvariant: latin\n") << "";
    // Bytes that are not text and a layout key with no colon must parse to no entry rather than
    // fail.
    QTest::newRow("garbage") << QByteArray("\xff\xfe::\n:\nlayout") << "";
}

void KeyboardLayoutsTest::systemLayoutFromSetxkbmap() {
    QFETCH(QByteArray, output);
    QFETCH(QString, abbreviation);
    const int index = KeyboardLayouts::parseXkbQuery(output);
    // A negative index maps to a null QString, which QCOMPARE treats as equal to the empty
    // expected text.
    QCOMPARE(index < 0 ? QString() : KeyboardLayouts::builtIn()[index].abbreviation, abbreviation);
}

void KeyboardLayoutsTest::activation() {
    KeyboardLayouts l;
    QCOMPARE(l.active().abbreviation, QStringLiteral("ENU"));
    // activate accepts a layout's localized name as well as its abbreviation, as the HRV call
    // below shows.
    QVERIFY(l.activate(QStringLiteral("Босански (ћирилица)")));
    QCOMPARE(l.labelText(), QStringLiteral("BSC"));
    QCOMPARE(KeyboardLayouts::fontCharsetFor(l.active().abbreviation), 204);
    QVERIFY(l.activate(QStringLiteral("HRV")));
    QCOMPARE(l.active().localizedName, QStringLiteral("Hrvatski"));
    // An unknown name makes activate return false and leaves the active layout unchanged.
    QVERIFY(!l.activate(QStringLiteral("Deutsch")));  // unknown: the choice stays
    QCOMPARE(l.active().abbreviation, QStringLiteral("HRV"));
    // Offscreen there is no system layout to prefer: the stored set decides.
    for (const auto& [charset, expected] :
         {std::pair{204, "SRB"}, {238, "SRL"}, {1, "ENU"}, {7, "ENU"}}) {
        // Charsets 1 and 7 both land on ENU. A charset that no layout claims, such as 7, takes the
        // same entry as 1.
        l.activateForCharset(charset);
        QCOMPARE(l.active().abbreviation, QString::fromLatin1(expected));
    }
}

QTEST_MAIN(KeyboardLayoutsTest)
#include "keyboard_layouts_test.moc"
