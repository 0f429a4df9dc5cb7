// The FAV answers that carry one code-list entry -- department, group,
// article, operator, customer: their record lines, Memo2 texts, the
// current-entry values and the table rows.
#include <cmath>

#include "fav/fav_answer_support.h"
#include "fav/fav_answers.h"
#include "fav/fav_fields.h"
#include "link/device_text.h"
#include "shell/app.h"
#include "shell/format.h"
#include "shell/session.h"
#include "shell/ui.h"
#include "tables/article_confirmation.h"
#include "tables/store_row.h"
#include "tables/tables.h"

namespace kovra {
namespace {

// Bytes up to the blank at both ends go, NULs included.
QByteArray trimBytes(const QByteArray& b) {
    // Every byte up to 0x20 counts as blank, so NULs and control bytes go as well as spaces; for
    // example "\0 AB \0" gives "AB". A field that is all blank comes back empty, because the first
    // loop reaches the end and the second loop never runs.
    qsizetype first = 0, end = b.size();
    while (first < end && quint8(b[first]) <= 0x20) ++first;
    while (end > first && quint8(b[end - 1]) <= 0x20) --end;
    return b.mid(first, end - first);
}

// The bar code field: 14 figures, "F" for an unused figure, leading zeros
// dropped while more than one figure is left.
QString barCodeText(const QByteArray& packed) {
    // An 'F' figure becomes a blank and the blanks at both ends are trimmed, so figures
    // "0012345FFFFFFF" give "0012345" and then "12345". A code of all zeros keeps one figure:
    // "0000" gives "0".
    QString code = hexFigures(packed).replace(u'F', u' ').trimmed();
    while (code.size() > 1 && code.startsWith(u'0')) code.remove(0, 1);
    return code;
}

// The name the device holds after a write of `typed`: trimmed, cut to the
// 36 characters of the field, through the device characters and back.
QString nameAsStored(const Session& s, const QString& typed) {
    // The name is trimmed before it is cut, so leading blanks do not use up the 36 characters.
    const QByteArray device = ToDeviceText(typed.trimmed().left(36), s.FontCharset);
    // The second trim drops a blank left at the end by the cut at 36 characters, or brought back
    // by the round trip.
    return FromDeviceText(device, s.FontCharset).trimmed();
}

// These are the six values that articleDifferences compares; the quantity, sold quantity and
// turnover of answer 115 are not among them.
ArticleValues valuesOf(const CurrentArticle& a) {
    return ArticleValues{a.number, a.name, a.barCode, a.group, a.taxIndex, a.price};
}

}  // namespace

// The copy keeps number, group and tax index as typed. Only the fields the device reshapes are
// replaced.
CurrentArticle favArticleAsHeld(const Session& s, const CurrentArticle& typed) {
    CurrentArticle held = typed;
    held.name = nameAsStored(s, typed.name);
    // The typed code is packed the way the write sends it and then read back, so leading zeros are
    // dropped exactly as barCodeText drops them in answer 115.
    held.barCode = barCodeText(favBarCode(typed.barCode));
    held.price = double(moneyToCents(typed.price)) / 100.0;
    return held;
}

void setArticleReadMode(Session& s) { s.fav.articleReadMode = true; }

void setArticleWriteMode(Session& s, int number, const QString& nameAsTyped) {
    // Until setArticleReadMode is called again, favAnswer115 shows and stores only the read-back
    // that matches the number and name recorded here.
    s.fav.articleReadMode = false;
    s.fav.recordedArticleNumber = number;
    s.fav.recordedArticleName = nameAsTyped;
    // The values a read-back must hold are those of the current article,
    // which the write request is about to send.
    s.fav.recordedArticle = favArticleAsHeld(s, s.article);
    // The number and name come from the arguments and override those of s.article, whose other
    // values are the ones the write request sends.
    s.fav.recordedArticle.number = number;
    s.fav.recordedArticle.name = nameAsStored(s, nameAsTyped);
    // While this stays false, a matching read-back still returns without reporting the write or
    // storing the row.
    s.fav.recordedArticleAcknowledged = false;
}

void favAnswer111(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    // The answer needs 35 bytes: the number, the 19-byte name field, the packed byte and three
    // amounts ending at byte 35.
    if (!favAnswerCovers(app, a, 35)) return;
    // The device counts departments from 0, so byte 0 holding 0 is department 1.
    const int number = a.d(0) + 1;
    s.fav.answeredNo = number;
    // This is set even when the department turns out missing, so the current department follows
    // every answered number.
    s.article.group = number;  // the current department
    // The 19-byte field ends in the terminator, which the test leaves out.
    if (!favPresent(a.data(1, 18))) {
        app.ui.memo2(QStringLiteral("Ne postoji Podgrupa broj ") + QString::number(number));
        // Clearing the text lets FavUnosGrupaRoba show an empty row for this department rather
        // than the text of the previous one.
        s.fav.lastDepartmentText.clear();
        // A missing department answers only its two-figure number, for example "03".
        s.AnswerText = favFormat("00", number);
        s.CmdDone = true;
        return;
    }
    const QString name = favText(s, a.data(1, 18));
    // Byte 20 packs the group in its high half and the tax index in its low half: 0x23 gives group
    // 2 and tax index 3.
    const int group = a.d(20) >> 4;
    const QString letter = favTaxLetter(a.d(20) & 0x0F);
    // The price is kept in cents: 1250 gives 12.50.
    const double price = a.le32(21) / 100.0;
    const double articleTurnover = a.amount(25);
    const double turnover = a.amount(30);

    // The "letter-name" form, for example "A-BREAD", is the row that favDepartmentTaxIndex and
    // row.mid(2) split again when the department list is written back.
    s.fav.lastDepartmentText = letter + QStringLiteral("-") + name;
    s.department.name = name;
    s.department.taxLetter = letter;
    if (favTablesOpen(app)) {
        Tables& db = *app.db;
        storeRow(db.f_grupe_roba, db.FID_GRUPA_ROBA, f_grupe_roba::F_SIFRA_GRUPA, number, [&](Table& t) {
            t.setString(f_grupe_roba::F_NAZIV_GRUPA, s.fav.lastDepartmentText);
        });
        // The change log is merged after each row, so every answer is kept on its own.
        db.f_grupe_roba.mergeChangeLog();
    }
    s.CmdDone = true;
    s.AnswerText = favFormat("00", number) + u' ' + padLeft(name, 18) + u' ' + favFormat("0", group) + u' ' +
                   letter + favFormat("000000.00", price) + u' ' + favFormat("0000000000.00", articleTurnover) +
                   u' ' + favFormat("0000000000.00", turnover);
    app.ui.memo2(QStringLiteral("    Funkcija  ") + QString::number(a.command()) + s.CmdLabel +
                 QStringLiteral(" korektno uradjena  ") + kFavCrLf + QStringLiteral(" Sifra Podgrupe    ") +
                 QString::number(number) + kFavCrLf + QStringLiteral(" Naziv Podgrupe    ") + name + kFavCrLf +
                 QStringLiteral(" Grupa roba ") + QString::number(group) + kFavCrLf + QStringLiteral(" Poreska stopa ") +
                 letter + kFavCrLf + QStringLiteral(" Cijena vodeceg artikla    ") + favFormat("#0.00", price) +
                 kFavCrLf + QStringLiteral(" Iznos prometa artikala    ") + favFormat("#0.00", articleTurnover) +
                 kFavCrLf + QStringLiteral(" Iznos prometa   ") + favFormat("#0.00", turnover) + kFavCrLf);
    // The UI can repaint between the answers of a loop such as FavCitanjeGrupaRobe.
    app.ui.processMessages();
}

void favAnswer113(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    if (!favAnswerCovers(app, a, 27)) return;
    // Unlike departments, articles and operators, the group number is taken as the byte gives it,
    // without +1.
    const int number = a.d(0);
    s.fav.answeredNo = number;
    // The name is read only up to its first NUL within the 19 bytes.
    const QByteArray raw = a.dataUntilNul(1, 19);
    if (!favPresent(raw)) {
        app.ui.memo2(QStringLiteral("Ne postoji grupa roba broj ") + QString::number(number));
        s.AnswerText = favFormat("00", number);
        s.CmdDone = true;
        return;
    }
    const QString name = favText(s, raw);
    const double amount = a.amount(22);
    s.CmdDone = true;
    s.AnswerText = favFormat("00", number) + u' ' + padLeft(name.left(18), 18) + u' ' +
                   favFormat("0000000000.00", amount);
    app.ui.memo2(QStringLiteral("     Funkcija 113 ") + s.CmdLabel + QStringLiteral(" izvrsena korektno") + kFavCrLf +
                 QStringLiteral("Broj_odelenja_Sifra_grupe:") + QString::number(number) + kFavCrLf +
                 QStringLiteral("Naziv_odelenja_gruparoba:") + name + kFavCrLf);
}

void favAnswer115(App& app) {
    Session& s = app.s;
    CurrentArticle& art = s.article;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    // 65 bytes hold everything up to the last five-byte amount, which starts at byte 60.
    if (!favAnswerCovers(app, a, 65)) return;
    // The little-endian number counts from 0: bytes 00 00 give article 1.
    const int number = int(a.le16(0)) + 1;
    s.fav.answeredNo = number;
    const QByteArray raw = trimBytes(a.data(2, 37));
    // The number and name are set before the presence test. writeFavArticle reads them back
    // through a.number even when the place turns out empty.
    art.number = number;
    art.name = favText(s, raw);
    if (!favPresent(raw)) {
        app.ui.memo2(QStringLiteral("Ne postoji  artikl broj ") + QString::number(number) + kFavCrLf);
        s.CmdDone = true;
        // Only a read drops the local row. In a write, an empty place may be
        // a late answer from before the article was written: the row stays,
        // left unconfirmed by the write.
        if (s.fav.articleReadMode && favTablesOpen(app)) {
            Tables& db = *app.db;
            deleteRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number);
            db.f_roba.mergeChangeLog();
        }
        // AnswerText is set here too; writeFavArticle takes a non-empty AnswerText as the sign
        // that an answer came.
        s.AnswerText = favFormat("00000", number);
        return;
    }
    const QString& name = art.name;
    // Only the low half of byte 46 is the tax index.
    const int taxIndex = a.d(46) & 0x0F;
    // Byte 47 packs the group in its high half and the department, counted from 0, in its low
    // half: 0x31 gives group 3 and department 2.
    const int group = a.d(47) >> 4;
    const int department = (a.d(47) & 0x0F) + 1;
    const double price = a.le32(48) / 100.0;
    // Quantities are signed thousandths: 0xFFFFFC18 gives -1.000.
    const double quantity = qint32(a.le32(52)) / 1000.0;
    const double sold = qint32(a.le32(56)) / 1000.0;
    const double turnover = a.amount(60);
    // Seven packed bytes at 39 hold the 14 figures of the bar code.
    const QString barCode = barCodeText(a.data(39, 7));
    const QString letter = favTaxLetter(taxIndex);
    // The current article takes the device's values in both modes; writeFavArticle compares them
    // with what was written.
    art.taxIndex = taxIndex;
    art.group = department;
    art.price = price;
    art.barCode = barCode;

    s.AnswerText = favFormat("00000", number) + u' ' + padRight(name.left(36), 36) + u' ' +
                   padLeft(barCode.left(14), 14) + u' ' + favFormat("0", group) + u' ' + favFormat("00", department) +
                   u' ' + favFormat("0", taxIndex) + u' ' + favFormat("0000000000.00", price) + u' ' +
                   favFormat("000000000.000", quantity) + u' ' + favFormat("000000000.000", sold) + u' ' +
                   favFormat("0000000000.00", turnover);

    QString text = QStringLiteral("    Funkcija  ") + QString::number(a.command()) +
                   QStringLiteral(" CITANJE ARTIKLA ") + QString::number(number) +
                   QStringLiteral(" izvrsena uspjesno   ") + kFavCrLf;
    // The full listing appears only while the PLU log box is ticked; the one-line summary always
    // appears.
    if (app.ui.ticked(kPluLogBox)) {
        text += QStringLiteral(" Sifra Robe    ") + QString::number(number) + kFavCrLf +
                QStringLiteral(" Naziv robe    ") + name + kFavCrLf + QStringLiteral(" Cijena        ") +
                favFormat("###,###,##0.00#######", price) + kFavCrLf + QStringLiteral(" Grupa Robe    ") +
                QString::number(group) + kFavCrLf + QStringLiteral(" Podgrupa      ") + QString::number(department) +
                kFavCrLf + QStringLiteral(" Tarifna stopa ") + letter + kFavCrLf + QStringLiteral(" Bar kod       ") +
                barCode + kFavCrLf + QStringLiteral(" Kolicina              ") + favFormat("####0.00", quantity) +
                kFavCrLf + QStringLiteral(" Prometovana kolicina  ") + favFormat("####0.00", sold) + kFavCrLf +
                QStringLiteral(" Promet                ") + favFormat("####0.00", turnover) + kFavCrLf;
    }
    if (!s.fav.articleReadMode) {
        // Only the read-back of the article just written confirms it. The
        // recorded name is compared as the device can hold it, so a typed
        // trailing blank or a cut long name does not fail a good write.
        if (number != s.fav.recordedArticleNumber || name != nameAsStored(s, s.fav.recordedArticleName)) return;
        // A lost or refused write leaves the device's old article under the
        // same number and name: it must neither be reported written nor be
        // stored over what the user typed.
        if (!s.fav.recordedArticleAcknowledged ||
            !articleDifferences(valuesOf(s.fav.recordedArticle), valuesOf(art)).isEmpty())
            return;
        text += QStringLiteral("Upis artikla ") + QString::number(number) + QStringLiteral(" izvrseno uspjesno   ") +
                kFavCrLf;
    }
    app.ui.memo2(text);
    if (favTablesOpen(app)) {
        Tables& db = *app.db;
        storeRow(db.f_roba, db.FID_ROBA, f_roba::F_SIFRA_ROBE, number, [&](Table& t) {
            t.setString(f_roba::F_NAZIV_ROBE, name);
            t.setFloat(f_roba::F_SIFRA_GRUPA, department);
            t.setFloat(f_roba::F_SIFRA_POR_STOPE, taxIndex);
            t.setString(f_roba::F_BAR_CODE, barCode);
            // The price is rounded to four decimals before it is stored.
            t.setFloat(f_roba::F_CIJENA_ROBE, std::round(price * 10000.0) / 10000.0);
            // A zero in F_NW marks the row as confirmed by the device; favDeleteArticle sets 1
            // when no read-back came.
            t.setInteger(f_roba::F_NW, 0);
        });
        db.f_roba.mergeChangeLog();
    }
    s.CmdDone = true;
}

void favAnswer117(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    // This is cleared before the length test, so a short or missing answer never reads as "no such
    // operator" to favRefreshOperator.
    s.fav.entryMissing = false;
    if (!favAnswerCovers(app, a, 44)) return;
    const int number = a.d(0) + 1;
    s.fav.answeredNo = number;
    s.op.number = number;
    const QByteArray raw = a.dataUntilNul(1, 18);
    if (!favPresent(raw)) {
        s.fav.entryMissing = true;
        app.ui.memo2(QStringLiteral("Ne postoji operater broj ") + QString::number(number));
        s.CmdDone = true;
        s.AnswerText = favFormat("00", number);
        return;
    }
    const QString name = favText(s, raw);
    // The password is stored as its decimal text.
    const quint32 password = a.le32(20);
    s.op.name = name;
    s.op.password = password;
    if (favTablesOpen(app)) {
        Tables& db = *app.db;
        storeRow(db.f_operateri, db.FID_OPERATERA, f_operateri::F_SIFRA_OPERATERA, number, [&](Table& t) {
            t.setString(f_operateri::F_NAZIV_OPERATERA, name);
            t.setString(f_operateri::F_LOZINKA_OPERATERA, QString::number(password));
        });
        db.f_operateri.mergeChangeLog();
    }
    s.CmdDone = true;
    QString line = favFormat("00", number) + u' ' + padLeft(name.left(18), 18);
    // Four five-byte amounts follow at 24, 29, 34 and 39, the last ending at byte 44, the required
    // length.
    for (int k : {24, 29, 34, 39}) line += u' ' + favFormat("0000000000.00", a.amount(k));
    s.AnswerText = line;
    app.ui.memo2(QStringLiteral("    Funkcija 117 ") + s.CmdLabel + QStringLiteral(" izvrsena korektno") + kFavCrLf +
                 QStringLiteral("Sifra operatera:") + QString::number(number) + kFavCrLf +
                 QStringLiteral("Naziv operatera:") + name + kFavCrLf + kFavCrLf);
}

void favAnswer125(App& app) {
    Session& s = app.s;
    const FavAnswer a(s);
    s.CmdDone = false;
    s.AnswerText.clear();
    s.fav.entryMissing = false;
    // 108 bytes reach through the deletable flag at byte 107.
    if (!favAnswerCovers(app, a, 108)) return;
    const int number = int(a.le16(0)) + 1;
    s.fav.answeredNo = number;
    s.customer.number = number;
    const QByteArray ibkBytes = a.data(2, 13);
    const QString ibk = favRawText(s, ibkBytes);
    // The field's last byte is left out of the test.
    if (!favPresent(ibkBytes.left(12))) {
        s.fav.entryMissing = true;
        app.ui.memo2(QStringLiteral("Ne postoji  kupac  broj ") + QString::number(number));
        s.AnswerText = favFormat("0000", number);
        s.CmdDone = true;
        return;
    }
    // A search by IBK that found nothing answers the number field FF FF.
    if (number == 0x10000) {
        app.ui.memo2(QStringLiteral("Ne postoji  kupac IBK broj ") + ibk);
        s.CmdDone = true;
        return;
    }
    std::array<QString, 4> texts;  // name, address lines 1 to 3
    for (int i = 0; i < 4; ++i) {
        const QByteArray raw = a.data(15 + 18 * i, 18);
        // The name and address fields lie 18 bytes apart at 15, 33, 51 and 69. A field equal to
        // s.FFLine is shown and stored as empty.
        texts[size_t(i)] = raw == s.FFLine ? QString() : favText(s, raw);
    }
    // A zero in byte 107 means deletion is allowed.
    const QString deletable = a.d(107) == 0 ? QStringLiteral("DA") : QStringLiteral("NE");
    // The four amounts are five bytes each, from 87 to 107, one per tax letter listed below.
    const std::array<double, 4> turnovers{a.amount(87), a.amount(92), a.amount(97), a.amount(102)};

    QString line = favFormat("0000", number) + u' ' + padLeft(ibk, 13) + u' ';
    for (const QString& t : texts) line += padLeft(t.left(18), 18) + u' ';
    // The blank goes only between the amounts, so the line ends without a trailing blank.
    for (int i = 0; i < 4; ++i) line += (i ? QStringLiteral(" ") : QString()) + favFormat("0000000000.00", turnovers[size_t(i)]);
    s.AnswerText = line;

    if (favTablesOpen(app)) {
        Tables& db = *app.db;
        storeRow(db.f_kupci, db.FID_KUPACA, f_kupci::F_SIFRA_KUPCA, number, [&](Table& t) {
            t.setString(f_kupci::F_NAZIV_KUPCA, texts[0]);
            t.setString(f_kupci::F_ADR_A_KUPCA, texts[1]);
            t.setString(f_kupci::F_ADR_B_KUPCA, texts[2]);
            t.setString(f_kupci::F_ADR_C_KUPCA, texts[3]);
            t.setString(f_kupci::F_IBO_KUPCA, ibk);
        });
        db.f_kupci.mergeChangeLog();
    }
    s.CmdDone = true;
    app.ui.memo2(QStringLiteral("  Funkcija  ") + QString::number(a.command()) + s.CmdLabel +
                 QStringLiteral(" izvrsena korektno   ") + kFavCrLf + QStringLiteral(" Sifra kupca    ") +
                 QString::number(number) + kFavCrLf + QStringLiteral(" IBK kupca      ") + ibk + kFavCrLf +
                 QStringLiteral(" Naziv kupca    ") + texts[0] + kFavCrLf + QStringLiteral(" Adresa lin1    ") +
                 texts[1] + kFavCrLf + QStringLiteral(" Adresa lin2    ") + texts[2]);
    QString tail = QStringLiteral(" Adresa lin3    ") + texts[3] + kFavCrLf + QStringLiteral(" Brisanje dozvoljeno ") +
                   deletable + kFavCrLf;
    // The letters follow tax indices 0 to 3, in the same order favDepartmentTaxIndex maps them.
    const char* letters[] = {"A", "E", "J", "K"};
    for (int i = 0; i < 4; ++i)
        tail += QStringLiteral(" Promet grupa ") + QLatin1String(letters[i]) + u' ' +
                favFormat("####0.00", turnovers[size_t(i)]) + kFavCrLf;
    app.ui.memo2(tail);
}

}  // namespace kovra
