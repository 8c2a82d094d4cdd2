/*
 * Builds the pools table from a configuration and a lease file taken from one input, then recounts
 * it by simpler means. checkPools() writes the two files, loads them into their models and
 * connects these to DhcpdPoolsModel; checkRows() walks the resulting tree from the top. Ranges are
 * recounted lease by lease in checkRange(), and the other rows must equal the sum of their ranges
 * or subranges, so errors are caught at the lowest row that shows them. An empty string means no
 * fault, and the first fault ends the walk.
 */
#include "fuzzchecks.h"

#include "config/dhcpdconfigmodel.h"
#include "leases/dhcpdleasesmodel.h"
#include "pools/dhcpdpoolsmodel.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Succeeds only when all bytes reached the file; flush() brings out write errors that QFile's
// buffer would otherwise hold back until closing.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size() && file.flush();
}

// An address as the server reads it: four decimal numbers up to 255,
// leading zeros allowed ("090" is ninety).
bool serverAddress(const QString &text, quint32 *address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    *address = 0;
    for (const QString &part : parts) {
        uint octet = 0;
        for (const QChar c : part) {
            // The limit is tested after each digit, so octet never exceeds 255 * 10 + 9 = 2559 and
            // a long run of digits cannot overflow it.
            if (c < QLatin1Char('0') || c > QLatin1Char('9') || (octet = octet * 10 + uint(c.unicode() - '0')) > 255)
                return false;
        }
        // "1..2.3" also splits into four parts, but the digit loop finds nothing to object to in
        // the empty one.
        if (part.isEmpty())
            return false;
        *address = *address << 8 | octet;
    }
    return true;
}

// Reads another column of the same row. A value that is not a number reads as 0.
qint64 cell(const QAbstractItemModel &model, const QModelIndex &row, int column)
{
    return model.index(row.row(), column, row.parent()).data().toLongLong();
}

// The counts of one range the slow way: every lease of the model looked at.
QString checkRange(const DhcpdPoolsModel &pools, const QModelIndex &row, const DhcpdLeasesModel &leases)
{
    // The bounds come from the text the row shows, so the check depends on that text keeping the
    // form "first - last".
    const QStringList ends = row.data().toString().split(QStringLiteral(" - "));
    if (ends.size() != 2)
        return QStringLiteral("range row without two ends: ") + row.data().toString();
    quint32 first = 0;
    quint32 last = 0;
    if (!serverAddress(ends.at(0), &first) || !serverAddress(ends.at(1), &last))
        return QStringLiteral("range row the server would not read: ") + row.data().toString();
    // A range may be written with its higher end first; it covers the same addresses.
    if (first > last)
        std::swap(first, last);
    qint64 active = 0;
    qint64 backup = 0;
    for (int i = 0; i < leases.leaseCount(); ++i) {
        if (leases.leaseAddress(i) < first || leases.leaseAddress(i) > last)
            continue;
        // Bindings are judged at the moment the pools model counted, not now; otherwise a lease
        // that ran out in between would look like a wrong count. Each comparison adds 0 or 1.
        active += leases.leaseBinding(i, pools.countedAt()) == DhcpdLeasesModel::Active;
        backup += leases.leaseBinding(i, pools.countedAt()) == DhcpdLeasesModel::Backup;
    }
    const qint64 size = qint64(last) - first + 1;
    if (cell(pools, row, DhcpdPoolsModel::SizeColumn) != size
        || cell(pools, row, DhcpdPoolsModel::ActiveColumn) != active
        || cell(pools, row, DhcpdPoolsModel::BackupColumn) != backup)
        return QStringLiteral("range %1 counted %2/%3/%4, by hand %5/%6/%7")
            .arg(row.data().toString())
            .arg(cell(pools, row, DhcpdPoolsModel::SizeColumn))
            .arg(cell(pools, row, DhcpdPoolsModel::ActiveColumn))
            .arg(cell(pools, row, DhcpdPoolsModel::BackupColumn))
            .arg(size)
            .arg(active)
            .arg(backup);
    return QString();
}

// Every row below `parent`: ranges counted right, sums equal to their ranges,
// Free = Size - Active - Backup and never below zero.
QString checkRows(const DhcpdPoolsModel &pools, const QModelIndex &parent, const DhcpdLeasesModel &leases, int depth)
{
    // The top rows have depth 1. Every row but a range is descended into, even when it has no
    // children, so at depth 3 only ranges pass.
    if (depth > 3)
        return QStringLiteral("rows nested deeper than shared network, subnet and range");
    for (int r = 0; r < pools.rowCount(parent); ++r) {
        const QModelIndex row = pools.index(r, 0, parent);
        const qint64 size = cell(pools, row, DhcpdPoolsModel::SizeColumn);
        const qint64 active = cell(pools, row, DhcpdPoolsModel::ActiveColumn);
        const qint64 backup = cell(pools, row, DhcpdPoolsModel::BackupColumn);
        const qint64 free = cell(pools, row, DhcpdPoolsModel::FreeColumn);
        // Checked for every kind of row, before the kinds part ways below.
        if (free != size - active - backup || free < 0 || active < 0 || backup < 0)
            return QStringLiteral("row %1: size %2 active %3 backup %4 free %5")
                .arg(row.data().toString())
                .arg(size)
                .arg(active)
                .arg(backup)
                .arg(free);
        const double used = row.data(DhcpdPoolsModel::UsedPercentRole).toDouble();
        if (used < 0 || used > 100)
            return QStringLiteral("row %1 used %2 %").arg(row.data().toString()).arg(used);
        if (row.data(DhcpdPoolsModel::KindRole).toInt() == DhcpdPoolsModel::RangeRow) {
            const QString fault = checkRange(pools, row, leases);
            if (!fault.isEmpty())
                return fault;
            // A range has no rows to add up; the leases were its check.
            continue;
        }
        // The last row sums the others of the top, every other row its own.
        const bool total = row.data(DhcpdPoolsModel::KindRole).toInt() == DhcpdPoolsModel::TotalRow;
        if (total && (parent.isValid() || r + 1 != pools.rowCount(parent)))
            return QStringLiteral("a total row that is not the last of the top");
        // For the total row the parent is the invalid index, so its sum runs over the top rows:
        // sizes 11 and 5 want a total of 16. Any other row sums its own children, and one without
        // children must show zeros.
        const QModelIndex summed = total ? parent : row;
        qint64 sums[3] = {0, 0, 0};
        for (int c = 0; c < pools.rowCount(summed); ++c) {
            const QModelIndex child = pools.index(c, 0, summed);
            // Matches only for the total row, which is among the rows it sums and must not count
            // itself.
            if (child == row)
                continue;
            sums[0] += cell(pools, child, DhcpdPoolsModel::SizeColumn);
            sums[1] += cell(pools, child, DhcpdPoolsModel::ActiveColumn);
            sums[2] += cell(pools, child, DhcpdPoolsModel::BackupColumn);
        }
        if (sums[0] != size || sums[1] != active || sums[2] != backup)
            return QStringLiteral("row %1 is not the sum of its rows").arg(row.data().toString());
        const QString fault = checkRows(pools, row, leases, depth + 1);
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

} // namespace

namespace FuzzChecks {

QString checkPools(const QByteArray &input)
{
    static QTemporaryDir dir;
    // The first line consisting of %% parts the input. In "a\n%%\nb" it is found at 1: the
    // configuration is "a\n", keeping its line end, and the leases are "b". Without such a line
    // both files get the whole input.
    const int separator = input.indexOf("\n%%\n");
    const QByteArray configText = separator < 0 ? input : input.left(separator + 1);
    const QByteArray leasesText = separator < 0 ? input : input.mid(separator + 4);
    const QString configPath = dir.filePath(QStringLiteral("dhcpd.conf"));
    const QString leasesPath = dir.filePath(QStringLiteral("dhcpd.leases"));
    if (!writeFile(configPath, configText) || !writeFile(leasesPath, leasesText))
        return QStringLiteral("cannot write to ") + dir.path();

    DhcpdConfigModel config({QStringLiteral("Name"), QStringLiteral("Value")});
    followNoInclude(config);
    config.read(configPath);
    DhcpdLeasesModel leases;
    leases.reload(leasesPath);
    // Declared after the leases, so it is destroyed before the model whose address it is given.
    DhcpdPoolsModel pools;
    pools.setLeases(&leases);
    pools.setConfiguration(config.statement(QModelIndex()));
    return checkRows(pools, QModelIndex(), leases, 1);
}

} // namespace FuzzChecks
