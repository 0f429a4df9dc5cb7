#include "import/dbf_source.h"

#include <shapefil.h>

#include <iconv.h>
#include <strings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

#include "shell/codepage.h"
#include "shell/errors.h"

namespace kovra {
namespace {

// ---- The file as shapelib sees it ------------------------------------------
//
// shapelib reads through its I/O hooks. Ours serve the bytes we have already
// read and checked, so that the library sees exactly what the checks saw, a
// file named "ARTIKLI.Dbf" or "artikli.txt" opens as well as "artikli.dbf"
// (the library itself only tries ".dbf" and ".DBF" beside the name), and
// nothing it reads can differ from the file we validated.

struct MemoryFile {
    const QByteArray* bytes;
    SAOffset pos = 0;
};

struct OpenFiles {
    const QByteArray* dbf;
    const QByteArray* cpg;  // null: no code page file beside the table
};

// The hooks carry no user data; the files to serve are known only while
// DBFOpenLL runs, on this thread.
thread_local const OpenFiles* filesBeingOpened = nullptr;

MemoryFile* asMemory(SAFile file) { return reinterpret_cast<MemoryFile*>(file); }

bool endsWithNoCase(const char* name, const char* suffix) {
    const size_t n = std::strlen(name), m = std::strlen(suffix);
    return n >= m && strcasecmp(name + n - m, suffix) == 0;
}

SAFile memOpen(const char* name, const char* access) {
    if (!filesBeingOpened || std::strpbrk(access, "wa+")) return nullptr;
    const QByteArray* bytes = nullptr;
    if (endsWithNoCase(name, ".dbf"))
        bytes = filesBeingOpened->dbf;
    else if (endsWithNoCase(name, ".cpg"))
        bytes = filesBeingOpened->cpg;
    if (!bytes) return nullptr;
    return reinterpret_cast<SAFile>(new MemoryFile{bytes});
}

SAOffset memRead(void* p, SAOffset size, SAOffset nmemb, SAFile file) {
    MemoryFile* f = asMemory(file);
    const auto total = SAOffset(f->bytes->size());
    if (size == 0 || nmemb == 0 || f->pos >= total) return 0;
    const SAOffset items = std::min(nmemb, (total - f->pos) / size);
    // Like fread: a partial last item is copied too, but not counted.
    const SAOffset bytes = std::min(size * nmemb, total - f->pos);
    std::memcpy(p, f->bytes->constData() + f->pos, bytes);
    f->pos += bytes;
    return items;
}

SAOffset memWrite(void*, SAOffset, SAOffset, SAFile) { return 0; }

SAOffset memSeek(SAFile file, SAOffset offset, int whence) {
    MemoryFile* f = asMemory(file);
    const auto total = SAOffset(f->bytes->size());
    const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? f->pos : total;
    f->pos = base + offset;
    return 0;
}

SAOffset memTell(SAFile file) { return asMemory(file)->pos; }
int memFlush(SAFile) { return 0; }

int memClose(SAFile file) {
    delete asMemory(file);
    return 0;
}

int memRemove(const char*) { return -1; }
// The checks before opening make the library's own complaints unreachable;
// where one still comes, the read that failed is reported by its result.
void memError(const char*) {}

SAHooks memoryHooks() {
    SAHooks hooks;
    SASetupDefaultHooks(&hooks);
    hooks.FOpen = memOpen;
    hooks.FRead = memRead;
    hooks.FWrite = memWrite;
    hooks.FSeek = memSeek;
    hooks.FTell = memTell;
    hooks.FFlush = memFlush;
    hooks.FClose = memClose;
    hooks.Remove = memRemove;
    hooks.Error = memError;
    return hooks;
}

// ---- Checks before the library reads ---------------------------------------

constexpr int kFileHeader = 32;
constexpr int kFieldDescriptor = 32;
constexpr unsigned char kHeaderEnd = 0x0D;

unsigned u16(const QByteArray& b, int at) { return uchar(b[at]) | uchar(b[at + 1]) << 8; }

// The first byte of dBase III/IV/5, FoxPro and Visual FoxPro tables (with or
// without memo files); dBase II and anything else is not a file we read.
bool knownVersion(unsigned char v) {
    static constexpr unsigned char versions[] = {0x03, 0x04, 0x05, 0x30, 0x31, 0x32, 0x43, 0x63,
                                                 0x7B, 0x83, 0x8B, 0x8E, 0xCB, 0xE5, 0xF5, 0xFB};
    return std::find(std::begin(versions), std::end(versions), v) != std::end(versions);
}

struct Layout {
    qint64 records = 0;
    int headerLength = 0;
    int recordLength = 0;
};

// Everything shapelib trusts in the header, checked against the file's size
// the way the library will read it: field count from the header length up to
// the end mark, field widths laid end to end after the deletion flag.
Layout checkLayout(const QByteArray& b) {
    const qint64 size = b.size();
    if (size < kFileHeader)
        throw Error(
            QStringLiteral("Not a DBF file: %1 bytes, shorter than a DBF header").arg(size));
    if (!knownVersion(uchar(b[0])))
        throw Error(QStringLiteral("Not a DBF file (unknown version byte 0x%1)")
                        .arg(int(uchar(b[0])), 2, 16, QLatin1Char('0')));
    Layout l;
    // The top bit of the count is ignored, as the library ignores it.
    l.records = qint64(uchar(b[4])) | qint64(uchar(b[5])) << 8 | qint64(uchar(b[6])) << 16 |
                qint64(uchar(b[7]) & 0x7F) << 24;
    l.headerLength = int(u16(b, 8));
    l.recordLength = int(u16(b, 10));
    if (l.headerLength < kFileHeader + 1)
        throw Error(QStringLiteral("Damaged DBF header: header length %1").arg(l.headerLength));
    if (l.headerLength > size)
        throw Error(QStringLiteral("The DBF file is cut short: its header of %1 bytes ends past "
                                   "the end of the file (%2 bytes)")
                        .arg(l.headerLength)
                        .arg(size));
    if (l.recordLength < 1) throw Error(QStringLiteral("Damaged DBF header: record length 0"));

    const int slots = (l.headerLength - kFileHeader) / kFieldDescriptor;
    int fields = 0;
    int end = 1;  // the deletion flag comes first
    for (; fields < slots; ++fields) {
        const int at = kFileHeader + fields * kFieldDescriptor;
        if (uchar(b[at]) == kHeaderEnd) break;
        end += uchar(b[at + 16]);
    }
    if (fields == 0) throw Error(QStringLiteral("The DBF file has no fields"));
    if (end > l.recordLength)
        throw Error(QStringLiteral("Damaged DBF header: its fields need %1 bytes, a record has %2")
                        .arg(end)
                        .arg(l.recordLength));
    const qint64 needed = l.headerLength + l.records * l.recordLength;
    if (needed > size)
        throw Error(
            QStringLiteral(
                "The DBF file is cut short: %1 records of %2 bytes need %3 bytes, the file has %4")
                .arg(l.records)
                .arg(l.recordLength)
                .arg(needed)
                .arg(size));
    return l;
}

// ---- Code pages -------------------------------------------------------------

// The language driver byte of the header, to the code page it names.
const char* codePageOfDriver(int ldid) {
    switch (ldid) {
        case 0x01:
            return "CP437";
        case 0x02:
            return "CP850";
        case 0x03:
            return "CP1252";
        case 0x57:
            return "CP1252";
        case 0x58:
            return "CP1252";
        case 0x59:
            return "CP1252";
        case 0x64:
            return "CP852";
        case 0x65:
            return "CP866";
        case 0x26:
            return "CP866";
        case 0x66:
            return "CP865";
        case 0x67:
            return "CP861";
        case 0x6A:
            return "CP737";
        case 0x6B:
            return "CP857";
        case 0x7D:
            return "CP1255";
        case 0x7E:
            return "CP1256";
        case 0x87:
            return "CP852";
        case 0xC8:
            return "CP1250";
        case 0xC9:
            return "CP1251";
        case 0xCA:
            return "CP1254";
        case 0xCB:
            return "CP1253";
        default:
            return nullptr;
    }
}

// The code page iconv knows by name, from what shapelib reports: "LDID/n"
// from the header's driver byte, or the first line of a .cpg file
// ("UTF-8", "1250", "ANSI 1251", "88591", "windows-1250", ...).
QByteArray codePageName(const char* reported) {
    // Files made here by older tools carry no driver byte: they are in the
    // shop's own code page.
    const QByteArray fallback = "CP1250";
    if (!reported) return fallback;
    QByteArray s = QByteArray(reported).trimmed().toUpper();
    if (s.startsWith("LDID/")) {
        const char* name = codePageOfDriver(s.mid(5).toInt());
        return name ? QByteArray(name) : fallback;
    }
    if (s == "UTF-8" || s == "UTF8" || s == "65001") return "UTF-8";
    for (const char* prefix : {"ANSI ", "OEM ", "ANSI", "OEM"})
        if (s.startsWith(prefix)) {
            s = s.mid(qsizetype(std::strlen(prefix))).trimmed();
            break;
        }
    bool digits = !s.isEmpty();
    for (char c : s) digits = digits && c >= '0' && c <= '9';
    if (digits) return s.startsWith("8859") ? "ISO-8859-" + s.mid(4) : "CP" + s;
    return s.isEmpty() ? fallback : s;
}

// One field's bytes to text in the table's code page.
class Decoder {
public:
    explicit Decoder(const QByteArray& name) {
        if (name == "UTF-8")
            kind_ = Kind::Utf8;
        else if (name == "CP1250")
            kind_ = Kind::Cp1250;
        else if (name == "CP1251")
            kind_ = Kind::Cp1251;
        else {
            cd_ = iconv_open("UTF-8", name.constData());
            // A code page this system cannot decode: the shop's own is the
            // likeliest guess, and a wrong letter shows in the imported names.
            kind_ = cd_ == iconv_t(-1) ? Kind::Cp1250 : Kind::Iconv;
        }
    }
    ~Decoder() {
        if (kind_ == Kind::Iconv) iconv_close(cd_);
    }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    QString operator()(const char* s) {
        const QByteArray bytes = QByteArray::fromRawData(s, qsizetype(std::strlen(s)));
        switch (kind_) {
            case Kind::Utf8:
                return QString::fromUtf8(bytes);
            case Kind::Cp1250:
                return decodeCodePage(bytes, CodePage::Cp1250);
            case Kind::Cp1251:
                return decodeCodePage(bytes, CodePage::Cp1251);
            case Kind::Iconv:
                return viaIconv(bytes);
        }
        return {};
    }

private:
    enum class Kind { Utf8, Cp1250, Cp1251, Iconv };

    QString viaIconv(const QByteArray& bytes) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // A byte of a single-byte page becomes at most 3 bytes of UTF-8;
        // 4 per byte leaves room for any multi-byte page too.
        std::vector<char> out(size_t(bytes.size()) * 4 + 4);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* o = out.data();
        size_t outLeft = out.size();
        while (inLeft > 0) {
            if (iconv(cd_, &in, &inLeft, &o, &outLeft) != size_t(-1)) break;
            if (errno == E2BIG) break;
            // A byte the page does not define: one replacement character.
            if (outLeft < 3) break;
            std::memcpy(o, "\xEF\xBF\xBD", 3);
            o += 3;
            outLeft -= 3;
            ++in;
            --inLeft;
            iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        }
        return QString::fromUtf8(out.data(), qsizetype(o - out.data()));
    }

    Kind kind_ = Kind::Cp1250;
    iconv_t cd_ = iconv_t(-1);
};

// ---- The reader --------------------------------------------------------------

struct DbfCloser {
    void operator()(DBFInfo* h) const { DBFClose(h); }
};

class DbfSource : public SourceReader {
public:
    DbfSource(QByteArray dbf, const QByteArray* cpg) : bytes_(std::move(dbf)) {
        const Layout layout = checkLayout(bytes_);
        const OpenFiles files{&bytes_, cpg};
        SAHooks hooks = memoryHooks();
        filesBeingOpened = &files;
        handle_.reset(DBFOpenLL("table.dbf", "rb", &hooks));
        filesBeingOpened = nullptr;
        if (!handle_) throw Error(QStringLiteral("Not a DBF file"));
        decoder_ = std::make_unique<Decoder>(codePageName(DBFGetCodePage(handle_.get())));

        records_ = DBFGetRecordCount(handle_.get());
        const int fields = DBFGetFieldCount(handle_.get());
        for (int i = 0; i < fields; ++i) {
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            DBFGetFieldInfo(handle_.get(), i, name, nullptr, nullptr);
            columns_ << (*decoder_)(name).trimmed();
        }
        for (qint64 r = 0; r < layout.records; ++r)
            if (!deleted(bytes_, layout, r)) ++liveLeft_;
    }

    QStringList columns() const override { return columns_; }

    bool next(QStringList& values) override {
        DBFInfo* h = handle_.get();
        while (next_ < records_ && DBFIsRecordDeleted(h, next_)) ++next_;
        if (next_ >= records_) return false;
        values.clear();
        for (int i = 0; i < columns_.size(); ++i) {
            const char* text = DBFReadStringAttribute(h, next_, i);
            if (!text) throw Error(QStringLiteral("DBF record %1 cannot be read").arg(next_ + 1));
            values << (*decoder_)(text).trimmed();
        }
        ++next_;
        --liveLeft_;
        return true;
    }

    int rowCount() const override { return liveLeft_; }

private:
    static bool deleted(const QByteArray& b, const Layout& l, qint64 record) {
        return b[l.headerLength + record * l.recordLength] == '*';
    }

    QByteArray bytes_;  // outlives the handle: the hooks read from it
    std::unique_ptr<DBFInfo, DbfCloser> handle_;
    std::unique_ptr<Decoder> decoder_;
    QStringList columns_;
    int records_ = 0;
    int next_ = 0;
    int liveLeft_ = 0;
};

// The code page file beside the table: same name, extension .cpg or .CPG.
std::optional<QByteArray> codePageFileOf(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName());
    for (const QString& ext : {QStringLiteral(".cpg"), QStringLiteral(".CPG")}) {
        QFile f(base + ext);
        if (f.open(QIODevice::ReadOnly)) return f.read(4096);
    }
    return std::nullopt;
}

}  // namespace

std::unique_ptr<SourceReader> dbfSourceOf(const QByteArray& bytes,
                                          const std::optional<QByteArray>& cpg) {
    return std::make_unique<DbfSource>(bytes, cpg ? &*cpg : nullptr);
}

std::unique_ptr<SourceReader> openDbfSource(const QString& path) {
    const QByteArray bytes = readSourceFile(path);
    const std::optional<QByteArray> cpg = codePageFileOf(path);
    return dbfSourceOf(bytes, cpg);
}

}  // namespace kovra
