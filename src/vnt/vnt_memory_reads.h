#pragma once
// The VNT "Fiskalne Funkcije" reads: program and fiscal memory copied byte for
// byte (VNT 160), and the device's articles, departments, cashiers and
// customers copied as fixed-width records, each into a file the user names.
//
// Every loop shows the "MOLIM SACEKAJTE" window, lets the window work after
// each record, gives up after four requests in a row that brought no answer,
// and stops after the current request when Session::AbortFlag is set (the
// window's "Prekid" button): what was written stays in the file.
#include <QString>

#include "shell/registry.h"

namespace kovra {

struct App;

// The address bounds of the two memories (exclusive ends).
inline constexpr qint64 kProgramMemoryEnd = 0x80000;
inline constexpr qint64 kFiscalMemoryEnd = 0x200000;

// Consecutive unanswered requests after which a loop gives up.
inline constexpr int kMaxFailures = 4;

// How a loop ended.
enum class ReadEnd { Complete, Failed, Stopped };

// Copies memory `option` ('P' program, 'F' fiscal) from `start` while below
// `end`, in 32-byte blocks, into `fileName` ('F': into dy.bin of the program
// folder, then decoded into `fileName`, also when the copy ended early).
// A start at or above the end reads the one block at the start.
ReadEnd GetMorlaMemory(App& app, const QString& fileName, char option, qint64 end, qint64 start);

// The menu items.
Outcome CitanjeProgramMem(App& app);
Outcome CitanjeFiskalneMem(App& app);
Outcome CitanjeBazeArtikala(App& app);
Outcome CitanjeOdjeljenja(App& app);
Outcome CitanjeKasira(App& app);
Outcome CitanjeKupaca(App& app);

// One record of a code-list file: `text` filled with blanks (or cut) to
// `size` - 2 characters, then CR LF, in the code page of `fontCharset`.
QByteArray fixedRecord(const QString& text, int size, int fontCharset);

}  // namespace kovra
