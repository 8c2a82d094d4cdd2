#pragma once

#include <QString>
#include <QTextStream>

// The benchmark configuration: N hosts with a MAC and a fixed address, spread over /16 subnets that each
// hold a range and the usual options. `commented`: a comment line above every statement and a comment
// after it on its line, as a well-kept file has them.
inline QString hostsConfigFile(int hosts, bool commented = false)
{
    QString text;
    QTextStream out(&text);
    auto line = [&](const char *indent, const QString &statement, const char *what) {
        if (commented)
            out << indent << "# " << what << ", kept by the administrator\n";
        out << indent << statement << (commented ? " # checked\n" : "\n");
    };
    line("", "authoritative;", "authoritative");
    line("", "ddns-update-style none;", "no DNS updates");
    line("", "default-lease-time 600;", "ten minutes");
    line("", "max-lease-time 7200;", "two hours");
    line("", "option domain-name \"bench.example.org\";", "the domain");
    const int HostsPerSubnet = 5000;
    const int subnets = (hosts + HostsPerSubnet - 1) / HostsPerSubnet;
    for (int s = 0; s < subnets; ++s) {
        const QString net = QString("10.%1.").arg(s);
        line("", "subnet " + net + "0.0 netmask 255.255.0.0 {", "a subnet");
        line("  ", "range " + net + "250.1 " + net + "250.200;", "the dynamic part");
        line("  ", "option routers " + net + "255.254;", "the gateway");
        line("  ", "option domain-name-servers " + net + "255.253, " + net + "255.252;", "the name servers");
        line("  ", "option broadcast-address " + net + "255.255;", "the broadcast address");
        for (int j = 0; j < HostsPerSubnet && s * HostsPerSubnet + j < hosts; ++j) {
            const int i = s * HostsPerSubnet + j;
            line("  ", QString("host h%1 {").arg(i), "a reserved address");
            line("    ",
                 QString("hardware ethernet 02:00:%1:%2:%3:%4;")
                     .arg(s, 2, 16, QChar('0'))
                     .arg(j >> 8, 2, 16, QChar('0'))
                     .arg(j & 0xff, 2, 16, QChar('0'))
                     .arg(i % 256, 2, 16, QChar('0')),
                 "the card");
            line("    ", "fixed-address " + net + QString("%1.%2;").arg(j / 250).arg(j % 250 + 1), "the address");
            out << "  }\n";
        }
        out << "}\n";
    }
    out.flush();
    return text;
}
