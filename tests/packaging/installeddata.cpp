/*
 * Runs the install step of the finished build as a child process, with DESTDIR set so that
 * everything lands below a scratch root. Failures are logged and returned as false, which callers
 * turn into a test failure with QVERIFY.
 */
#include "installeddata.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>

bool installDesktopFiles(const QString &root)
{
    QProcess cmake;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DESTDIR"), root);
    cmake.setProcessEnvironment(environment);
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(CMAKE_COMMAND),
                {QStringLiteral("--install"), QStringLiteral(PROJECT_BINARY_DIR), QStringLiteral("--component"),
                 QStringLiteral("desktop")});
    // Also false when cmake could not be started, not just after 60 seconds.
    if (!cmake.waitForFinished(60000)) {
        qWarning("cmake --install: %s", qPrintable(cmake.errorString()));
        return false;
    }
    const QByteArray output = cmake.readAll();
    if (cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
        qWarning("cmake --install failed:\n%s", output.constData());
        return false;
    }
    return true;
}
