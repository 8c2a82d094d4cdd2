/*
 * Runs one input through the lease parser and the lease model in several ways that must agree.
 * checkLeases() parses it once in one piece, which is the reference, and once in small pieces;
 * compare() wants equal and ascending leases from both. checkModel() then writes the input to a
 * file and holds the model's rows against the reference, and checkAppended() rewrites that same
 * file in two steps to test reading on from where the model stopped. Each check returns an empty
 * string when all is well, or a text for the first fault, which ends the run.
 */
#include "fuzzchecks.h"

#include "leases/dhcpdleasesmodel.h"
#include "leases/dhcpdleasesparser.h"

#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QTemporaryDir>

#include <vector>

namespace {

using Leases = std::vector<DhcpdLeasesParser::Lease>;

// Quotes make an empty field or a trailing space visible in a report. Latin-1 maps each byte to
// one character, so bytes that are not valid UTF-8 still show up as different.
QString quoted(std::string_view text)
{
    return QLatin1Char('"') + QString::fromLatin1(text.data(), int(text.size())) + QLatin1Char('"');
}

QHostAddress addressOf(const DhcpdLeasesParser::Lease &lease)
{
    // An IPv4 lease carries its address in the low 32 bits of the key.
    if (!lease.address.ipv6)
        return QHostAddress(quint32(lease.key));
    Q_IPV6ADDR bytes;
    // Writes both halves highest byte first: i = 0 shifts by 56 and i = 7 by 0, so a high half
    // starting 0x20010db8 gives the bytes 20, 01, 0d, b8.
    for (int i = 0; i < 8; ++i) {
        bytes[i] = quint8(lease.address.high >> (56 - 8 * i));
        bytes[8 + i] = quint8(lease.address.low >> (56 - 8 * i));
    }
    return QHostAddress(bytes);
}

QString describe(const DhcpdLeasesParser::Lease &lease)
{
    // The two templates are filled separately before they are joined, so the second one counts its
    // places from %1 again.
    return QStringLiteral("%1/%2 kind %3 mac %4 host %5 state %6 starts %7 ends %8 uid %9")
               .arg(addressOf(lease).toString())
               .arg(lease.address.length)
               .arg(int(lease.kind))
               .arg(quoted(lease.mac), quoted(lease.hostName), quoted(lease.state))
               .arg(lease.starts)
               .arg(lease.ends)
               .arg(quoted(lease.uid))
        + QStringLiteral(" ia %1 cltt %2 life %3 %4")
              .arg(quoted(lease.ia))
              .arg(lease.cltt)
              .arg(lease.preferredLife)
              .arg(lease.maxLife);
}

// Compares field by field, so a field added to Lease must be added here too, or a difference in it
// goes unnoticed; describe() needs it as well to show the difference.
bool same(const DhcpdLeasesParser::Lease &a, const DhcpdLeasesParser::Lease &b)
{
    return a.key == b.key && a.address == b.address && a.kind == b.kind && a.mac == b.mac && a.hostName == b.hostName
        && a.state == b.state && a.starts == b.starts && a.ends == b.ends && a.uid == b.uid && a.ia == b.ia
        && a.cltt == b.cltt && a.preferredLife == b.preferredLife && a.maxLife == b.maxLife;
}

// The model reads the file in pieces of its own size; here the cuts fall
// anywhere, also inside a line ending and one byte apart.
void feedInPieces(DhcpdLeasesParser &parser, const QByteArray &input)
{
    // The cuts depend on the input alone, so an input that failed is cut the same way when it is
    // run again.
    quint32 state = qHash(input) | 1;
    int at = 0;
    while (at < input.size()) {
        state = state * 1103515245u + 12345u;
        // About one piece in eight is 1 to 4096 bytes long, the others 1 to 7. The + 1 below keeps
        // a cut of 0 from feeding nothing and looping forever, and qMin() stops the last piece at
        // the end of the input.
        const int cut = (state >> 16) % 8 == 0 ? int((state >> 8) % 4096) : int((state >> 16) % 7);
        const int size = qMin(cut + 1, input.size() - at);
        parser.feed(input.constData() + at, size_t(size));
        at += size;
    }
    // An empty input skips the loop, but the parser is still told that the input has ended.
    parser.finish();
}

QString compare(const Leases &whole, const Leases &pieces)
{
    // Must come first: the loop indexes both lists with the same i.
    if (whole.size() != pieces.size())
        return QStringLiteral("%1 leases in one piece, %2 in pieces").arg(whole.size()).arg(pieces.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        if (!same(whole[i], pieces[i]))
            return QStringLiteral("lease %1 differs:\none piece: %2\npieces:    %3")
                .arg(i)
                .arg(describe(whole[i]), describe(pieces[i]));
        // Strictly ascending, so two leases with the same address fail as well. Looking at one
        // list is enough, because same() has just matched this lease with its counterpart.
        if (i > 0 && !(whole[i - 1].address < whole[i].address))
            return QStringLiteral("leases not ascending by key at %1: ").arg(i) + describe(whole[i]);
    }
    return QString();
}

bool writeFile(const QString &path, const QByteArray &bytes, QIODevice::OpenMode mode)
{
    QFile file(path);
    // QFile buffers what is written, so a full disk may show only at flush(); a short write counts
    // as failure too.
    return file.open(mode) && file.write(bytes) == bytes.size() && file.flush();
}

// Flattens what the model holds into comparable lines: one per lease with its cells joined by '|',
// then one per failover peer. A row number in a report that is past the last lease therefore means
// a peer.
QStringList rowsOf(const DhcpdLeasesModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells << model.data(model.index(row, column)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    for (const DhcpdLeasesModel::FailoverPeer &peer : model.failoverPeers())
        rows << QStringLiteral("peer %1 %2 %3 %4 %5")
                    .arg(peer.name, peer.myState)
                    .arg(peer.mySince)
                    .arg(peer.partnerState)
                    .arg(peer.partnerSince);
    return rows;
}

// The server appends at any moment, so a read may end anywhere, even inside a
// line: a model that read the first part and then only what was appended
// shows what a model reading the whole file shows.
QString checkAppended(const QByteArray &input, const QString &path)
{
    // The file must still hold the whole input here, as checkModel() left it; the expected rows
    // are taken before the next write shortens it.
    DhcpdLeasesModel whole;
    whole.reload(path);
    const QStringList expected = rowsOf(whole);
    // The cut runs from 0 to the full size, both included: 5 bytes give 0 to 5, so the first part
    // or the appended part may be empty.
    const int cut = int(qHash(input) % uint(input.size() + 1));
    if (!writeFile(path, input.left(cut), QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + path;
    DhcpdLeasesModel growing;
    growing.reload(path);
    int resets = 0;
    // Connected after the first reload(), so only resets caused by reading the appended part are
    // counted.
    QObject::connect(&growing, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    if (!writeFile(path, input.mid(cut), QIODevice::Append))
        return QStringLiteral("cannot append to ") + path;
    growing.reload(path);
    // A reset means the model started over instead of reading on. That is accepted only when 64
    // KiB or more were appended.
    if (resets != 0 && input.size() - cut < 64 * 1024)
        return QStringLiteral("a file grown by %1 bytes at %2 was read whole").arg(input.size() - cut).arg(cut);
    const QStringList shown = rowsOf(growing);
    if (shown != expected) {
        for (int i = 0; i < qMax(shown.size(), expected.size()); ++i) {
            // value() gives an empty string past the end, so a list that is shorter is reported at
            // its first absent row.
            if (shown.value(i) != expected.value(i))
                return QStringLiteral("read in two parts cut at %1, row %2 differs:\nwhole: %3\nparts: %4")
                    .arg(cut)
                    .arg(i)
                    .arg(expected.value(i), shown.value(i));
        }
    }
    return QString();
}

// The model takes the file the way the program does; every cell is shown.
QString checkModel(const QByteArray &input, const Leases &leases)
{
    // One directory serves all inputs of the process; each input truncates the file that the one
    // before it left.
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("dhcpd.leases"));
    if (!writeFile(path, input, QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + path;

    DhcpdLeasesModel model;
    model.reload(path);
    // Row n is compared with leases[n] below, so the counts must agree before anything is indexed.
    if (model.rowCount() != int(leases.size()))
        return QStringLiteral("the model shows %1 rows for %2 leases").arg(model.rowCount()).arg(leases.size());
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString address = model.data(model.index(row, DhcpdLeasesModel::AddressColumn)).toString();
        const DhcpdLeasesParser::Lease &lease = leases[size_t(row)];
        const QString expected = lease.kind == DhcpdLeasesParser::IaPd
            ? addressOf(lease).toString() + QLatin1Char('/') + QString::number(lease.address.length)
            : addressOf(lease).toString();
        // A plain address is compared by value, so another spelling of the same address passes. A
        // delegated prefix must match as text, length included, and no other kind may contain a
        // slash.
        if (QHostAddress(address.section(QLatin1Char('/'), 0, 0)) != addressOf(lease)
            || address.contains(QLatin1Char('/')) != (lease.kind == DhcpdLeasesParser::IaPd)
            || (lease.kind == DhcpdLeasesParser::IaPd && address != expected))
            return QStringLiteral("row %1 shows %2 for ").arg(row).arg(address) + describe(leases[size_t(row)]);
        // The values are dropped; what is tested is that data() gets through every column for this
        // lease.
        for (int column = 0; column < model.columnCount(); ++column)
            model.data(model.index(row, column));
    }
    return checkAppended(input, path);
}

} // namespace

namespace FuzzChecks {

QString checkLeases(const QByteArray &input)
{
    DhcpdLeasesParser whole;
    whole.feed(input.constData(), size_t(input.size()));
    whole.finish();
    DhcpdLeasesParser pieces;
    feedInPieces(pieces, input);
    const Leases found = whole.leases();
    // The model is checked only once both parsers agree, so a fault reported later is not merely
    // one of cutting the input.
    const QString fault = compare(found, pieces.leases());
    if (!fault.isEmpty())
        return fault;
    return checkModel(input, found);
}

} // namespace FuzzChecks
