// The state a device leaves the factory with in the demo: enough of every
// store that each read has something to show.
#include "vnt/vnt_fiscal.h"
#include "vnt/vnt_state.h"

namespace kovra::emu::vnt {

namespace {

// Converts a UTF-8 literal to device bytes through deviceBytes. "sample" is the field an error
// would name, so each literal below may hold only characters up to U+00FF or national letters from
// the device table.
QByteArray dev(const char* utf8) { return deviceBytes(QString::fromUtf8(utf8), "sample"); }

// Without a time, a moment falls at 21:00, so each sample daily report is stamped in the evening
// of its day.
QDateTime at(int y, int m, int d, int hh = 21, int mm = 0) {
    return QDateTime(QDate(y, m, d), QTime(hh, mm, 0));
}

// Fills a kProgramSize image with 0xFF, writes 16 KiB of pseudo-random bytes at the start and puts
// an identifying text at offset 0x100. The generator has a fixed seed, so every run yields the
// same bytes and the same compressed size in toJson.
QByteArray makeProgramImage() {
    QByteArray image(kProgramSize, char(0xFF));
    quint32 x = 0x1234567u;
    for (int i = 0; i < 16 * 1024; ++i) {  // the firmware's code area
        // Linear congruential step; bits 16 to 23 of each new state become one byte.
        x = x * 1103515245u + 12345u;
        image[i] = char((x >> 16) & 0xFF);
    }
    const QByteArray id("KOVRA VNT FIRMWARE 01.23");
    image.replace(0x100, id.size(), id);
    return image;
}

// Built once: every device shares it until a state file brings another.
QByteArray sampleProgramImage() {
    // A function-local static is built on the first call only; each later call returns a
    // QByteArray sharing that same buffer.
    static const QByteArray image = makeProgramImage();
    return image;
}

}  // namespace

// Fills the stores with 12 articles, five departments, four operators, three customers, rates,
// text lines, every parameter, a logo, identities and 36 days of fiscal memory. Everything else
// keeps its field default.
VntState VntState::sample() {
    VntState s;
    struct A { int n; const char* name; const char* bar; int group; int tax; qint64 cents; };
    const A arts[] = {
        {1, "Čokolada mliječna", "3870001000017", 1, 0, 245},
        {2, "Šećer 1kg", "3870001000024", 1, 0, 189},
        {3, "Žvakaća guma", "3870001000031", 1, 0, 100},
        {4, "Ćevapi 10 kom", "0", 2, 0, 850},
        {5, "Mlijeko 1l", "123", 3, 1, 1250},
        {6, "Đus narandža", "3870001000055", 3, 0, 320},
        {7, "Hljeb bijeli", "3870001000062", 2, 1, 90},
        {8, "Sir gauda", "3870001000079", 3, 0, 1499},
        {9, "Kafa mljevena", "3870001000086", 1, 0, 675},
        {10, "Čaj kamilica", "3870001000093", 1, 2, 210},
        {11, "Šampon 250ml", "3870001000109", 4, 0, 495},
        {12, "Novine dnevne", "0", 5, 3, 150},
    };
    for (const A& a : arts) {
        Article x;
        x.number = a.n;
        x.name = dev(a.name);
        x.barcode = a.bar;
        x.group = a.group;
        x.tax = a.tax;
        x.priceCents = a.cents;
        // Sales scale with the article number. Article 5 at 1250 cents gets 5 × 3500 = 17500
        // thousandths (17.5 pieces) and 1250 × 5 × 35 / 10 = 21875 cents, which is 17.5 × 12.50.
        x.soldMilli = qint64(a.n) * 3500;
        x.valueCents = a.cents * a.n * 35 / 10;
        // 999999999 is the highest stock fromJson accepts for stockMilli, so the saved sample
        // loads back.
        x.stockMilli = 999999999;
        x.programmed = "01-03-24";
        s.articles.insert(x.number, x);
    }
    const char* deps[] = {"Prehrana", "Meso i mesnato", "Mliječni proizvodi", "Kozmetika", "Štampa"};
    const int depTax[] = {0, 0, 1, 0, 3};
    // Only departments 1 to 5 of the 50 get names and totals; department 3 (i = 2), for example,
    // gets 37500 thousandths and 13650 cents for the day.
    for (int i = 0; i < 5; ++i) {
        s.departments[i].name = dev(deps[i]);
        s.departments[i].tax = depTax[i];
        s.departments[i].dailyQtyMilli = 12500 * (i + 1);
        s.departments[i].dailyValueCents = 4550 * (i + 1);
        s.departments[i].periodQtyMilli = 312500 * (i + 1);
        s.departments[i].periodValueCents = 113750 * (i + 1);
    }
    const char* ops[] = {"Ana Kovačević", "Đorđe Šarić", "Marija Žuljević", "Servis"};
    // Only the first four of the 20 operators are named; operator 1 (i = 0) gets zero discounts,
    // corrections and refunds, since those counts are multiples of i.
    for (int i = 0; i < 4; ++i) {
        Operator& o = s.operators[i];
        o.name = dev(ops[i]);
        o.receipts = 120 * (i + 1);
        o.sales = 340 * (i + 1);
        o.salesCents = 1234567 * (i + 1);
        o.discounts = 3 * i;
        o.discountCents = 1500 * i;
        o.corrections = i;
        o.correctionCents = 250 * i;
        o.refunds = i;
        o.refundCents = 499 * i;
    }
    struct C { const char* ibk; const char* name; const char* a1; const char* a2; const char* a3; };
    const C custs[] = {
        {"4200000000011", "Trgovina Čelik", "Banja Luka", "Kralja Petra 5", "78000"},
        {"4200000000028", "Pekara Žito", "Doboj", "Njegoševa 12", "74000"},
        {"4200000000035", "Šumarija d.o.o.", "Prijedor", "Majke Jugovića 3", "79101"},
    };
    for (const C& c : custs)
        s.customers.append(Customer{c.ibk, dev(c.name), {dev(c.a1), dev(c.a2), dev(c.a3), " "}});
    // Hundredths of a percent: A is 17.00, E is 0, J and K are unset.
    s.taxRates = {1700, 0, -1, -1};
    // All six keys lie in the ranges isTextLine allows; lines without national letters are stored
    // as plain ASCII without dev.
    s.textLines = {{40, dev("  TRGOVINA \"KOVAČ\"")}, {41, dev("  Banja Luka")}, {42, "  Kralja Petra 5"},
                   {43, "  tel. 051/000-000"}, {60, dev("  Hvala na posjeti!")}, {61, "  Dobro dosli"}};
    // Every parameter from 1 to kParameters starts as "0"; parameter 1 then becomes "1" and the
    // logo parameter holds the logo height as text.
    for (int p = 1; p <= kParameters; ++p) s.parameters.insert(p, "0");
    s.parameters[1] = "1";
    s.parameters[kLogoParameter] = QByteArray::number(s.logoHeight);
    // A framed bar as the logo: the border and a filled middle band.
    const int w = s.logoWidth / 8;
    for (int y = 0; y < s.logoHeight; ++y) {
        QByteArray line(w, 0);
        if (y == 0 || y == s.logoHeight - 1 || (y >= 40 && y < 56)) line.fill(char(0xFF));
        line[0] = char(quint8(line[0]) | 0x80);
        line[w - 1] = char(quint8(line[w - 1]) | 0x01);
        s.logo.append(line);
    }
    s.ibo = "4200000000004";
    s.ipo = "100000000001";
    s.tradeMode = 0xCC;
    s.serialNo = "KV100123";
    s.fiscalNo = "AB123456";
    s.version = "01.23";
    // 2 + 8 + 6 = 16 bytes, the length fromJson pads or cuts a loaded preamble to.
    s.fiscalPreamble = QByteArray("FM") + s.fiscalNo + QByteArray(6, char(0xFF));

    QList<FiscalRecord>& fm = s.fiscalRecords;
    fm.append({kHeader, headerRecord(at(2024, 1, 15, 10, 0), s.fiscalNo)});
    fm.append({kIboIpo, iboIpoRecord(at(2024, 1, 15, 10, 5), s.ibo, s.ipo, 1)});
    fm.append({kTaxChange, taxChangeRecord(at(2024, 1, 15, 10, 6), 1, {1700, -1, -1, -1})});
    fm.append({kIbsaChange, ibsaRecord(at(2024, 1, 15, 10, 7), 1, "1000000000000001")});
    for (int day = 1; day <= 36; ++day) {
        // Day n is n days after the setup records' date, at 21:00.
        const QDateTime t = at(2024, 1, 15).addDays(day);
        DailyFigures f;
        f.number = day;
        f.counts = {40 + day, 40 + day, 2, 2, day, 1, 0, 3};
        f.cumulative = 1000000LL * day + 12345;
        f.cancelled = 500 * day;
        f.turnover = {qint32(150000 + 1000 * day), qint32(2000 * day), 0, 0};
        f.refunds = {qint32(100 * (day % 3)), 0, 0, 0};
        f.discounts = {qint32(50 * (day % 5)), 0, 0, 0};
        // Tax contained in a gross turnover at 17%: day 1 has 151000 × 17 / 117 = 21940 after
        // integer division.
        f.taxes = {qint32((150000 + 1000 * day) * 17 / 117), 0, 0, 0};
        fm.append({kDailyReport, dailyRecord(t, f)});
        // Days 6, 12, ..., 36 add a customer report for customers[day / 6 % 3]: day 6 takes index
        // 1, day 12 index 2, day 18 index 0.
        if (day % 6 == 0)  // wholesale days: a report by customer follows
            fm.append({kCustomerReport, customerRecord(s.customers[day / 6 % 3].ibk, 0x11,
                                                       {qint32(25000 * day), qint32(3632 * day)})});
        // One-off records follow the daily reports of days 10, 20 and 25; the day-25 tax change
        // carries the same rates as s.taxRates.
        if (day == 10) fm.append({kReset, resetRecord(t.addSecs(600), 1)});
        if (day == 20)
            fm.append({kService, serviceRecord(t.addSecs(7200), t.addSecs(3600), 1, 1)});
        if (day == 25) fm.append({kTaxChange, taxChangeRecord(t.addSecs(60), 2, {1700, 0, -1, -1})});
    }
    s.programImage = sampleProgramImage();
    return s;
}

}  // namespace kovra::emu::vnt
