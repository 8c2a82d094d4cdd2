#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

namespace KeaTestSupport {

// Absolute path of a program in the system's directories; empty when missing.
QString program(const QString &name);

struct Run
{
    bool started = false;
    int exitCode = -1;
    QByteArray output; // standard output and error
};

Run run(const QString &name, const QStringList &arguments, const QStringList &environment = QStringList(),
        int timeout = 60000);

// Starts a helper that is killed when the test dies, output merged.
void startKept(QProcess &process, const QString &name, const QStringList &arguments,
               const QStringList &environment = QStringList());
// Terminates, then kills, a helper still running.
void stop(QProcess &process);

// Kea's pid and lock files go below `dir`, not to /run/kea.
QStringList keaEnvironment(const QString &dir);

} // namespace KeaTestSupport
