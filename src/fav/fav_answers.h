#pragma once
#include <QString>

namespace kovra {

struct App;
struct Link;
struct Session;
struct CurrentArticle;

// The FAV answer parsers. Each reads the checked answer frame at the start of
// InputBuffer, sets CmdDone (and FrameOK for 116), leaves its text result in
// AnswerText, adds its lines to Memo2, keeps its values in Session::fav and
// the current-entry values, and stores read entries in the tables while the
// database is open.
//
// An answer too short for the fields its parser reads is bad input: it adds
// "Neispravan format odziva!", leaves CmdDone clear and stores nothing.

// Registers every parser below in the FAV routing table by command byte and
// makes command 103 the link's connection test.
void installFavParsers(Link& link);

void favAnswer28(App& app);       // receipt paid notice
void favAnswer31(App& app);       // general acknowledgement
void favAnswerRecord(App& app);   // generic record: 51, 53-56, 58, 61-74
void favAnswer98(App& app);       // program memory block
void favAnswer99(App& app);       // fiscal-memory program block
void favAnswer101(App& app);      // header or advertising line
void favAnswer102(App& app);      // line write confirmation
void favAnswer103(App& app);      // system parameters
void favAnswer107(App& app);      // tax rate
void favAnswer108(App& app);      // tax-rate write confirmation
void favAnswer111(App& app);      // department
void favAnswer112(App& app);      // department write confirmation
void favAnswer113(App& app);      // group
void favAnswer114(App& app);      // group write confirmation
void favAnswer115(App& app);      // article
void favAnswer116(App& app);      // article write confirmation
void favAnswer117(App& app);      // operator
void favAnswer118(App& app);      // operator write confirmation
void favAnswer119(App& app);      // logo line
void favAnswer121(App& app);      // end of the PC dialogue
void favAnswer123(App& app);      // daily-report customer page
void favAnswer124(App& app);      // customer turnover of a daily report
void favAnswer125(App& app);      // customer
void favAnswer126(App& app);      // customer write confirmation
void favAnswer127(App& app);      // fiscal-memory record

// The article answer mode. Read mode: every article answer is shown and
// stored. Write mode: only the answer for the article just written, whose
// number and name are recorded here before command 116 goes out.
void setArticleReadMode(Session& s);
void setArticleWriteMode(Session& s, int number, const QString& nameAsTyped);

// The article as the device holds it after a write of `typed`: the name
// trimmed, cut to its 36 characters and through the device characters and
// back, the bar code as its packed field gives it back, the price to the
// cent.
CurrentArticle favArticleAsHeld(const Session& s, const CurrentArticle& typed);

// AnswerText of answer 101 holds the line's device bytes, one character per
// byte; this is the line as the program shows it.
QString favTextLineFromAnswer(const Session& s);

// Whether the answer just received is the read answer to the request just
// sent and names `number` (see FavValues::answeredNo): a loop over numbers
// must not take a late answer for another number, or for another command,
// as this one. Each exchange clears answeredNo before its request.
bool favAnswerNames(const Session& s, qint64 number);

// The one number of an answer that names two (123: report and page; 124:
// customer and report).
constexpr qint64 favAnswerKey(qint64 first, qint64 second) { return first * 65536 + second; }

}  // namespace kovra
