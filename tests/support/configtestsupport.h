#pragma once

#include <QStringList>

#include <functional>

class DhcpdConfigStatement;

namespace ConfigTest {

// The subtree below `node` as one line per statement: two blanks per depth,
// "P:" or "D:", then the words joined by "|".
QString dump(const DhcpdConfigStatement *node);

// Path of the server binary, empty when isc-dhcp-server is not installed.
QString dhcpdProgram();

// Runs `dhcpd -t -cf path`: empty when the server accepts the file,
// otherwise what the server said.
QString dhcpdVerdict(const QString &path);
// The same for the DHCPv6 server: `dhcpd -6 -t -cf path`.
QString dhcpd6Verdict(const QString &path);
QString dhcpdVerdict(const QString &path, const QStringList &options);

// Makes `path` a new dhcpd6.conf as the window makes it, through the edit
// operations: one subnet6 with a range6 and, under the top node, a host by
// DUID with a fixed address. False when an operation or the write fails.
bool writeServedConfig6(const QString &path, const QString &subnet, const QString &first, const QString &last,
                        const QString &host, const QString &duid, const QString &address);

// The line number in "FILE line N: ..." of what the server said; 0 when none.
int reportedLine(const QString &verdict);

// Runs `work` on a thread with a stack far smaller than the nesting depth
// the test uses, so that any recursion over the depth would crash.
void runWithSmallStack(const std::function<void()> &work, uint stackBytes = 256 * 1024);

} // namespace ConfigTest
