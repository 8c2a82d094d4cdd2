// How the Leases tab behaves on a large lease file: the time until the tab is
// usable after switching to it, and the longest pause of the event loop while
// a writer appends a lease every 10 ms for 30 s (as a busy server does).
//
//   bench_leasestab [seconds [tab]]   (as root; runs itself in a private mount namespace)
//                                     tab 2 keeps the Pools tab shown while the writer runs
#include "privatemounts.h"
#include "testfiles.h"

#include "leases/dhcpdleasesmodel.h"
#include "app/fmain.h"
#include "paths/paths.h"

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
#include <ctime>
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

    const int shownTab = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    tabs->setCurrentIndex(shownTab);
    app.processEvents();
    QSignalSpy resets(filter->sourceModel(), &QAbstractItemModel::modelReset);
    QSignalSpy reads(qobject_cast<DhcpdLeasesModel *>(filter->sourceModel()), &DhcpdLeasesModel::leasesChanged);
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

    // The machine may be busy with other work: the time the window's thread
    // itself spent between two ticks tells its own pauses from waits for a CPU.
    const auto threadMs = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    };
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    double longestBusy = 0;
    double busyAtTick = threadMs();
    int ticks = 0;
    // A fine timer: any pause of the event loop longer than a tick shows.
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double busy = threadMs();
        if (ticks++ > 0) {
            longestGap = qMax(longestGap, sinceTick.elapsed());
            longestBusy = qMax(longestBusy, busy - busyAtTick);
        }
        busyAtTick = busy;
        sinceTick.restart();
    });
    ticker.start();
    sinceTick.start();
    QObject::connect(&writer, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &app, &QApplication::quit);
    app.exec();

    std::printf("%s tab shown, ", qPrintable(tabs->tabText(shownTab)));
    std::printf("writer appending a lease every 10 ms for %d s: %d reads (%d of the whole file), %d timer ticks "
                "of 5 ms, longest gap between two ticks %lld ms (target <= 50)   %s; most CPU time of the "
                "window's thread between two ticks %.1f ms\n",
                seconds, int(reads.count()), int(resets.count()), ticks, longestGap, longestGap <= 50 ? "met" : "MISSED",
                longestBusy);
    return 0;
}
