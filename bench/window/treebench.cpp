// How the configuration tree answers in the real window, with every host of a
// large dhcpd.conf expanded: selecting a row, removing a host and undoing it,
// each for a host near the top, in the middle and at the bottom (the cost
// must not grow with the rows above); and a save, from the press of Save in
// the question until the window is painted again, beside `dhcpd -t` alone on
// the bytes that save wrote, in turns.
//
//   bench_tree [hosts [runs]]   (as root; runs itself in a private mount namespace,
//                                on the offscreen platform unless DISPLAY is set)
//
// "Until painted": the action, then the event loop until nothing is pending
// (the undo snapshot an edit queues included), then a synchronous repaint of
// the whole window.
#include "hostsconfigfile.h"
#include "modalhelper.h"
#include "testfiles.h"
#include "windowbench.h"

#include "app/fmain.h"
#include "config/dhcpdconfigmodel.h"
#include "paths/paths.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int HostsPerSubnet = 5000; // as hostsConfigFile() lays them out
const int RowsBeforeSubnets = 5;
const int RowsBeforeHosts = 4;

struct Spread
{
    double median;
    double min;
    double max;
};

Spread spreadOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty())
        return {-1, -1, -1};
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {median, values.front(), values.back()};
}

QString shown(const Spread &spread, double scale = 1000)
{
    return QString::asprintf("%.1f ms (%.1f-%.1f)", spread.median * scale, spread.min * scale, spread.max * scale);
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

double untilPainted(FMain &window, const std::function<void()> &action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    settle();
    window.repaint();
    return timer.nsecsElapsed() / 1e9;
}

QModelIndex hostIndex(const DhcpdConfigModel *model, int host)
{
    const QModelIndex top = model->index(0, 0);
    const QModelIndex subnet = model->index(RowsBeforeSubnets + host / HostsPerSubnet, 0, top);
    const QModelIndex index = model->index(RowsBeforeHosts + host % HostsPerSubnet, 0, subnet);
    if (index.siblingAtColumn(1).data().toString() != QStringLiteral("h%1").arg(host))
        return QModelIndex();
    return index;
}

QAction *action(FMain &window, const char *name)
{
    return window.findChild<QAction *>(QLatin1String(name));
}

double dhcpdCheck(const QString &file)
{
    QProcess dhcpd;
    QElapsedTimer timer;
    timer.start();
    dhcpd.start(QStringLiteral("/usr/sbin/dhcpd"),
                {QStringLiteral("-t"), QStringLiteral("-q"), QStringLiteral("-cf"), file});
    if (!dhcpd.waitForFinished(120000) || dhcpd.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    if (!WindowBench::enterPrivateMounts(argc, argv))
        return 2;
    WindowBench::chooseDisplay();
    QApplication app(argc, argv);
    const int hosts = argc > 1 ? QByteArray(argv[1]).toInt() : 20000;
    const int runs = argc > 2 ? QByteArray(argv[2]).toInt() : 7;

    QTemporaryDir sandbox;
    if (!sandbox.isValid() || !WindowBench::prepareSystemPaths(sandbox)
        || !TestFiles::writeAll(Dhcp::ConfigFile, hostsConfigFile(hosts).toUtf8())
        || !TestFiles::writeAll(Dhcp::LeasesFile, QByteArray())) {
        std::fprintf(stderr, "cannot prepare the files in a private mount namespace\n");
        return 1;
    }

    FMain window;
    window.resize(1000, 700);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(500);
    settle();
    auto *tree = window.findChild<QTreeView *>(QStringLiteral("topologyTree"));
    auto *model = qobject_cast<DhcpdConfigModel *>(tree->model());
    std::printf(
        "bench_tree: %d hosts (%.1f MB), all expanded, %d runs each, %s platform, load %s\n", hosts,
        QFileInfo(Dhcp::ConfigFile).size() / 1e6, runs, qPrintable(QGuiApplication::platformName()),
        qPrintable(QString::fromLatin1(TestFiles::readAll(QStringLiteral("/proc/loadavg"))).section(' ', 0, 2)));

    const std::vector<std::pair<const char *, int>> places{
        {"first host", 0}, {"middle host", hosts / 2}, {"last host", hosts - 1}};
    double worstSelect = 0, worstRemove = 0, worstUndo = 0;
    std::printf("%-12s %-26s %-26s %-26s\n", "", "select until painted", "remove until painted", "undo until painted");
    for (const auto &place : places) {
        std::vector<double> selects, removes, undos;
        for (int run = 0; run < runs; ++run) {
            if (!hostIndex(model, place.second).isValid()) {
                std::fprintf(stderr, "host h%d not found\n", place.second);
                return 1;
            }
            tree->setCurrentIndex(model->index(0, 0));
            settle();
            selects.push_back(untilPainted(window, [&] {
                const QModelIndex index = hostIndex(model, place.second);
                tree->setCurrentIndex(index);
                tree->scrollTo(index);
            }));
            removes.push_back(untilPainted(window, [&] { action(window, "actionRemove")->trigger(); }));
            if (hostIndex(model, place.second).isValid() && place.second != hosts - 1) {
                std::fprintf(stderr, "the remove did not remove h%d\n", place.second);
                return 1;
            }
            undos.push_back(untilPainted(window, [&] { action(window, "aUndo")->trigger(); }));
        }
        const Spread select = spreadOf(selects), remove = spreadOf(removes), undo = spreadOf(undos);
        worstSelect = std::max(worstSelect, select.median);
        worstRemove = std::max(worstRemove, remove.median);
        worstUndo = std::max(worstUndo, undo.median);
        std::printf("%-12s %-26s %-26s %-26s\n", place.first, qPrintable(shown(select)), qPrintable(shown(remove)),
                    qPrintable(shown(undo)));
    }
    std::printf("worst median: select %.1f ms (target <= 5) %s, remove %.1f ms (target <= 50) %s, undo %.1f ms "
                "(target <= 50) %s\n",
                worstSelect * 1000, worstSelect <= 0.005 ? "met" : "MISSED", worstRemove * 1000,
                worstRemove <= 0.05 ? "met" : "MISSED", worstUndo * 1000, worstUndo <= 0.05 ? "met" : "MISSED");

    // A save after each of `runs` removes, then dhcpd -t on a copy of the
    // bytes it wrote: the same work for the server, in turns with the save.
    const QString copy = sandbox.filePath(QStringLiteral("saved.conf"));
    std::vector<double> saves, checks, ratios;
    for (int run = 0; run < runs; ++run) {
        tree->setCurrentIndex(hostIndex(model, hosts / 2 - run - 1));
        action(window, "actionRemove")->trigger();
        settle();
        QElapsedTimer sincePress;
        ModalHelper::answerMessageBox(QMessageBox::Save, [&](QMessageBox *) { sincePress.start(); });
        if (!window.save())
            return 1;
        settle();
        window.repaint();
        const double save = sincePress.nsecsElapsed() / 1e9;
        QFile::remove(copy);
        if (!QFile::copy(Dhcp::ConfigFile, copy))
            return 1;
        const double check = dhcpdCheck(copy);
        if (check < 0) {
            std::fprintf(stderr, "dhcpd -t refuses the saved file\n");
            return 1;
        }
        saves.push_back(save);
        checks.push_back(check);
        ratios.push_back(save / check);
    }
    const Spread save = spreadOf(saves), check = spreadOf(checks), ratio = spreadOf(ratios);
    std::printf("save, from pressing Save until painted: %s; dhcpd -t alone on the saved bytes: %s; ratio, run by "
                "run: %.2f (%.2f-%.2f) (target <= 1.3) %s\n",
                qPrintable(shown(save)), qPrintable(shown(check)), ratio.median, ratio.min, ratio.max,
                ratio.median <= 1.3 ? "met" : "MISSED");
    ModalHelper::finish();
    return 0;
}
