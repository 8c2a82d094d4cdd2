#pragma once

#include <QByteArray>
#include <QString>

class DhcpdConfigModel;

// One check per text parser of the program. Each feeds a file content of any
// kind to the parser the way the program reads that file, verifies what must
// hold for every input, and returns what went wrong (empty when all is well).
// The fuzz targets abort on a non-empty answer; the regression tests replay
// the inputs that once failed.
namespace FuzzChecks {

// A fuzzed include names any file of the machine, and a save would write it:
// the checks' models follow no include.
void followNoInclude(DhcpdConfigModel &model);

// dhcpd.conf: the tree read from the text, written, read again and written
// again gives the same text.
QString checkConfig(const QByteArray &input);
// The same for a tree however it was made: what a save writes for it reads
// back as a tree that saves as the same file.
QString checkRewrite(DhcpdConfigModel &model);
// dhcpd.leases and dhcpd6.leases: fed in arbitrary pieces the parser finds what it finds in one
// piece; the leases model shows the same rows, also when it read the file in
// two parts, the second appended to the first.
QString checkLeases(const QByteArray &input);
// dhcpd.conf, a line "%%", dhcpd.leases: every range counted as a look at
// every lease counts it, every other row the sum of its rows.
QString checkPools(const QByteArray &input);
// named.conf.local: the bind9 word list holds no separator, and the zones
// and keys taken from it survive a save of the configuration.
QString checkBind9(const QByteArray &input);
// /etc/default/isc-dhcp-server: the names read from the INTERFACESv4 line
// and a changed selection written back read as that selection.
QString checkInterfaces(const QByteArray &input);

} // namespace FuzzChecks
