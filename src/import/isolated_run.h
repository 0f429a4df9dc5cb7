#pragma once
#include <QByteArray>
#include <QString>
#include <functional>

namespace kovra {

// Runs `work` in a child process and gives back the bytes it returned. For a
// library that is not safe on damaged files: whatever the file does to it
// (a wild read, a crash, an endless loop, a huge allocation) ends the child,
// never the program. An Error that `work` raises is raised again here with
// its text; a child that dies, runs past `timeoutMs` or exceeds the memory
// limit raises Error(`brokenText`). On a system without fork the work runs
// in this process.
QByteArray runIsolated(const std::function<QByteArray()>& work, const QString& brokenText, int timeoutMs = 60000);

}  // namespace kovra
