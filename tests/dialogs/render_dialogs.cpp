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
#include <functional>

// Shows the dialog without exec(), so control stays here, and waits for the window system to
// expose it: by then the layout has been applied and the size is the one a user would see. Returns
// false when the window is not exposed in time, with nothing written, or when the picture could
// not be saved.
static bool render(QDialog &dialog, const QString &title, const QString &path)
{
    dialog.setWindowTitle(title);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return false;
    // grab() paints the dialog alone, without the window's frame, so the title set above is not in
    // the picture. save() picks the image format from the suffix of the file name, here .png.
    const bool saved = dialog.grab().save(path);
    std::printf("%s %dx%d%s\n", qPrintable(path), dialog.width(), dialog.height(), saved ? "" : " (not saved)");
    dialog.hide();
    return saved;
}

// One picture, <out>/<name>.png, of a D that `fill` gave example values.
template<typename D>
static bool picture(const QDir &out, const char *name, const char *title, const std::function<void(D &)> &fill)
{
    // The dialog is filled before it is shown, so its first layout already has the values in
    // place. D cannot be deduced from a lambda passed for `fill`, so the callers have to name it.
    D dialog;
    fill(dialog);
    return render(dialog, QLatin1String(title), out.filePath(QLatin1String(name) + QLatin1String(".png")));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The two arguments are the program's own name and the directory. Options that Qt handles
    // itself, such as -platform, were taken out when the application object was made and do not
    // count.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: render_dialogs <output directory>\n");
        return 2;
    }
    QDir out(args.at(1));
    // Creates the directory itself along with any missing parents, and succeeds if it is already
    // there.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    // `&=` does not short-circuit as && would: after a failed picture the remaining ones are still
    // rendered, while ok stays false to the end.
    bool ok = true;
    ok &= picture<IpInputDialog>(out, "ipinputdialog", "Edit fixed address",
                                 [](IpInputDialog &d) { d.setIp(QStringLiteral("192.168.100.200")); });
    ok &= picture<DomainInputDialog>(out, "domaininputdialog", "Add domain name",
                                     [](DomainInputDialog &d) { d.setDomainName(QStringLiteral("example.org")); });
    ok &= picture<MacInputDialog>(out, "macinputdialog", "Edit MAC address",
                                  [](MacInputDialog &d) { d.setMac(QStringLiteral("08:00:27:ab:cd:ef")); });
    ok &= picture<SharedNetworkInputDialog>(out, "sharednetworkinputdialog", "Add shared network",
                                            [](SharedNetworkInputDialog &d) { d.setName(QStringLiteral("office")); });
    // 2592000 is 30 days of 86400 seconds; 90061 is one day, one hour, one minute and one second
    // (86400 + 3600 + 60 + 1).
    ok &= picture<TimeInputDialog>(out, "timeinputdialog", "Edit max lease time",
                                   [](TimeInputDialog &d) { d.setTimeInSeconds(2592000 + 90061); });
    ok &= picture<StatementInputDialog>(out, "statementinputdialog", "Add arbitrary parameter",
                                        [](StatementInputDialog &d) {
                                            d.setAttributesLabel(QStringLiteral("Parameter:"));
                                            d.setAttributesText(QStringLiteral("ddns-update-style none"));
                                        });
    ok &= picture<MultipleIpInputDialog>(out, "multipleipinputdialog", "Add DNS servers", [](MultipleIpInputDialog &d) {
        d.setGroupTitle(QStringLiteral("DNS servers:"));
        d.setAddresses(QStringLiteral("192.168.1.1, 8.8.8.8"));
    });
    ok &= picture<SubnetInputDialog>(out, "subnetinputdialog", "Add subnet",
                                     [](SubnetInputDialog &d) { d.setAddress(QStringLiteral("192.168.1.0/24")); });
    ok &= picture<RangeInputDialog>(out, "rangeinputdialog", "Add range", [](RangeInputDialog &d) {
        d.setStartIp(QStringLiteral("192.168.100.100"));
        d.setEndIp(QStringLiteral("192.168.100.254"));
    });
    ok &= picture<HostInputDialog>(out, "hostinputdialog", "Add host", [](HostInputDialog &d) {
        d.setHostName(QStringLiteral("printer.example.org"));
        d.setMac(QStringLiteral("00:00:00:00:00:00"));
        d.setIp(QStringLiteral("192.168.100.200"));
    });
    ok &= picture<StaticRouteInputDialog>(out, "staticrouteinputdialog", "Add static route",
                                          [](StaticRouteInputDialog &d) {
                                              d.setMsCheckBoxVisible(true);
                                              d.setRoutes(QStringLiteral("24, 192,168,2,0, 192,168,1,1, 16, "
                                                                         "10,1,0,256, 192,168,1,1"),
                                                          false);
                                          });
    // Status 1 means that the directory could not be made or at least one picture failed; 2 is
    // kept for wrong arguments.
    return ok ? 0 : 1;
}
