// Renders every input dialog at its initial size into PNG files, for looking at the
// layouts by eye. Not a test: it only writes pictures.
//   render_dialogs <output directory>

#include "dialogs/domaininputdialog.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/macinputdialog.h"
#include "dialogs/multipleipinputdialog.h"
#include "dialogs/rangeinputdialog.h"
#include "dialogs/sharednetworkinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/staticrouteinputdialog.h"
#include "dialogs/subnetinputdialog.h"
#include "dialogs/timeinputdialog.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <cstdio>

static bool render(QDialog &dialog, const QString &title, const QString &path)
{
    dialog.setWindowTitle(title);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    const bool saved = dialog.grab().save(path);
    std::printf("%s %dx%d%s\n", qPrintable(path), dialog.width(), dialog.height(), saved ? "" : " (not saved)");
    dialog.hide();
    return saved;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: render_dialogs <output directory>\n");
        return 2;
    }
    QDir out(args.at(1));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    bool ok = true;
    auto file = [&out](const char *name) { return out.filePath(QLatin1String(name) + QLatin1String(".png")); };

    {
        IpInputDialog d;
        d.setIp(QStringLiteral("192.168.100.200"));
        ok &= render(d, QStringLiteral("Edit fixed address"), file("ipinputdialog"));
    }
    {
        DomainInputDialog d;
        d.setDomainName(QStringLiteral("example.org"));
        ok &= render(d, QStringLiteral("Add domain name"), file("domaininputdialog"));
    }
    {
        MacInputDialog d;
        d.setMac(QStringLiteral("08:00:27:ab:cd:ef"));
        ok &= render(d, QStringLiteral("Edit MAC address"), file("macinputdialog"));
    }
    {
        SharedNetworkInputDialog d;
        d.setName(QStringLiteral("office"));
        ok &= render(d, QStringLiteral("Add shared network"), file("sharednetworkinputdialog"));
    }
    {
        TimeInputDialog d;
        d.setTimeInSeconds(2592000 + 90061);
        ok &= render(d, QStringLiteral("Edit max lease time"), file("timeinputdialog"));
    }
    {
        StatementInputDialog d;
        d.setAttributesLabel(QStringLiteral("Parameter:"));
        d.setAttributesText(QStringLiteral("ddns-update-style none"));
        ok &= render(d, QStringLiteral("Add arbitrary parameter"), file("statementinputdialog"));
    }
    {
        MultipleIpInputDialog d;
        d.setGroupTitle(QStringLiteral("DNS servers:"));
        d.setAddresses(QStringLiteral("192.168.1.1, 8.8.8.8"));
        ok &= render(d, QStringLiteral("Add DNS servers"), file("multipleipinputdialog"));
    }
    {
        SubnetInputDialog d;
        d.setAddress(QStringLiteral("192.168.1.0/24"));
        ok &= render(d, QStringLiteral("Add subnet"), file("subnetinputdialog"));
    }
    {
        RangeInputDialog d;
        d.setStartIp(QStringLiteral("192.168.100.100"));
        d.setEndIp(QStringLiteral("192.168.100.254"));
        ok &= render(d, QStringLiteral("Add range"), file("rangeinputdialog"));
    }
    {
        HostInputDialog d;
        d.setHostName(QStringLiteral("printer.example.org"));
        d.setMac(QStringLiteral("00:00:00:00:00:00"));
        d.setIp(QStringLiteral("192.168.100.200"));
        ok &= render(d, QStringLiteral("Add host"), file("hostinputdialog"));
    }
    {
        StaticRouteInputDialog d;
        d.setMsCheckBoxVisible(true);
        d.setRoutes(QStringLiteral("24, 192,168,2,0, 192,168,1,1, 16, 10,1,0,256, 192,168,1,1"), false);
        ok &= render(d, QStringLiteral("Add static route"), file("staticrouteinputdialog"));
    }
    return ok ? 0 : 1;
}
