#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Kea's pid and lock files go below `dir`, not to /run/kea.
QStringList keaEnvironment(const QString &dir);

} // namespace KeaTestSupport
