#pragma once
#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "shell/registry.h"
#include "shell/ui.h"

namespace kovra {

struct App;
class SourceReader;

// "TFrmImport" ("FISCAL IMPORT DATA"): the article import dialog's steps over
// its form (ImportForm). "Otvori" opens a source of the chosen kind and lists
// its columns, "Dodaj" and "Obrisi" pair them with the article columns, "..."
// clears the ISAM format, "Upisi" imports every source row into f_roba.
class ArticleImportDialog : public LiveDialog {
public:
    explicit ArticleImportDialog(App& app);
    ~ArticleImportDialog() override;

    Form& form() override { return form_; }
    QStringList buttons() const override;
    bool enabled(const QString& button) const override;
    void press(const QString& button) override;

    // How the last "Upisi" ended: none ran yet, it ran to its end, it failed.
    enum class WriteResult { None, Done, Failed };
    WriteResult lastWrite() const { return lastWrite_; }

    // What "Otvori" chose, kept so that each "Upisi" reads the source from
    // its start again (a reader goes through its rows once).
    struct Source {
        int kind = 0;           // rgTipovi
        QString file;           // the file, or for IB the database ("host:path" too)
        QChar delimiter;        // the text kinds
        QString isam;           // JET: the format chosen in cbISAM
        QString sheet;          // JET Excel
        QString password;       // ACCESS
        QString table;          // ACCESS, IB, JET without a format
    };

private:
    void otvori();
    void upisi();
    std::optional<QString> askTable(const QString& file, bool proposeAccessTable);

    App& app_;
    Form form_;
    std::optional<Source> source_;
    bool editing_ = true;  // "Dodaj", "Obrisi" and "Upisi" live
    WriteResult lastWrite_ = WriteResult::None;
};

// Opens `source` again from its start; raises with the reader's text.
std::unique_ptr<SourceReader> openImportSource(const ArticleImportDialog::Source& source);

// "Robe - Atrikli/Import Baze": the import dialog over the article table,
// which is written to f_roba.cds when the dialog closes.
Outcome ArticlesImportBaze(App& app);

}  // namespace kovra
