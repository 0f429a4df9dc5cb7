#pragma once
#include <QByteArray>
#include <QString>

namespace kovra {

struct App;
struct CurrentCustomer;

// The FAV request operations, one per command number. Each advances SeqNo,
// builds its frame, sets CmdLabel where the command has a label, and sends it
// with Send_Fn2; the answer has been parsed when the call returns, and the
// caller reads the outcome from the Session (CmdDone, FrameOK, AnswerText,
// the current-entry values, Session::fav).
//
// Numbers travel as the device counts them: article, operator and customer
// numbers as number - 1, indexes and line numbers as they are, 16-bit fields
// little-endian. Write requests end with the IBSA number of vga3d.dat; when
// that store cannot be read its error is shown and nothing is sent.

void favCommand31(App& app);   // leave fiscal-printer mode
void favCommand40(App& app);   // paper feed
void favCommand41(App& app);   // open the cash drawer
void favCommand68(App& app, int record);  // electronic book record
void favCommand98(App& app, int block);   // program memory block
void favCommand99(App& app, int block);   // fiscal-memory program block
void favCommand101(App& app, int line);   // read a header or advertising line
// Writes the current text line (Session::textLine.text) as line `line`,
// which becomes the line being written (Session::textLine.number). A line
// number above 255 (or below 0) is refused with its "nije uradjena" line in
// Memo2, CmdDone and FrameOK cleared, nothing sent.
void favCommand102(App& app, int line);
void favCommand103(App& app);  // system parameters; clears CmdDone first
void favCommand107(App& app, int index);  // read a tax rate
// Writes the four current tax rates (Session::taxRates) as four requests,
// indexes 0 to 3, each followed by a 100 ms pause. A rate the 16-bit field
// cannot hold (negative, above 655.35, not a number) stops the write before
// any request, with the "nije uradjen" line of its index.
void favCommand108(App& app);
void favCommand111(App& app, int index);  // read a department
// Writes a department. An empty name empties the department in the device
// (18 bytes 0xFF), as the callers' own 0xFF name would.
void favCommand112(App& app, const QString& name, int index, int group, double price, int taxIndex);
void favCommand113(App& app, int index);  // read a group
// Reads article `article`; refuses numbers outside 1 to 11999 with
// "Nekorektna šifra artikla!" and sends nothing. Clears CmdDone first.
void favCommand115(App& app, int article);
// Writes the current article (Session::article); a name empty after
// trimControls deletes it. Clears CmdDone and FrameOK first.
void favCommand116(App& app);
void favCommand117(App& app, int number);  // read an operator, 1 to 25
// Writes the current operator (Session::op). A password the 32-bit field
// cannot hold (above 4294967295, or negative) is refused as favCommand102
// refuses a line.
void favCommand118(App& app);
void favCommand119(App& app, int line);  // read a logo line
// Writes one logo line: the 27 bytes of the picture row, each bit-reversed.
// A line number that does not fit its byte is refused as by favCommand102.
void favCommand120(App& app, int line, const QByteArray& row);
void favCommand121(App& app);  // end of the PC dialogue
void favCommand123(App& app, int report, int page);  // report number as counted from 1
void favCommand124(App& app, int customerIndex, int reportIndex);
// Reads customer `number`; an IBK other than "9999999999999" asks the
// device to search by it.
void favCommand125(App& app, int number, const QString& ibk);
// Writes a customer; the IBK "0000000000000" deletes it. An IBK that is not
// 13 characters long is refused with "Neispravan IBK broj kupca!" in Memo2.
void favCommand126(App& app, const CurrentCustomer& customer);
void favCommand127(App& app, int record);  // fiscal-memory record

}  // namespace kovra
