#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

struct App;

// The requests of the VNT command set, one operation per command (and option).
//
// Each operation checks its parameters (a refused request sends nothing and
// leaves `CmdDone` as it was; most add their refusal line to Memo2), advances
// `SeqNo`, builds the whole frame, sets `CmdLabel` and runs one exchange
// through Send_Fn3, which clears `CmdDone` and `FrameOK` first. The caller reads
// the outcome from the Session (`CmdDone`, `AnswerText`, the values the
// answer parsers leave) and from Memo2.
//
// Numbers written "nnnn" travel as exactly four figures (modulo 10000), "nn"
// as two (modulo 100), "pppppp" as six (modulo 1000000); other numbers as
// their plain decimal text. Names are cut to their field width, then pass
// through ToVntText.

// Tax letters of the four tax-rate indexes: 0 "A", 1 "E", 2 "J", 3 "K".
// 0 for an index outside the table.
char vntTaxLetter(int taxIndex);

// The bar code as an article record carries it: trimmed, "0" when empty, cut
// to 13, then leading zeros dropped while more than one figure remains
// ("  000123 " -> "123", "0000" -> "0").
QString vntTravellingBarCode(const QString& barCode);

// 61: the date-and-time text as the caller gives it (dd-mm-yy hh:mm:ss).
void vnt61WriteDateTime(App& app, const QString& dateTime);
void vnt62ReadDateTime(App& app);
void vnt63ShowDateTime(App& app);
void vnt64ReadLastFiscalRecord(App& app);
void vnt68ReadFreeFiscalRecords(App& app);
void vnt71PrintDiagnostics(App& app);
void vnt74ReadStatus(App& app);
// 90: one option byte; every caller gives '1'.
void vnt90ReadDiagnostics(App& app, char option = '1');
// 96: the four current tax rates, "-1" for an unset one (17,-1,-1,-1).
void vnt96WriteTaxRates(App& app);
void vnt97ReadTaxRates(App& app);
void vnt99ReadIboIpo(App& app);
// 101: the current operator's number and password, then the new password.
void vnt101WriteOperatorPassword(App& app, qint64 newPassword);
// 102: the current operator's number, password and name.
void vnt102WriteOperatorName(App& app);

// 107: articles.
void vnt107ReadArticle(App& app, int articleNo);    // option R
// Option P, from the current article. Cuts and converts the name and strips
// the bar code, and keeps both as the current article's. An article whose
// tax-rate index has no tax letter is refused.
void vnt107WriteArticle(App& app);
void vnt107DeleteArticle(App& app, int articleNo);  // option D
void vnt107FindFirstArticle(App& app, char start = 0);  // option F
void vnt107FindNextArticle(App& app);               // option N

// 112: one operator's figures, 1 to 20. Keeps the number for the answer and
// clears the name kept with it.
void vnt112ReadOperator(App& app, int operatorNo);

// 115: logo line `line` of `logoBuffer`, `LogoWidth` / 8 bytes from
// `pixelOffset` + line × that width, as upper-case hex figures. A line that
// would not fit into one request, or that lies outside the buffer, is refused
// with a Memo2 line.
void vnt115WriteLogoLine(App& app, int line, const QByteArray& logoBuffer, int pixelOffset);

void vnt128ReadConstants(App& app);

// 131: departments. The department number is the current article's group.
void vnt131ReadDepartment(App& app, int departmentNo);  // option R
// Option P, from the current department; converts its name and keeps it.
void vnt131WriteDepartment(App& app, int linkedArticleNo = 0);

// 149: text lines 40 to 47, 60 to 64 and 600 to 609.
void vnt149ReadTextLine(App& app, int line);                       // option R
void vnt149WriteTextLine(App& app, int line, const QString& text);  // option P

// 150: system parameters 1 to 42.
void vnt150ReadParameter(App& app, int parameter);                        // option R
void vnt150WriteParameter(App& app, int parameter, const QString& value);  // option P

// 152: customers, by their 13-character IBK (blanks around it are dropped).
void vnt152WriteCustomer(App& app, int customerNo, const QString& ibk, const QString& name,
                         const QString& address1, const QString& address2,
                         const QString& address3);  // option P
void vnt152DeleteCustomer(App& app, const QString& ibk);  // option D
void vnt152ReadCustomer(App& app, const QString& ibk);    // option R
// Option F: the start byte must be 0 or 1, anything else sends nothing.
void vnt152FindFirstCustomer(App& app, char start = 0);
void vnt152FindNextCustomer(App& app);  // option N

// 160: one memory block; option 'F', 'M', 'P' or 'X'.
void vnt160ReadMemory(App& app, char option, quint32 address);
// The address as it travels: eight hex figures, leading "00" pairs dropped
// while three or more figures remain (0x1A20 -> "1A20", 0 -> "00").
QByteArray vntMemoryAddress(quint32 address);

// 163: logon with the IBSA number; nothing is sent unless it has exactly 16
// characters.
void vnt163IbsaLogon(App& app, const QString& ibsa);
// The same with the number kept in the protected store vga3d.dat.
void vnt163IbsaLogon(App& app);

void vnt166PrintParameters(App& app);

}  // namespace kovra
