// Every FAV answer parser over arbitrary answer frames that pass the frame
// check, routed as the transport routes them, with the tables open or closed.
//
// Input: a command byte (taken modulo the routed commands unless its high bit
// is set, then as it stands), a flags byte, the LastCmd byte, then the data
// bytes of the answer (at most 255).
#include <QTemporaryDir>
#include <cstdint>

#include "fav/fav_answers.h"
#include "link/fav_link.h"
#include "link/link.h"
#include "shell/activity_log.h"
#include "shell/app.h"
#include "shell/clock.h"
#include "shell/errors.h"
#include "shell/session.h"
#include "shell/settings.h"
#include "support/scripted_ui.h"
#include "unit/link/link_fixture.h"
#include "tables/tables.h"

using namespace kovra;

namespace {

const int kRouted[] = {28, 31, 51, 53, 54, 55, 56, 58, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74,
                       98, 99, 101, 102, 103, 107, 108, 111, 112, 113, 114, 115, 116, 117, 118, 119, 121, 123,
                       124, 125, 126, 127};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    if (size < 3) return 0;
    const int command = data[0] & 0x80 ? data[0] : kRouted[data[0] % std::size(kRouted)];
    const uint8_t flags = data[1];
    const QByteArray payload(reinterpret_cast<const char*>(data + 3), qsizetype(std::min<size_t>(size - 3, 255)));

    Session s;
    test::ScriptedUi ui;
    FakeClock clock;
    Settings settings(dir.path());
    ActivityLog log(settings, clock, dir.path());
    Tables tables(settings);
    Link link;
    installFavParsers(link);
    App app{s, ui, clock, settings, log, nullptr, &tables, dir.path(), &link};

    s.DeviceType = 2;
    s.IdKasa = 1;
    s.VerzDrz = 17;
    s.LastCmd = data[2];
    s.FontCharset = (flags & 1) ? 204 : 238;
    if (flags & 2) ui.ticks.insert(kovra::kPluLogBox);
    if (flags & 4) setArticleReadMode(s);
    else setArticleWriteMode(s, 5, QStringLiteral("A"));
    if (flags & 8) {
        for (Table* t : tables.all()) {
            t->open();
            t->setLogChanges(true);
            tables.restoreViewFilter(*t);
        }
        tables.databaseOpen = true;
    }
    s.article.number = 1 + (flags >> 4);
    s.fav.rateWritten = s.fav.departmentWritten = flags >> 4;

    const QByteArray frame = kovra::test::favAnswer(1, 17, 1, command, payload);
    s.InputBuffer.fill('\0');
    s.InputBuffer.replace(0, frame.size(), frame);
    if (!CheckFavFrame(s, s.InputBuffer)) __builtin_trap();
    try {
        IspitajFunkciju2(app);
    } catch (const Error&) {
        // The transport reports a parser's error as a communication error.
    }

    if (s.InputBuffer.size() != Session::kInputBufferSize) __builtin_trap();
    // Record texts keep their widths whenever a parser reports them done.
    if (s.CmdDone && (command == 98 || command == 99) && s.AnswerText.size() != 128) __builtin_trap();
    if (s.CmdDone && command == 127 && s.AnswerText.size() != 228) __builtin_trap();
    if (s.CmdDone && command == 124 && s.AnswerText.size() != 64) __builtin_trap();
    for (Table* t : tables.all())
        if (t->active() && t->state() != Table::State::Browse) __builtin_trap();
    tables.databaseOpen = false;
    return 0;
}
