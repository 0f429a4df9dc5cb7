/*
 * Tests the form step that pairs source columns with target fields. The fixture resets the form
 * with three source columns, and `add` puts a source and a target into the two selection fields
 * and then calls `addPair`. The tests check the messages for a rejected pair, the confirmation
 * asked before a pair is removed, and that resetting the form clears the pairs and replaces the
 * source columns.
 */
#include <gtest/gtest.h>

#include "import/pairing.h"
#include "support/scripted_ui.h"
#include "shell/forms.h"

namespace kovra {
namespace {

using test::ScriptedUi;

struct Pairing : ::testing::Test {
    ScriptedUi ui;
    // The form is built from the import form's spec, and the constructor resets it before each
    // test, so every test starts with no pairs.
    Form form = pairingForm(ImportForm::spec());

    // "A=B" contains an equals sign; the last successful add in the first test shows such a column
    // pairs like any other.
    Pairing() { resetPairing(form, {QStringLiteral("ID"), QStringLiteral("NAME"), QStringLiteral("A=B")}); }

    // Returns `addPair`'s verdict; a rejected pair leaves its message in `ui.messages`, so the
    // tests check the messages and the pairs separately.
    bool add(const QString& source, const QString& target) {
        form.setField(PairingFields::lbIzvorSel, source);
        form.setField(PairingFields::lbCiljSel, target);
        return addPair(ui, form);
    }
};

// Four failures give four messages in order. An empty source and a source not among the columns
// both give the same message. An empty target gives the target message. Reusing "ID" as a source
// gives the duplicate-key message, even with a different target. Only the two accepted pairs
// remain, in the order they were added.
TEST_F(Pairing, AddChecksBothSelectionsAndTheUniqueSourceKey) {
    EXPECT_TRUE(add(QStringLiteral("ID"), QStringLiteral("F_SIFRA_ROBE")));
    EXPECT_FALSE(add({}, QStringLiteral("F_NAZIV_ROBE")));
    EXPECT_FALSE(add(QStringLiteral("NOT A COLUMN"), QStringLiteral("F_NAZIV_ROBE")));
    EXPECT_FALSE(add(QStringLiteral("NAME"), {}));
    EXPECT_FALSE(add(QStringLiteral("ID"), QStringLiteral("F_NAZIV_ROBE")));
    EXPECT_TRUE(add(QStringLiteral("A=B"), QStringLiteral("F_NAZIV_ROBE")));
    EXPECT_EQ(ui.messages, (QStringList{QStringLiteral("Nije selektovano ni jedno polje izvorne tabele!"),
                                        QStringLiteral("Nije selektovano ni jedno polje izvorne tabele!"),
                                        QStringLiteral("Nije selektovano ni jedno polje ciljne tabele!"),
                                        QStringLiteral("Selektovani kljuc vec postoji!")}));
    EXPECT_EQ(pairsOf(form), (QList<ColumnPair>{{QStringLiteral("ID"), QStringLiteral("F_SIFRA_ROBE")},
                                                 {QStringLiteral("A=B"), QStringLiteral("F_NAZIV_ROBE")}}));
}

// The answers are queued false then true. The first call asks and keeps both pairs; the second
// asks again and removes only "ID". Both prompts name the selected key after a CRLF.
TEST_F(Pairing, RemoveAsksAndKeepsThePairOnNo) {
    add(QStringLiteral("ID"), QStringLiteral("F_SIFRA_ROBE"));
    add(QStringLiteral("NAME"), QStringLiteral("F_NAZIV_ROBE"));
    form.setField(PairingFields::vlePoljaSel, QStringLiteral("ID"));
    ui.confirmAnswers << false << true;
    EXPECT_FALSE(removePair(ui, form));
    EXPECT_EQ(pairsOf(form).size(), 2);
    EXPECT_TRUE(removePair(ui, form));
    EXPECT_EQ(pairsOf(form), (QList<ColumnPair>{{QStringLiteral("NAME"), QStringLiteral("F_NAZIV_ROBE")}}));
    EXPECT_EQ(ui.eventsOf(QStringLiteral("confirm")),
              (QStringList{QStringLiteral("Jeste li sigurni da zelite obrisati kljuc\r\nID"),
                           QStringLiteral("Jeste li sigurni da zelite obrisati kljuc\r\nID")}));
}

// A reset with a new column list drops the pair made earlier and leaves "X" as the only source
// column.
TEST_F(Pairing, OpeningAgainEmptiesThePairs) {
    add(QStringLiteral("ID"), QStringLiteral("F_SIFRA_ROBE"));
    resetPairing(form, {QStringLiteral("X")});
    EXPECT_TRUE(pairsOf(form).isEmpty());
    EXPECT_EQ(sourceColumnsOf(form), QStringList{QStringLiteral("X")});
}

}  // namespace
}  // namespace kovra
