// How the Leases tab behaves on a large lease file (105 MB, 348,000 blocks
// over 100,000 addresses): the time until the tab is usable after switching
// to it, and the longest pause of the event loop while a writer appends a
// lease every 10 ms for 30 s (as a busy server does). The configuration cuts
// the lease file's four subnets into 136 ranges that hold every lease and
// every appended one, so the Pools tab has counts to make again.
//
//   bench_leasestab [seconds [tab]]   (as root; runs itself in a private mount namespace)
//                                     tab 2 keeps the Pools tab shown while the writer runs
//   bench_leasestab search            typing in the search field instead: each key until the
//                                     table is repainted, beside one plain pass over every cell
#include "testfiles.h"
#include "windowbench.h"

#include "app/fmain.h"
#include "leases/dhcpdleasesmodel.h"
#include "paths/paths.h"

#include <QApplication>
#include <QConcatenateTablesProxyModel>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

static double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

// Each key of a search typed and taken back again, until the table has been
// repainted, against what one pass over the text of every cell costs (the
// lease model keeps those texts, so the pass is warm, as a search's is).
static int measureSearch(QApplication &app, QTableView *table, QLineEdit *search, const DhcpdLeasesModel *leases)
{
    const auto plainPass = [leases] {
        QElapsedTimer timer;
        timer.start();
        qint64 characters = 0;
        for (int row = 0; row < leases->rowCount(); ++row)
            for (int column = 0; column < leases->columnCount(); ++column)
                characters += leases->index(row, column).data().toString().size();
        return characters > 0 ? timer.nsecsElapsed() / 1e9 : -1;
    };
    plainPass(); // every text made once, as the first search also does
    const QString typed = QStringLiteral("172.16.5");
    QStringList keys;
    for (const QChar c : typed)
        keys << QString(c);
    for (int i = 0; i < typed.size(); ++i)
        keys << QStringLiteral("Backspace");
    std::vector<double> keyTimes;
    std::vector<double> passes;
    std::printf("key           rows shown   seconds   one plain pass   ratio\n");
    for (const QString &key : keys) {
        const double pass = plainPass();
        QElapsedTimer timer;
        timer.start();
        if (key == QLatin1String("Backspace"))
            QTest::keyClick(search, Qt::Key_Backspace);
        else
            QTest::keyClicks(search, key);
        table->viewport()->repaint();
        app.processEvents();
        const double seconds = timer.nsecsElapsed() / 1e9;
        keyTimes.push_back(seconds);
        passes.push_back(pass);
        std::printf("%-12s %11d  %8.4f  %14.4f  %6.2f\n", qPrintable(key), table->model()->rowCount(), seconds, pass,
                    seconds / pass);
    }
    std::vector<double> ratios;
    for (size_t i = 0; i < keyTimes.size(); ++i)
        ratios.push_back(keyTimes[i] / passes[i]);
    const double worst = *std::max_element(ratios.begin(), ratios.end());
    std::printf("a key until repainted: median %.4f s, longest %.4f s; one plain pass median %.4f s; ratio median "
                "%.2f, worst %.2f (target <= 1)   %s\n",
                medianOf(keyTimes), *std::max_element(keyTimes.begin(), keyTimes.end()), medianOf(passes),
                medianOf(ratios), worst, worst <= 1 ? "met" : "MISSED");
    return 0;
}

// The lease file and, as dhcpd.conf, the generator's configuration with its
// ranges: 25,000 addresses a subnet in ranges of 736 is 34 ranges each.
static bool generateFiles()
{
    QProcess generator;
    generator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    generator.start(QStringLiteral(LEASES_GENERATOR),
                    {QStringLiteral("--generate"), Dhcp::LeasesFile, QStringLiteral("348000"), QStringLiteral("736")});
    const QString config = Dhcp::LeasesFile + QStringLiteral(".conf");
    return generator.waitForFinished(300000) && generator.exitCode() == 0 && !QFile::exists(Dhcp::ConfigFile)
        && QFile::rename(config, Dhcp::ConfigFile);
}

// The writer is a process of its own, as the server is: one block every
// 10 ms on fixed deadlines, written with nothing but write(), so no program
// start or shell slows it down. The blocks are made before the fork.
static pid_t startWriter(const QString &path, int seconds)
{
    QByteArrayList blocks;
    for (int n = 1; n <= seconds * 100; ++n)
        blocks << "lease 10.20." + QByteArray::number(n / 240 % 64) + '.' + QByteArray::number(n % 240 + 10)
                + " {\n  starts 5 2026/12/18 13:00:00;\n  ends 5 2026/12/18 13:10:00;\n  binding state active;\n"
                  "  hardware ethernet 02:00:5e:10:01:01;\n}\n";
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND);
    if (fd < 0)
        return -1;
    const pid_t pid = fork();
    if (pid != 0) {
        close(fd);
        return pid;
    }
    timespec next{};
    clock_gettime(CLOCK_MONOTONIC, &next);
    for (const QByteArray &block : qAsConst(blocks)) {
        if (write(fd, block.constData(), size_t(block.size())) != block.size())
            _exit(1);
        next.tv_nsec += 10 * 1000 * 1000;
        if (next.tv_nsec >= 1000 * 1000 * 1000) {
            next.tv_nsec -= 1000 * 1000 * 1000;
            ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
    }
    _exit(0);
}

int main(int argc, char *argv[])
{
    if (!WindowBench::enterPrivateMounts(argc, argv))
        return 2;
    WindowBench::chooseDisplay();
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QByteArray(argv[1]).toInt() : 30;

    QTemporaryDir sandbox;
    if (!sandbox.isValid() || !WindowBench::prepareSystemPaths(sandbox) || !generateFiles()) {
        std::fprintf(stderr, "cannot prepare the lease file in a private mount namespace\n");
        return 1;
    }
    std::printf("lease file: %.1f MB; dhcpd.conf: %d ranges\n", QFileInfo(Dhcp::LeasesFile).size() / 1e6,
                int(TestFiles::readAll(Dhcp::ConfigFile).count("  range ")));

    FMain window;
    window.show();
    auto *tabs = window.findChild<QTabWidget *>(QStringLiteral("mainTabWidget"));
    auto *table = window.findChild<QTableView *>(QStringLiteral("dhcpdLeaseTable"));
    auto *filter = qobject_cast<QSortFilterProxyModel *>(table->model());
    // The table shows the IPv4 and the IPv6 leases one below the other; the IPv4 ones come first.
    auto *leases = qobject_cast<DhcpdLeasesModel *>(
        qobject_cast<QConcatenateTablesProxyModel *>(filter->sourceModel())->sourceModels().value(0));

    // The window reads the lease file on other threads once it is painted.
    QElapsedTimer clock;
    clock.start();
    while (!window.isVisible() || leases->rowCount() == 0 || leases->isReading()) {
        app.processEvents(QEventLoop::WaitForMoreEvents, 10);
        if (clock.elapsed() > 120000)
            return 1;
    }
    std::printf("show until the lease file is read in the background: %.3f s (%d rows)\n", clock.nsecsElapsed() / 1e9,
                leases->rowCount());

    clock.restart();
    tabs->setCurrentIndex(1);
    table->viewport()->repaint();
    app.processEvents();
    std::printf("switch to the Leases tab until its first rows are drawn: %.3f s (%d rows)\n",
                clock.nsecsElapsed() / 1e9, filter->rowCount());

    if (argc > 1 && QByteArray(argv[1]) == "search")
        return measureSearch(app, table, window.findChild<QLineEdit *>(QStringLiteral("searchLease")), leases);

    const int shownTab = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    tabs->setCurrentIndex(shownTab);
    app.processEvents();
    QSignalSpy resets(leases, &QAbstractItemModel::modelReset);
    QSignalSpy reads(leases, &DhcpdLeasesModel::leasesChanged);
    QElapsedTimer writing;
    writing.start();
    const pid_t writer = startWriter(Dhcp::LeasesFile, seconds);
    if (writer < 0) {
        std::fprintf(stderr, "cannot start the writer\n");
        return 1;
    }
    int writerStatus = -1;
    QTimer writerWatch;
    QObject::connect(&writerWatch, &QTimer::timeout, [&] {
        if (waitpid(writer, &writerStatus, WNOHANG) == writer)
            app.quit();
    });
    writerWatch.start(100);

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
    app.exec();
    const double written = writing.nsecsElapsed() / 1e9;

    std::printf("%s tab shown, ", qPrintable(tabs->tabText(shownTab)));
    std::printf("writer appending a lease every 10 ms (%d blocks in %.1f s, %.0f a second, %s): ", seconds * 100,
                written, seconds * 100 / written,
                WIFEXITED(writerStatus) && WEXITSTATUS(writerStatus) == 0 ? "all written" : "FAILED");
    std::printf("%d reads (%d of the whole file), %d timer ticks "
                "of 5 ms, longest gap between two ticks %lld ms (target <= 30)   %s; most CPU time of the "
                "window's thread between two ticks %.1f ms\n",
                int(reads.count()), int(resets.count()), ticks, longestGap, longestGap <= 30 ? "met" : "MISSED",
                longestBusy);
    std::printf("load %s\n", TestFiles::readAll(QStringLiteral("/proc/loadavg")).left(14).constData());
    return 0;
}
