#pragma once
// Keys of settings.ini that several parts of the program read or write, one
// constant each, so that a misspelt key fails to compile instead of reading
// the default at a user's desk.
#include <QString>

// The constant's name is the key: written once, so the two cannot differ.
#define KOVRA_SETTING_KEY(name) inline const QString name = QStringLiteral(#name)

namespace kovra::keys {
KOVRA_SETTING_KEY(F_FISKUREDJ);     // device family: 3 VNT, 2 FAV
KOVRA_SETTING_KEY(F_BROJ_KASE);     // FAV address, six hex figures
KOVRA_SETTING_KEY(F_IDKASA);        // FAV frame byte 1
KOVRA_SETTING_KEY(F_VERZDRZ);       // FAV frame byte 2
KOVRA_SETTING_KEY(F_COMMLOGFILE);   // communication trace file
KOVRA_SETTING_KEY(F_FONT_CHARSET);  // 1, 204 or 238
KOVRA_SETTING_KEY(PLU_IMP_EXP_FORMAT);  // "SD": articles as CCCCC.PLU
KOVRA_SETTING_KEY(F_COMPORTNUMBER);    // serial port number, 1 = COM1
KOVRA_SETTING_KEY(F_COMPORTBAUDRATE);  // line speed (VNT)
}  // namespace kovra::keys

// The text files of the export and import: each key is the file's own name
// and its default value, so F_KUPCI_txt is the key "F_KUPCI.txt".
#define KOVRA_TEXT_FILE_KEY(name) inline const QString name##_txt = QStringLiteral(#name ".txt")

namespace kovra::keys {
KOVRA_TEXT_FILE_KEY(F_KUPCI);
KOVRA_TEXT_FILE_KEY(F_OBJEKAT);
KOVRA_TEXT_FILE_KEY(F_ROBA);
KOVRA_TEXT_FILE_KEY(F_OPERATERI);
KOVRA_TEXT_FILE_KEY(F_PORESKE_STOPE);
KOVRA_TEXT_FILE_KEY(F_GRUPEROBA);
}  // namespace kovra::keys

#undef KOVRA_TEXT_FILE_KEY
#undef KOVRA_SETTING_KEY
