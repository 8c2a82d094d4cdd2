// Times the export for Kea of the benchmark configuration (reading the file,
// building the Kea configuration, writing it) against what `kea-dhcp4 -t`
// needs to check the result. The export must take less.
//
//   bench_kea [hosts ...]      (default: 20000)

#include "hostsconfigfile.h"
#include "kea/keaexport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// For each host count, main writes a generated dhcpd file into a temporary directory, lets
// KeaExport turn it into a Kea file there, and has kea-dhcp4 check that output. The order matters
// because the check reads what the export left behind. Both steps go through medianSeconds, whose
// negative result ends the program.
const int Rounds = 5;

// Median seconds of `Rounds` runs of `step`; false from the step stops it.
template<typename Step> double medianSeconds(Step step)
{
    std::vector<double> times;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!step())
            return -1;
        times.push_back(clock.nsecsElapsed() / 1e9);
    }
    // Only the middle element has to be in its sorted place: with five rounds that is index 2, so
    // up to two slow outliers leave the figure unchanged.
    std::nth_element(times.begin(), times.begin() + Rounds / 2, times.end());
    return times[Rounds / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString kea = QStandardPaths::findExecutable(QStringLiteral("kea-dhcp4"), {"/usr/sbin", "/sbin"});
    if (kea.isEmpty()) {
        fprintf(stderr, "kea-dhcp4 (kea-dhcp4-server) is needed as the yardstick\n");
        return 1;
    }
    QList<int> sizes;
    for (const QString &argument : app.arguments().mid(1))
        sizes << argument.toInt();
    if (sizes.isEmpty())
        sizes << 20000;

    QTemporaryDir dir;
    const QString defaults = dir.filePath(QStringLiteral("isc-dhcp-server"));
    QFile defaultsFile(defaults);
    if (!defaultsFile.open(QIODevice::WriteOnly) || defaultsFile.write("INTERFACESv4=\"\"\n") <= 0)
        return 1;
    // Closing flushes QFile's buffer, so the exporter, which gets only the path, finds the text on
    // disk.
    defaultsFile.close();

    printf("hosts  export s  kea-dhcp4 -t s  export / check\n");
    int status = 0;
    for (int hosts : sizes) {
        KeaExport exporter;
        exporter.configFile = dir.filePath(QStringLiteral("dhcpd-%1.conf").arg(hosts));
        exporter.defaultsFile = defaults;
        exporter.output = dir.filePath(QStringLiteral("kea-%1.conf").arg(hosts));
        QFile config(exporter.configFile);
        if (!config.open(QIODevice::WriteOnly) || config.write(hostsConfigFile(hosts).toUtf8()) <= 0)
            return 1;
        config.close();

        // Any outcome but Carried counts as failure, so a partial export is never timed as a good
        // one.
        const double exportTime = medianSeconds([&] { return exporter.run() == KeaExport::Carried; });
        // Kea puts its PID and lock files here, so the check needs no write access to the system's
        // directories.
        const QStringList environment{QStringLiteral("KEA_PIDFILE_DIR=") + dir.path(),
                                      QStringLiteral("KEA_LOCKFILE_DIR=") + dir.path()};
        const double checkTime = medianSeconds([&] {
            QProcess check;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Splits at the first '=' only; a directory such as /tmp/a=b stays whole in the value.
            for (const QString &entry : environment)
                env.insert(entry.section('=', 0, 0), entry.section('=', 1));
            check.setProcessEnvironment(env);
            check.start(kea, {QStringLiteral("-t"), exporter.output});
            return check.waitForFinished(-1) && check.exitCode() == 0;
        });
        // The export is tested first, since after its failure the check's result means little.
        if (exportTime < 0 || checkTime < 0) {
            fprintf(stderr, "%d hosts: the export %s\n", hosts,
                    exportTime < 0 ? "did not carry everything" : "was refused by kea-dhcp4 -t");
            return 1;
        }
        printf("%5d  %8.3f  %14.3f  %14.2f\n", hosts, exportTime, checkTime, exportTime / checkTime);
        printf("%5d  output %lld bytes\n", hosts, QFile(exporter.output).size());
        // A tie counts as a miss, and the remaining sizes are still measured.
        if (exportTime >= checkTime)
            status = 2;
    }
    return status;
}
