#pragma once

#include <QString>
#include <QTextStream>

// The benchmark configuration: N hosts with a MAC and a fixed address, spread over /16 subnets that each
// hold a range and the usual options.
inline QString hostsConfigFile(int hosts)
{
    QString text;
    QTextStream out(&text);
    out << "authoritative;\nddns-update-style none;\ndefault-lease-time 600;\nmax-lease-time 7200;\n"
           "option domain-name \"bench.example.org\";\n";
    const int HostsPerSubnet = 5000;
    const int subnets = (hosts + HostsPerSubnet - 1) / HostsPerSubnet;
    for (int s = 0; s < subnets; ++s) {
        out << "subnet 10." << s << ".0.0 netmask 255.255.0.0 {\n"
            << "  range 10." << s << ".250.1 10." << s << ".250.200;\n"
            << "  option routers 10." << s << ".255.254;\n"
            << "  option domain-name-servers 10." << s << ".255.253, 10." << s << ".255.252;\n"
            << "  option broadcast-address 10." << s << ".255.255;\n";
        for (int j = 0; j < HostsPerSubnet && s * HostsPerSubnet + j < hosts; ++j) {
            const int i = s * HostsPerSubnet + j;
            out << "  host h" << i << " {\n"
                << QString("    hardware ethernet 02:00:%1:%2:%3:%4;\n")
                       .arg(s, 2, 16, QChar('0'))
                       .arg(j >> 8, 2, 16, QChar('0'))
                       .arg(j & 0xff, 2, 16, QChar('0'))
                       .arg(i % 256, 2, 16, QChar('0'))
                << "    fixed-address 10." << s << '.' << j / 250 << '.' << j % 250 + 1 << ";\n"
                << "  }\n";
        }
        out << "}\n";
    }
    out.flush();
    return text;
}
