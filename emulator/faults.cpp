/*
 * Turns the --faults text into a Faults value and makes random line noise. parse splits the spec
 * at commas and reads each name=value pair through number or everyNth. Those throw
 * std::runtime_error through bad, with a text naming the key and its allowed range. After the
 * loop, parse refuses the VNT-only faults for the FAV family. noiseBytes draws from the caller's
 * generator, so its bytes depend on that generator's seed and on its earlier draws.
 */
#include "faults.h"

#include <QStringList>
#include <stdexcept>

namespace kovra::emu {

namespace {

[[noreturn]] void bad(const QString& text) { throw std::runtime_error(text.toStdString()); }

// Accepts only text that toInt reads completely and that lies within low..high inclusive, so "5x"
// is refused.
int number(const QString& key, const QString& value, int low, int high) {
    bool ok = false;
    const int v = value.toInt(&ok);
    if (!ok || v < low || v > high)
        bad(QStringLiteral("--faults: %1 needs a whole number from %2 to %3, not \"%4\"")
                .arg(key).arg(low).arg(high).arg(value));
    return v;
}

// Only the form 1/N is accepted: "1/3" yields 3, while "2/3" or "3" are refused, and N must be 1
// to 1000000.
int everyNth(const QString& key, const QString& value) {
    if (!value.startsWith(QLatin1String("1/")))
        bad(QStringLiteral("--faults: %1 is written %1=1/N, not \"%2\"").arg(key, value));
    return number(key, value.mid(2), 1, 1000000);
}

}  // namespace

Faults Faults::parse(const QString& spec, Family family) {
    Faults f;
    // Empty items from doubled or trailing commas are skipped; a key given twice keeps its last
    // value.
    for (const QString& item : spec.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const int eq = item.indexOf(QLatin1Char('='));
        if (eq < 0) bad(QStringLiteral("--faults: \"%1\" has no value (write name=value)").arg(item));
        const QString key = item.left(eq).trimmed(), value = item.mid(eq + 1).trimmed();
        if (key == QLatin1String("noise")) f.noise = number(key, value, 0, 4096);
        else if (key == QLatin1String("syn")) f.syn = number(key, value, 0, 4096);
        else if (key == QLatin1String("split")) f.split = number(key, value, 1, 4096);
        else if (key == QLatin1String("drop")) f.dropEvery = everyNth(key, value);
        else if (key == QLatin1String("nak")) f.nakCommand = number(key, value, 0, 255);
        else if (key == QLatin1String("badsum")) f.badsumEvery = everyNth(key, value);
        else if (key == QLatin1String("slow")) f.slowMs = number(key, value, 0, 600000);
        else if (key == QLatin1String("mute")) f.muteCommand = number(key, value, 0, 255);
        else if (key == QLatin1String("lose")) f.loseCommand = number(key, value, 0, 255);
        else if (key == QLatin1String("seed")) {
            bool ok = false;
            f.seed = value.toUInt(&ok);
            if (!ok) bad(QStringLiteral("--faults: seed needs a whole number, not \"%1\"").arg(value));
        } else {
            bad(QStringLiteral("--faults: unknown fault \"%1\" (known: noise, syn, split, drop, nak, "
                               "badsum, slow, mute, lose, seed)").arg(key));
        }
    }
    // Checked after the loop, so item order does not matter; syn=0 still passes for FAV, because
    // only a positive count or a set command is refused.
    if (family == Family::Fav && (f.syn > 0 || f.nakCommand >= 0))
        bad(QStringLiteral("--faults: syn and nak belong to the VNT family"));
    return f;
}

QByteArray noiseBytes(std::mt19937& random, int count) {
    QByteArray out;
    out.reserve(count);
    std::uniform_int_distribution<int> byte(0, 255);
    while (out.size() < count) {
        const int b = byte(random);
        // Skipped draws are drawn again, so exactly count bytes come back; 0xAA and 0x0D are the
        // FAV start and end bytes.
        if (b == 0x01 || b == 0x03 || b == 0x0D || b == 0x15 || b == 0xAA) continue;
        out.append(char(b));
    }
    return out;
}

}  // namespace kovra::emu
