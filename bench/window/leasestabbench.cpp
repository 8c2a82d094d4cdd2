// How the Leases tab behaves on a large lease file: the time until the tab is
// usable after switching to it, and the longest pause of the event loop while
// a writer appends a lease every 10 ms for 30 s (as a busy server does).
//
//   bench_leasestab [seconds]      (as root; runs itself in a private mount namespace)
#include "privatemounts.h"
#include "testfiles.h"

#include "fmain.h"
#include "globals.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

static bool prepareSystemPaths(const QTemporaryDir &sandbox)
{
    for (const QString &target : {Dhcp::ConfigDir, Dhcp::LeasesDir, QStringLiteral("/etc/default/")}) {
        const QString source = sandbox.filePath(QDir(target).dirName());
        if (!QDir().mkpath(source) || !PrivateMounts::bind(source, target))
            return false;
    }
    const QString bin = sandbox.filePath(QStringLiteral("bin"));
    const QString state = sandbox.filePath(QStringLiteral("systemctl"));
    QDir().mkpath(bin);
    QDir().mkpath(state);
    qputenv("FAKE_SYSTEMCTL_DIR", QFile::encodeName(state));
    qputenv("PATH", QFile::encodeName(bin) + ':' + qgetenv("PATH"));
    return QFile::copy(QStringLiteral(FAKE_SYSTEMCTL), bin + QStringLiteral("/systemctl"))
        && TestFiles::writeAll(state + QStringLiteral("/state"), "dead\n")
        && TestFiles::writeAll(Dhcp::ConfigFile, "authoritative;\nsubnet 10.20.0.0 netmask 255.255.192.0 {\n}\n")
        && TestFiles::writeAll(Dhcp::DefaultsFile, "INTERFACESv4=\"\"\n");
}

static bool generateLeases(const QString &path)
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    generator.start(QStringLiteral(LEASES_GENERATOR), {QStringLiteral("--generate"), path});
    return generator.waitForFinished(300000) && generator.exitCode() == 0;
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("ORVO_PRIVATE_MOUNTS")) {
        qputenv("ORVO_PRIVATE_MOUNTS", "1");
        QByteArrayList command{"unshare", "--mount", "--propagation", "private"};
        for (int i = 0; i < argc; ++i)
            command.append(argv[i]);
        std::vector<char *> args;
        for (QByteArray &word : command)
            args.push_back(word.data());
        args.push_back(nullptr);
        execvp(args[0], args.data());
        std::perror("unshare");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;

    QTemporaryDir sandbox;
    if (!sandbox.isValid() || !prepareSystemPaths(sandbox) || !generateLeases(Dhcp::LeasesFile)) {
        std::fprintf(stderr, "cannot prepare the lease file in a private mount namespace\n");
        return 1;
    }
    std::printf("lease file: %.1f MB\n", QFileInfo(Dhcp::LeasesFile).size() / 1e6);

    FMain window;
    window.show();
    app.processEvents();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window.findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    auto *filter = qobject_cast<QSortFilterProxyModel *>(table->model());

    QElapsedTimer clock;
    clock.start();
    tabs->setCurrentIndex(1);
    table->viewport()->repaint();
    app.processEvents();
    std::printf("switch to the Leases tab until its first rows are drawn: %.3f s (%d rows)\n",
                clock.nsecsElapsed() / 1e9, filter->rowCount());

    QSignalSpy reloads(filter->sourceModel(), &QAbstractItemModel::modelReset);
    const QString script = QStringLiteral(
        "end=$(( $(date +%s) + %1 )); n=0\n"
        "while [ $(date +%s) -lt $end ]; do\n"
        "  n=$((n + 1))\n"
        "  printf 'lease 10.20.%d.%d {\\n  starts 5 2026/12/18 13:00:00;\\n  ends 5 2026/12/18 13:10:00;\\n"
        "  binding state active;\\n  hardware ethernet 02:00:5e:10:01:01;\\n}\\n' $((n / 250 % 64)) $((n % 250 + 1)) >> %2\n"
        "  sleep 0.01\n"
        "done\n").arg(seconds).arg(Dhcp::LeasesFile);
    QProcess writer;
    writer.start(QStringLiteral("sh"), {QStringLiteral("-c"), script});

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    int ticks = 0;
    QTimer ticker;
    ticker.setInterval(50);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        if (ticks++ > 0)
            longestGap = qMax(longestGap, sinceTick.elapsed());
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QObject::connect(&writer, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &app, &QApplication::quit);
    app.exec();

    std::printf("writer appending a lease every 10 ms for %d s: %d re-reads, %d timer ticks of 50 ms, "
                "longest gap between two ticks %lld ms\n",
                seconds, reloads.count(), ticks, longestGap);
    return 0;
}
