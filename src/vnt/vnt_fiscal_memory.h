#pragma once
// The decoder of the fiscal memory copy `dy.bin`: a chain of typed,
// length-prefixed records turned into a text report, one block of lines per
// record.
//
// dy.bin: 16 bytes not used, then the type and the length of the first
// record, then the records one after the other. The last two bytes of a
// record give the type and the length of the next one; the chain ends at the
// type 0xFF or at the end of the file. Known types: 1 "HEDER", 2 "IBO/IPO",
// 3 "DNEVNI IZVJESTAJ", 4 "RESET", 5 "PROMJENA PORESKE STOPE",
// 8 "SERVISNA INTERVENCIJA", 9 "PROMJENA IBSA", 17 "DNEVNI IZVJESTAJ PO
// KUPCIMA"; records of other types are passed over.
//
// Every record is read into one 256-byte buffer that the next record reuses:
// a record cut by the end of the file is decoded from the bytes read and what
// the buffer still holds, and no field is ever read outside the buffer. A
// record shorter than its two-byte trailer ends the walk: it holds no fields
// and names no next record.
#include <QByteArray>
#include <QString>

class QIODevice;

namespace kovra {

// When the report reaches the file: after every line, or after every record
// (one write for the whole block). A full 2 MiB copy makes some half a
// million lines: one write each costs several hundred milliseconds, one write
// per record about a fifth of that. Per record is the default; a run that
// fails still leaves every finished block on disk.
enum class FlushEvery { Line, Record };

// The file name of the raw copy in the program folder.
inline constexpr char kFiscalMemoryFile[] = "dy.bin";

// Walks the chain read from `in` and writes the report to `out`, flushing a
// file device as `flush` says. Throws kovra::Error when `out` cannot be
// written.
void decodeFiscalMemory(QIODevice& in, QIODevice& out, FlushEvery flush = FlushEvery::Record);

// The report of an in-memory copy.
QByteArray decodeFiscalMemory(const QByteArray& copy);

// Decodes `dy.bin` of the program folder into `outputFile`, which is created
// or emptied first. Throws kovra::Error when dy.bin cannot be opened (the
// output file is then left alone) or the output cannot be created or
// written.
void DecodeFiscalMemory(const QString& folder, const QString& outputFile,
                        FlushEvery flush = FlushEvery::Record);

}  // namespace kovra
