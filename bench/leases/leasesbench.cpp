// Times DhcpdLeasesModel::reload on a large lease file in the server's own format
// and compares it, in the same run, with the lease readers an administrator
// would otherwise use on that file: dhcpd-pools and Python's isc_dhcp_leases.
// Also times a reload after the server appended one block, and the pools
// counts of 1,000 ranges over those leases beside dhcpd-pools on the same files.
//
//   bench_leases            run everything and print the figures (as root, for dropping
//                           the file from the page cache before each whole-process run)
//   bench_leases --generate FILE [BLOCKS [RANGE_SIZE]]
//                           only write the lease file (and FILE.conf for dhcpd-pools); by
//                           default 300,000 blocks and ranges of 100 addresses
//   bench_leases --reload-only FILE
//                           reload FILE once and exit (measured under /usr/bin/time -v)
//   bench_leases --cold [TURNS]
//                           only the whole processes on a 105 MiB file (348,000 blocks), in
//                           turns, the whole page cache dropped before each (as after a boot)
//   bench_leases --ipv6     a dhcpd6.leases of 100,000 leases against the dhcpd.leases above,
//                           whole processes read cold in turns (the page cache dropped before
//                           each, as root): the cost per byte of each
//   bench_leases --generate6 FILE6 FILE
//                           only write those two files (for a profiler on --reload-only)

#include "config/dhcpdconfigmodel.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <numeric>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

struct Subnet
{
    quint32 network;
    int prefix;
};

// Two networks below 128.0.0.0 and two above, so both halves of the signed order are filled.
const Subnet Subnets[] = {{0x0a140000, 17}, {0x64400000, 17}, {0xac100000, 17}, {0xc0a80000, 17}};
// Each subnet's hosts in ranges of this many addresses, unless told otherwise.
const int RangeSize = 100;
const qint64 FirstStart = 1797597718; // 2026/12/18 12:41:58 UTC, as in the template file

QByteArray dotted(quint32 address)
{
    return QByteArray::number(address >> 24) + '.' + QByteArray::number((address >> 16) & 0xff) + '.'
        + QByteArray::number((address >> 8) & 0xff) + '.' + QByteArray::number(address & 0xff);
}

// Every address of the file; the first `count` hosts of the subnets taken in turn.
std::vector<quint32> addresses(int count)
{
    std::vector<quint32> list;
    list.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const Subnet &subnet = Subnets[i % 4];
        list.push_back(subnet.network + 10 + quint32(i / 4));
    }
    return list;
}

QByteArray serverTime(qint64 seconds)
{
    const QDateTime time = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    return QByteArray::number(time.date().dayOfWeek() % 7) + ' '
        + time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")).toLatin1() + ';';
}

QByteArray octal(const QByteArray &bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '"' && byte != '\\')
            text += char(byte);
        else
            text += '\\' + QByteArray::number(byte, 8).rightJustified(3, '0');
    }
    return text;
}

// The header and the lease blocks of a file the real server wrote.
struct Template
{
    QByteArray header;
    QList<QList<QByteArray>> blocks; // statement lines of each block
};

Template readTemplate(const QString &path)
{
    QFile file(path);
    Template result;
    if (!file.open(QIODevice::ReadOnly))
        return result;
    const QList<QByteArray> lines = file.readAll().split('\n');
    bool inBlock = false;
    for (const QByteArray &line : lines) {
        if (line.startsWith("lease ")) {
            inBlock = true;
            result.blocks.append(QList<QByteArray>());
        } else if (line == "}") {
            inBlock = false;
        } else if (inBlock) {
            result.blocks.last().append(line);
        } else if (result.blocks.isEmpty()) {
            result.header += line + '\n';
        }
    }
    return result;
}

// Writes `blockCount` blocks over `addressCount` addresses: every address gets
// blocks in several rounds, each round in a different shuffled order, as a
// server appending renewals and releases would leave them.
bool writeLeases(const QString &path, const Template &shape, int blockCount, int addressCount)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::mt19937 random(20261218);
    const std::vector<quint32> all = addresses(addressCount);
    std::vector<int> order(all.size());
    std::iota(order.begin(), order.end(), 0);

    QByteArray out = shape.header;
    out.reserve(blockCount * 420);
    int written = 0;
    for (int round = 0; written < blockCount; ++round) {
        std::shuffle(order.begin(), order.end(), random);
        for (int i = 0; i < int(order.size()) && written < blockCount; ++i, ++written) {
            const int n = order[size_t(i)];
            const quint32 address = all[size_t(n)];
            const QList<QByteArray> &lines = shape.blocks.at((n + round) % shape.blocks.size());
            const char macData[] = {2, 0, 0x5e, char(n >> 16), char(n >> 8), char(n)};
            const QByteArray macBytes(macData, sizeof macData);
            const qint64 start = FirstStart + round * 3600 + n % 3000;

            out += "lease " + dotted(address) + " {\n";
            for (const QByteArray &line : lines) {
                if (line.startsWith("  starts ") || line.startsWith("  cltt "))
                    out += line.left(line.indexOf(' ', 2) + 1) + serverTime(start) + '\n';
                else if (line.startsWith("  ends ") || line.startsWith("  tstp "))
                    out += line.left(line.indexOf(' ', 2) + 1) + serverTime(start + 600) + '\n';
                else if (line.startsWith("  hardware ethernet "))
                    out += "  hardware ethernet " + macBytes.toHex(':') + ";\n";
                else if (line.startsWith("  uid "))
                    out += "  uid \"" + octal("\001" + macBytes) + "\";\n";
                else if (line.startsWith("  client-hostname "))
                    out += QByteArray("  client-hostname \"") + (n % 7 == 0 ? "Living Room TV " : "bench-")
                        + QByteArray::number(n) + "\";\n";
                else
                    out += line + '\n';
            }
            out += "}\n";
        }
    }
    return file.write(out) == out.size();
}

// dhcpd-pools needs the subnets and ranges the leases belong to: each
// subnet's hosts cut into ranges of `rangeSize` addresses.
bool writeConfig(const QString &path, int addressCount, int rangeSize = RangeSize)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QTextStream out(&file);
    const int perSubnet = addressCount / 4;
    for (int s = 0; s < 4; ++s) {
        const Subnet &subnet = Subnets[s];
        const quint32 mask = ~quint32(0) << (32 - subnet.prefix);
        out << "subnet " << dotted(subnet.network) << " netmask " << dotted(mask) << " {\n";
        for (int first = 0; first < perSubnet; first += rangeSize) {
            const quint32 start = subnet.network + 10 + quint32(first);
            out << "  range " << dotted(start) << ' ' << dotted(start + quint32(qMin(rangeSize, perSubnet - first)) - 1)
                << ";\n";
        }
        out << "}\n";
    }
    return out.status() == QTextStream::Ok;
}

// One block appended as the server appends it; `fresh` for an address the file does not hold yet.
bool appendBlock(const QString &path, quint32 address, int serial)
{
    QFile file(path);
    const QByteArray block = "lease " + dotted(address) + " {\n  starts 5 2026/12/18 13:00:00;\n"
        + "  ends 5 2026/12/18 13:10:00;\n  cltt 5 2026/12/18 13:00:00;\n  binding state active;\n"
        + "  next binding state free;\n  rewind binding state free;\n  hardware ethernet 02:00:5e:ff:"
        + QByteArray::number(serial / 256 % 256, 16).rightJustified(2, '0') + ':'
        + QByteArray::number(serial % 256, 16).rightJustified(2, '0') + ";\n  client-hostname \"appended-"
        + QByteArray::number(serial) + "\";\n}\n";
    return file.open(QIODevice::Append) && file.write(block) == block.size();
}

// Times of a reload after one appended block, in seconds: the first, right
// after the whole read, and the median and longest of all.
struct AppendTimes
{
    double first = -1;
    double median = -1;
    double longest = -1;
};

AppendTimes appendedReload(const QString &path, bool fresh, int runs)
{
    DhcpdLeasesModel model;
    model.reload(path);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        const quint32 address = fresh ? 0x0b000000 + quint32(run) : addresses(4)[size_t(run % 4)];
        if (!appendBlock(path, address, run))
            return {};
        QElapsedTimer timer;
        timer.start();
        model.reload(path);
        times.push_back(timer.nsecsElapsed() / 1e9);
    }
    AppendTimes result;
    result.first = times.front();
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.longest = times.back();
    return result;
}

double reloadSeconds(const QString &path, int runs)
{
    double best = 1e9;
    for (int run = 0; run < runs; ++run) {
        DhcpdLeasesModel model;
        QElapsedTimer timer;
        timer.start();
        model.reload(path);
        // What the table shows first: the rows of one screen, times included.
        for (int row = 0; row < qMin(40, model.rowCount()); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.index(row, column).data();
        best = qMin(best, timer.nsecsElapsed() / 1e9);
    }
    return best;
}

// Wall time of a program, best of `runs`; negative when it cannot be run.
double programSeconds(const QString &program, const QStringList &arguments, int runs, QByteArray *errorOutput = nullptr)
{
    double best = -1;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer timer;
        timer.start();
        process.start(program, arguments);
        const bool finished = process.waitForFinished(600000);
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            if (errorOutput)
                *errorOutput = process.readAllStandardError();
            return -1;
        }
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = best < 0 ? seconds : qMin(best, seconds);
    }
    return best;
}

// Drops `path` from the page cache, so that the next read comes from the disk;
// with `everything`, the whole page cache (the program and its libraries
// too, as after a reboot) where root may.
bool dropFromCache(const QString &path, bool everything = false)
{
    if (everything) {
        sync();
        QFile caches(QStringLiteral("/proc/sys/vm/drop_caches"));
        if (caches.open(QIODevice::WriteOnly) && caches.write("3\n") == 2 && caches.flush())
            return true;
    }
    const int fd = open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return false;
    const bool dropped = posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED) == 0;
    close(fd);
    return dropped;
}

struct Spread
{
    double median = -1;
    double low = -1;
    double high = -1;
};

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values.front(), values.back()};
}

// Whole processes as a user runs them, each on the lease file read cold, in
// turns so that the load of the machine falls on all alike: the seconds of
// every command, and the ratio of the first to each other one, run by run.
std::vector<std::vector<double>> coldTurns(const QString &leases, const QVector<QStringList> &commands, int turns,
                                           bool everything = false)
{
    std::vector<std::vector<double>> seconds(size_t(commands.size()));
    for (int turn = 0; turn < turns; ++turn) {
        for (int i = 0; i < commands.size(); ++i) {
            if (!dropFromCache(leases, everything))
                return {};
            QProcess process;
            process.setStandardOutputFile(QProcess::nullDevice());
            process.setStandardErrorFile(QProcess::nullDevice());
            QElapsedTimer timer;
            timer.start();
            process.start(commands.at(i).first(), commands.at(i).mid(1));
            if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit
                || process.exitCode() != 0)
                return {};
            seconds[size_t(i)].push_back(timer.nsecsElapsed() / 1e9);
        }
    }
    return seconds;
}

Spread ratioOf(const std::vector<double> &ours, const std::vector<double> &theirs)
{
    std::vector<double> ratios;
    for (size_t i = 0; i < ours.size() && i < theirs.size(); ++i)
        ratios.push_back(ours[i] / theirs[i]);
    return spreadOf(ratios);
}

// Peak resident memory of reloading `path` in a process of its own, in bytes.
qint64 peakMemory(const QString &self, const QString &path)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(QStringLiteral("/usr/bin/time"), {QStringLiteral("-v"), self, QStringLiteral("--reload-only"), path});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    const QRegularExpression peak(QStringLiteral("Maximum resident set size \\(kbytes\\): (\\d+)"));
    const QRegularExpressionMatch match = peak.match(QString::fromLocal8Bit(process.readAllStandardError()));
    return match.hasMatch() ? match.captured(1).toLongLong() * 1024 : -1;
}

double megabytes(qint64 bytes)
{
    return bytes / 1048576.0;
}

// As dhcpd -6 writes it: an ia-na block per change of a lease, `leased`
// addresses of as many clients (DUID-LL), `blocks` blocks in all.
bool writeLeases6(const QString &path, int blocks, int leased)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text = "# The format of this file is documented in the dhcpd.leases(5) manual page.\n"
                      "authoring-byte-order little-endian;\n\n"
                      "server-duid \"\\000\\001\\000\\0012\\270\\335\\353\\342]\\262\\275\\2777\";\n\n";
    for (int block = 0; block < blocks; ++block) {
        const int lease = block % leased;
        const QByteArray mac("\002\000^", 3);
        QByteArray id;
        id.append(char(lease & 0xff)).append(char(lease >> 8 & 0xff)).append(char(lease >> 16)).append('^');
        id.append("\000\003\000\001", 4)
            .append(mac)
            .append(char(lease >> 16))
            .append(char(lease >> 8 & 0xff))
            .append(char(lease & 0xff));
        const qint64 start = FirstStart + block;
        text += "ia-na \"" + octal(id) + "\" {\n  cltt " + serverTime(start) + "\n  iaaddr 2001:db8:"
            + QByteArray::number(lease >> 16, 16) + "::" + QByteArray::number(lease & 0xffff, 16)
            + " {\n    binding state active;\n    preferred-life 375;\n    max-life 600;\n    ends "
            + serverTime(start + 600) + "\n  }\n}\n\n";
        if (text.size() > (1 << 20)) {
            if (file.write(text) != text.size())
                return false;
            text.clear();
        }
    }
    return file.write(text) == text.size();
}

// Our reader, dhcpd-pools and cat as whole processes in turns, each on the
// lease file read cold; the ratios are taken turn by turn. Whether both targets are met.
bool wholeProcesses(const QString &self, const QString &leases, const QString &config, int count, bool everything)
{
    const std::vector<std::vector<double>> turns = coldTurns(
        leases, {{self, "--reload-only", leases}, {"dhcpd-pools", "-c", config, "-l", leases}, {"cat", leases}}, count,
        everything);
    if (turns.empty()) {
        std::printf("whole processes, cold             not measured (dhcpd-pools missing or the cache not dropped)\n");
        return false;
    }
    const Spread ours = spreadOf(turns[0]);
    const Spread theirs = spreadOf(turns[1]);
    const Spread plain = spreadOf(turns[2]);
    const Spread toPools = ratioOf(turns[0], turns[1]);
    const Spread toCat = ratioOf(turns[0], turns[2]);
    const bool ok = toPools.median <= 0.5 && toCat.median <= 4;
    QFile load(QStringLiteral("/proc/loadavg"));
    const QByteArray loadText = load.open(QIODevice::ReadOnly) ? load.readAll().left(14) : QByteArray("?");
    std::printf("whole processes, %s, %d turns, median (min-max), load %s:\n"
                "  bench_leases --reload-only   %.3f s (%.3f-%.3f)\n"
                "  dhcpd-pools                  %.3f s (%.3f-%.3f)   ours/its %.2f (%.2f-%.2f), target <= 0.5\n"
                "  cat                          %.3f s (%.3f-%.3f)   ours/its %.2f (%.2f-%.2f), target <= 4   %s\n",
                everything ? "the whole page cache dropped before each" : "the lease file cold", count,
                loadText.constData(), ours.median, ours.low, ours.high, theirs.median, theirs.low, theirs.high,
                toPools.median, toPools.low, toPools.high, plain.median, plain.low, plain.high, toCat.median, toCat.low,
                toCat.high, ok ? "met" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("--reload-only")) {
        DhcpdLeasesModel model;
        model.reload(arguments.at(2));
        return model.rowCount() > 0 ? 0 : 1;
    }

    const Template shape = readTemplate(QStringLiteral(LEASES_TEMPLATE));
    QTemporaryDir dir;
    if (shape.blocks.isEmpty() || !dir.isValid()) {
        std::fprintf(stderr, "cannot read %s or create a temporary directory\n", LEASES_TEMPLATE);
        return 2;
    }
    const int blocks = 300000;
    const int leased = 100000;
    if (arguments.size() >= 3 && arguments.size() <= 5 && arguments.at(1) == QLatin1String("--generate")) {
        const QString path = arguments.at(2);
        const int count = arguments.size() > 3 ? arguments.at(3).toInt() : blocks;
        const int rangeSize = arguments.size() > 4 ? arguments.at(4).toInt() : RangeSize;
        if (count <= 0 || rangeSize <= 0)
            return 2;
        return writeLeases(path, shape, count, leased) && writeConfig(path + QStringLiteral(".conf"), leased, rangeSize)
            ? 0
            : 2;
    }
    if (arguments.size() >= 2 && arguments.size() <= 3 && arguments.at(1) == QLatin1String("--cold")) {
        const QString leases = dir.filePath(QStringLiteral("dhcpd.leases"));
        const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
        const int turns = arguments.size() > 2 ? arguments.at(2).toInt() : 9;
        if (turns <= 0 || !writeLeases(leases, shape, 348000, leased) || !writeConfig(config, leased, 736)) {
            std::fprintf(stderr, "cannot write the generated files\n");
            return 2;
        }
        std::printf("lease file: 348000 blocks over %d addresses, %.1f MB\n", leased,
                    megabytes(QFileInfo(leases).size()));
        return wholeProcesses(app.applicationFilePath(), leases, config, turns, true) ? 0 : 1;
    }
    const bool generate6 = arguments.size() == 4 && arguments.at(1) == QLatin1String("--generate6");
    if (generate6 || (arguments.size() == 2 && arguments.at(1) == QLatin1String("--ipv6"))) {
        const QString leases = generate6 ? arguments.at(3) : dir.filePath(QStringLiteral("dhcpd.leases"));
        const QString leases6 = generate6 ? arguments.at(2) : dir.filePath(QStringLiteral("dhcpd6.leases"));
        // The IPv4 file as large as the IPv6 one, over as many addresses.
        bool written = writeLeases(leases, shape, blocks, leased) && writeLeases6(leases6, blocks, leased);
        const int blocks4 = int(qint64(blocks) * QFileInfo(leases6).size() / qMax<qint64>(1, QFileInfo(leases).size()));
        written = written && writeLeases(leases, shape, blocks4, leased);
        if (!written) {
            std::fprintf(stderr, "cannot write the generated files\n");
            return 2;
        }
        if (generate6)
            return 0;
        const qint64 size = QFileInfo(leases).size();
        const qint64 size6 = QFileInfo(leases6).size();
        const QString self = app.applicationFilePath();
        // In turns, each file dropped from the cache before its own run.
        std::vector<double> four;
        std::vector<double> six;
        for (int turn = 0; turn < 15; ++turn) {
            const auto a = coldTurns(leases, {{self, "--reload-only", leases}}, 1, true);
            const auto b = coldTurns(leases6, {{self, "--reload-only", leases6}}, 1, true);
            if (a.empty() || b.empty()) {
                std::fprintf(stderr, "not measured (the cache not dropped, or a read failed)\n");
                return 2;
            }
            four.push_back(a[0][0]);
            six.push_back(b[0][0]);
        }
        std::vector<double> perByte;
        for (size_t i = 0; i < four.size(); ++i)
            perByte.push_back((six[i] / size6) / (four[i] / size));
        const Spread a = spreadOf(four);
        const Spread b = spreadOf(six);
        const Spread ratio = spreadOf(perByte);
        std::printf("dhcpd.leases  %d blocks over %d addresses, %.1f MB: %.3f s (%.3f-%.3f), %.2f ms/MB\n", blocks4,
                    leased, megabytes(size), a.median, a.low, a.high, 1000 * a.median / megabytes(size));
        std::printf("dhcpd6.leases %d blocks over %d addresses, %.1f MB: %.3f s (%.3f-%.3f), %.2f ms/MB\n", blocks,
                    leased, megabytes(size6), b.median, b.low, b.high, 1000 * b.median / megabytes(size6));
        std::printf("cost per byte, IPv6 / IPv4, turn by turn: %.2f (%.2f-%.2f) (target at most 1)   %s\n",
                    ratio.median, ratio.low, ratio.high, ratio.median <= 1 ? "met" : "MISSED");
        return ratio.median <= 1 ? 0 : 1;
    }
    const QString leases = dir.filePath(QStringLiteral("dhcpd.leases"));
    const QString config = dir.filePath(QStringLiteral("dhcpd.conf"));
    if (!writeLeases(leases, shape, blocks, leased) || !writeConfig(config, leased)) {
        std::fprintf(stderr, "cannot write the generated files\n");
        return 2;
    }
    const qint64 size = QFileInfo(leases).size();
    std::printf("lease file: %d blocks over %d addresses, %.1f MB\n", blocks, leased, megabytes(size));

    bool met = true;
    const double ours = reloadSeconds(leases, 5);
    std::printf("DhcpdLeasesModel::reload       %8.3f s\n", ours);
    {
        // A search over every column makes each time text once; later passes reuse them.
        DhcpdLeasesModel model;
        model.reload(leases);
        QElapsedTimer timer;
        timer.start();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.index(row, column).data();
        const double first = timer.nsecsElapsed() / 1e9;
        timer.restart();
        for (int row = 0; row < model.rowCount(); ++row)
            for (int column = 0; column < model.columnCount(); ++column)
                model.index(row, column).data();
        std::printf("every cell of the %d rows      %8.3f s the first time, %.3f s again\n", model.rowCount(), first,
                    timer.nsecsElapsed() / 1e9);
    }
    {
        // Pools: the counts of every range (what the Pools tab does after each read).
        DhcpdLeasesModel leasesModel;
        leasesModel.reload(leases);
        DhcpdConfigModel configModel({QStringLiteral("Topology"), QStringLiteral("Value")});
        configModel.read(config);
        DhcpdPoolsModel pools;
        pools.setLeases(&leasesModel);
        QElapsedTimer timer;
        timer.start();
        pools.setConfiguration(configModel.statement(QModelIndex()));
        const double built = timer.nsecsElapsed() / 1e9;
        double counted = 1e9;
        for (int run = 0; run < 5; ++run) {
            timer.restart();
            pools.recount();
            counted = qMin(counted, timer.nsecsElapsed() / 1e9);
        }
        int ranges = 0;
        for (int row = 0; row < pools.rowCount(); ++row)
            ranges += pools.rowCount(pools.index(row, 0));
        const bool ok = counted <= 0.050 && built <= 0.050;
        met = met && ok;
        std::printf("pools of %d ranges: rows made and counted %.4f s, counted again %.4f s (target <= 0.050)   %s\n",
                    ranges, built, counted, ok ? "met" : "MISSED");
    }
    {
        const QString grown = dir.filePath(QStringLiteral("grown.leases"));
        QFile::copy(leases, grown);
        const AppendTimes renewal = appendedReload(grown, false, 50);
        const AppendTimes fresh = appendedReload(grown, true, 50);
        const bool ok = renewal.first >= 0 && renewal.longest <= 0.002 && fresh.longest <= 0.002;
        met = met && ok;
        std::printf("reload after one appended block, 50 each (warm, in the process): renewal first after the whole "
                    "read %.5f s, median %.5f, longest %.5f; new address first %.5f s, median %.5f, longest %.5f "
                    "(target: every one <= 0.002)   %s\n",
                    renewal.first, renewal.median, renewal.longest, fresh.first, fresh.median, fresh.longest,
                    ok ? "met" : "MISSED");
        QFile::remove(grown);
    }
    const double cat = programSeconds(QStringLiteral("cat"), {leases}, 3);
    std::printf("cat                            %8.3f s\n", cat);

    QByteArray poolsError;
    const double pools = programSeconds(QStringLiteral("dhcpd-pools"), {"-c", config, "-l", leases}, 3, &poolsError);
    if (pools < 0) {
        std::printf("dhcpd-pools                    not run (install Debian's dhcpd-pools) %s\n",
                    poolsError.constData());
        met = false;
    } else {
        const bool ok = ours <= pools / 2;
        met = met && ok;
        std::printf("dhcpd-pools                    %8.3f s   ours/its time %.2f, %.2fx as fast (target >= 2)   %s\n",
                    pools, ours / pools, pools / ours, ok ? "met" : "MISSED");
    }

    // What a user waits for: whole processes, the file read cold each time.
    met = wholeProcesses(app.applicationFilePath(), leases, config, 7, false) && met;

    const QString script = QStringLiteral("import sys\nfrom isc_dhcp_leases import IscDhcpLeases\n"
                                          "IscDhcpLeases(sys.argv[1]).get()\n");
    QByteArray pythonError;
    const double python = programSeconds(QStringLiteral("/usr/bin/python3"), {"-c", script, leases}, 1, &pythonError);
    if (python < 0) {
        std::printf("isc_dhcp_leases                not run (install python3-isc-dhcp-leases) %s\n",
                    pythonError.constData());
        met = false;
    } else {
        const bool ok = python >= 20 * ours;
        met = met && ok;
        std::printf("isc_dhcp_leases (get)          %8.3f s   ours/its time %.3f, %.1fx as fast (target >= 20)   %s\n",
                    python, ours / python, python / ours, ok ? "met" : "MISSED");
    }

    const qint64 peak = peakMemory(app.applicationFilePath(), leases);
    if (peak < 0) {
        std::printf("peak memory                    not measured (needs /usr/bin/time)\n");
        met = false;
    } else {
        const bool ok = peak < 6 * size;
        met = met && ok;
        std::printf("peak memory of a reload        %8.1f MB = %.2fx the file (target < 6)   %s\n", megabytes(peak),
                    double(peak) / size, ok ? "met" : "MISSED");
    }

    // Reload time against file size: the time per megabyte should stay flat.
    std::printf("\nblocks    addresses  file MB   reload s   ms per MB\n");
    double firstRate = 0;
    double worstRatio = 0;
    for (const int factor : {1, 2, 4, 8}) {
        const int scaledBlocks = blocks * factor / 4;
        const int scaledAddresses = leased * factor / 4;
        const QString path = dir.filePath(QStringLiteral("scaled.leases"));
        if (!writeLeases(path, shape, scaledBlocks, scaledAddresses))
            return 2;
        const qint64 scaledSize = QFileInfo(path).size();
        const double seconds = reloadSeconds(path, 3);
        const double rate = seconds * 1000 / megabytes(scaledSize);
        if (firstRate == 0)
            firstRate = rate;
        worstRatio = qMax(worstRatio, rate / firstRate);
        std::printf("%7d  %9d  %7.1f  %9.3f  %10.2f\n", scaledBlocks, scaledAddresses, megabytes(scaledSize), seconds,
                    rate);
        QFile::remove(path);
    }
    const bool linear = worstRatio < 1.5;
    met = met && linear;
    std::printf("largest time per MB / smallest file's: %.2f (linear when < 1.5)   %s\n", worstRatio,
                linear ? "met" : "MISSED");

    std::printf("\n%s\n", met ? "all targets met" : "some targets missed");
    return met ? 0 : 1;
}
