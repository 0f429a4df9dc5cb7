#pragma once

namespace kovra {

struct App;
struct Link;

// The parsers of the VNT status and device-information answers. Each reads
// the checked answer at offset 0 of `InputBuffer` through its fixed window,
// clears `CmdDone` first (and `AnswerText` where it gives a text result),
// writes its report to Memo2 and sets `CmdDone` when the answer was complete.
// A number field the device must send as a number throws kovra::Error when
// it is not one; the link reports it.

void parseVnt62DateTime(App& app);          // AnswerText: the date-and-time text
void parseVnt64LastFiscalRecord(App& app);
void parseVnt68FreeFiscalRecords(App& app);
void parseVnt74Status(App& app);            // StatusHex
void parseVnt90Diagnostics(App& app);       // LastSerialNo, LastFiscalNo
void parseVnt96TaxRateWrite(App& app);
void parseVnt99IboIpo(App& app);            // LastIbo, TradeMode
void parseVnt128Constants(App& app);        // LogoWidth, LogoHeight
void parseVnt149TextLine(App& app);         // AnswerText: the line's text
void parseVnt150Parameter(App& app);        // AnswerText: the parameter's value
void parseVnt160MemoryBlock(App& app);      // AnswerText: 64 hex figures

// Registers the parsers above in the VNT routing table by command number.
void installVntStatusParsers(Link& link);

}  // namespace kovra
