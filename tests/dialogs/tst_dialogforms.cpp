/*
 * Checks dialogs from the outside: the form as built, the room its parts get on first showing,
 * what Save, Cancel and Escape leave behind, the window frame and title, and the minimum size. Two
 * tables drive this: AllDialogs pairs a name with a factory and the titles in use, and Dialogs is
 * a shorter list for the clipping and cancel tests. Data slots turn tables or literal rows into
 * test rows, and a test then has makeDialog() look the row's name up in AllDialogs, so a name used
 * in a row must be listed there. A new dialog is made for each check, so no dialog state passes
 * from one to the next.
 */
#include "modalhelper.h"
#include "testfiles.h"

#include "dialogs/domaininputdialog.h"
#include "dialogs/frameddialog.h"
#include "dialogs/host6inputdialog.h"
#include "dialogs/hostinputdialog.h"
#include "dialogs/interfacesdialog.h"
#include "dialogs/ipinputdialog.h"
#include "dialogs/ipv6inputdialog.h"
#include "dialogs/keaexportdialog.h"
#include "dialogs/macinputdialog.h"
#include "dialogs/multipleipinputdialog.h"
#include "dialogs/prefix6inputdialog.h"
#include "dialogs/range6inputdialog.h"
#include "dialogs/rangeinputdialog.h"
#include "dialogs/restoreversiondialog.h"
#include "dialogs/sharednetworkinputdialog.h"
#include "dialogs/statementinputdialog.h"
#include "dialogs/staticrouteinputdialog.h"
#include "dialogs/subnetinputdialog.h"
#include "dialogs/timeinputdialog.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTranslator>

#include <memory>

// Qt Test runs the private slots in the order declared here. A slot ending in _data is not a test:
// it fills the rows for the slot of the same name, which then runs once per row. The two tests
// without a data slot loop over their dialogs in a single run, so their first failure ends the
// whole test.
class TestDialogForms : public QObject
{
    Q_OBJECT

private slots:
    void form_data();
    void form();
    void nothingClippedAtInitialSize_data();
    void nothingClippedAtInitialSize();
    void save_data();
    void save();
    void cancel_data();
    void cancel();
    void everyFormListed();
    void frame_data();
    void frame();
    void minimumFollowsTitleAndLayout();
};

namespace {

// Gives a default-constructed dialog behind the base type, so that its address fits the plain
// function pointer in the tables. Dialogs whose constructor takes arguments need a function of
// their own, like the ones below. Deleting through QDialog is correct because its destructor is
// virtual.
template<typename Dialog> std::unique_ptr<QDialog> make()
{
    return std::make_unique<Dialog>();
}

// One interface is set to true and one to false, so the dialog is built with both kinds of entry.
std::unique_ptr<QDialog> makeInterfacesDialog()
{
    return std::make_unique<InterfacesDialog>(QMap<QString, bool>{{"eth0", true}, {"eth1", false}});
}

std::unique_ptr<QDialog> makeRestoreVersionDialog()
{
    return std::make_unique<RestoreVersionDialog>(
        QVector<RestoreVersionDialog::File>{{"/etc/dhcp/dhcpd.conf", {}, "authoritative;\n"}});
}

// The window's progress dialog, which Qt makes and lays out itself.
std::unique_ptr<QDialog> makeProgressDialog()
{
    auto dialog = std::make_unique<QProgressDialog>();
    // This dialog is a plain QProgressDialog, so the frame has to be applied from outside for the
    // frame tests to hold for it too. It has no QLayout, which is why
    // minimumFollowsTitleAndLayout() passes over it.
    FramedDialog::frame(dialog.get());
    dialog->setLabelText(QStringLiteral("The DHCP server is checking the configuration..."));
    return dialog;
}

// A title the window gives a dialog: the class that translates it and its text.
struct Title
{
    // The context and the text together are the key that frame() passes to
    // QCoreApplication::translate(). Both must match the translated source exactly, or the lookup
    // gives back the English text.
    const char *context;
    const char *text;
};

struct DialogEntry
{
    QString name; // the object name
    // A function instead of a finished dialog: the tables are built during static initialisation,
    // before QTEST_MAIN has made the application object, and no widget may exist before that.
    std::unique_ptr<QDialog> (*make)();
    QVector<Title> titles; // the longest the window gives it; none: it keeps its own
};

// Every dialog of the library, and the one the window has Qt make.
const QVector<DialogEntry> AllDialogs{
    {"IpInputDialog", &make<IpInputDialog>, {{"FMain", "Add fixed address"}, {"FMain", "Edit fixed address"}}},
    {"DomainInputDialog", &make<DomainInputDialog>, {{"FMain", "Add domain name"}, {"FMain", "Edit domain name"}}},
    {"MacInputDialog", &make<MacInputDialog>, {{"FMain", "Edit MAC address"}}},
    {"SharedNetworkInputDialog",
     &make<SharedNetworkInputDialog>,
     {{"FMain", "Add shared network"}, {"FMain", "Edit shared network"}}},
    {"TimeInputDialog",
     &make<TimeInputDialog>,
     {{"FMain", "Add default lease time"},
      {"FMain", "Edit default lease time"},
      {"Topology6Page", "Information refresh time"}}},
    {"StatementInputDialog",
     &make<StatementInputDialog>,
     {{"FMain", "Add arbitrary declaration"}, {"FMain", "Edit arbitrary parameter"}}},
    {"MultipleIpInputDialog",
     &make<MultipleIpInputDialog>,
     {{"FMain", "Add DNS servers"}, {"FMain", "Edit NTP servers"}}},
    {"SubnetInputDialog",
     &make<SubnetInputDialog>,
     {{"FMain", "Add subnet to shared network %1"}, {"FMain", "Edit subnet"}}},
    {"RangeInputDialog", &make<RangeInputDialog>, {{"FMain", "Add range"}, {"FMain", "Edit range"}}},
    {"HostInputDialog", &make<HostInputDialog>, {{"FMain", "Reserve an IP address"}, {"FMain", "Edit host"}}},
    {"StaticRouteInputDialog",
     &make<StaticRouteInputDialog>,
     {{"FMain", "Add static route"}, {"FMain", "Edit static route"}}},
    {"KeaExportDialog", &make<KeaExportDialog>, {}},
    {"InterfacesDialog", &makeInterfacesDialog, {}},
    {"RestoreVersionDialog", &makeRestoreVersionDialog, {}},
    {"Ipv6InputDialog",
     &make<Ipv6InputDialog>,
     {{"Topology6Page", "Domain search list"}, {"Topology6Page", "Add DUID"}}},
    {"Range6InputDialog", &make<Range6InputDialog>, {}},
    {"Prefix6InputDialog", &make<Prefix6InputDialog>, {}},
    {"Host6InputDialog", &make<Host6InputDialog>, {}},
    {"progress", &makeProgressDialog, {{"FMain", "Check configuration"}}},
};

// The dialogs the tests of their form, clipping and buttons take.
const QVector<QPair<QString, std::unique_ptr<QDialog> (*)()>> Dialogs{
    {"IpInputDialog", &make<IpInputDialog>},
    {"DomainInputDialog", &make<DomainInputDialog>},
    {"MacInputDialog", &make<MacInputDialog>},
    {"SharedNetworkInputDialog", &make<SharedNetworkInputDialog>},
    {"TimeInputDialog", &make<TimeInputDialog>},
    {"StatementInputDialog", &make<StatementInputDialog>},
    {"MultipleIpInputDialog", &make<MultipleIpInputDialog>},
    {"SubnetInputDialog", &make<SubnetInputDialog>},
    {"RangeInputDialog", &make<RangeInputDialog>},
    {"HostInputDialog", &make<HostInputDialog>},
    {"StaticRouteInputDialog", &make<StaticRouteInputDialog>},
    {"KeaExportDialog", &make<KeaExportDialog>},
};

// Searches AllDialogs for the exact name and makes a new dialog, which the caller owns. An unknown
// name gives null; everyFormListed() relies on this to find a form that has no entry.
std::unique_ptr<QDialog> makeDialog(const QString &name)
{
    for (const auto &dialog : AllDialogs) {
        if (dialog.name == name)
            return dialog.make();
    }
    return nullptr;
}

// The text of a title bar, in its font; window managers often draw it bold.
int titleTextWidth(const QString &title)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    font.setBold(true);
    // The width is in pixels and covers the text only; frame() adds the room for the close button
    // and the frame.
    return QFontMetrics(font).horizontalAdvance(title);
}

// The longest value each fixed-format field must show whole.
const QList<QPair<QString, QString>> FixedFormatFields{
    {"ip", "255.255.255.255"},        {"mac", "DD:DD:DD:DD:DD:DD"},   {"address", "255.255.255.255/32"},
    {"netmask", "255.255.255.255"},   {"startIP", "255.255.255.255"}, {"endIP", "255.255.255.255"},
    {"hostMac", "DD:DD:DD:DD:DD:DD"}, {"hostIp", "255.255.255.255"}};

} // namespace

void TestDialogForms::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("topLayout");
    QTest::addColumn<QStringList>("children"); // "objectName ClassName"
    QTest::addColumn<int>("buttons");
    // Expected value of QDialogButtonBox::centerButtons().
    QTest::addColumn<bool>("centred");

    // Stored as int because the column was added as int, and Qt Test insists that the type of a
    // value matches its column. For the same reason the static route row below casts its flags.
    const int saveCancel = QDialogButtonBox::Save | QDialogButtonBox::Cancel;
    // Objects shared by the simple label-and-field forms; their rows append their own labels and
    // fields to it.
    const QStringList skeleton{"verticalLayout QVBoxLayout", "formLayout QFormLayout", "buttonBox QDialogButtonBox"};

    QTest::newRow("IpInputDialog") << "IpInputDialog" << QSize(188, 88) << "verticalLayout_2"
                                   << skeleton + QStringList{"ipLabel QLabel", "ip QLineEdit"} << saveCancel << true;
    QTest::newRow("DomainInputDialog") << "DomainInputDialog" << QSize(257, 88) << "verticalLayout_2"
                                       << skeleton + QStringList{"domainLabel QLabel", "domainName QLineEdit"}
                                       << saveCancel << true;
    QTest::newRow("MacInputDialog") << "MacInputDialog" << QSize(238, 88) << "verticalLayout_2"
                                    << skeleton + QStringList{"macLabel QLabel", "mac QLineEdit"} << saveCancel << true;
    QTest::newRow("SharedNetworkInputDialog")
        << "SharedNetworkInputDialog" << QSize(196, 88) << "verticalLayout_2"
        << skeleton + QStringList{"nameLabel QLabel", "name QLineEdit"} << saveCancel << true;
    // The names are those the objects carry in the form, odd spellings included, since findChild()
    // needs the exact string. Renaming an object means changing this list too.
    QTest::newRow("TimeInputDialog") << "TimeInputDialog" << QSize(478, 102) << "verticalLayout"
                                     << QStringList{"frame QFrame",
                                                    "horizontalLayout_3 QHBoxLayout",
                                                    "horizontalLayout QHBoxLayout",
                                                    "horizontalLayout_2 QHBoxLayout",
                                                    "mounthLabel QLabel",
                                                    "mounth QSpinBox",
                                                    "line QFrame",
                                                    "daysLabel QLabel",
                                                    "days QSpinBox",
                                                    "line_2 QFrame",
                                                    "hours QSpinBox",
                                                    "minutesLabel QLabel",
                                                    "minutes QSpinBox",
                                                    "secondsLabel QLabel",
                                                    "seconds QSpinBox",
                                                    "buttonBox QDialogButtonBox"}
                                     << saveCancel << true;
    QTest::newRow("StatementInputDialog") << "StatementInputDialog" << QSize(270, 310) << "verticalLayout_2"
                                          << QStringList{"verticalLayout QVBoxLayout", "attrsLabel QLabel",
                                                         "attributes QTextEdit", "buttonBox QDialogButtonBox"}
                                          << saveCancel << true;
    QTest::newRow("MultipleIpInputDialog")
        << "MultipleIpInputDialog" << QSize(284, 328) << "verticalLayout_2"
        << QStringList{"ipGroup QGroupBox",         "verticalLayout QVBoxLayout", "formLayout QFormLayout",
                       "addButton QPushButton",     "removeButton QPushButton",   "ipList QListWidget",
                       "buttonBox QDialogButtonBox"}
        << saveCancel << true;
    QTest::newRow("SubnetInputDialog") << "SubnetInputDialog" << QSize(214, 126) << "verticalLayout_2"
                                       << skeleton
            + QStringList{"addressLabel QLabel", "address QLineEdit", "netmaskLabel QLabel", "netmask QLineEdit"}
                                       << saveCancel << true;
    QTest::newRow("RangeInputDialog") << "RangeInputDialog" << QSize(214, 126) << "verticalLayout_2"
                                      << skeleton
            + QStringList{"startLabel QLabel", "startIP QLineEdit", "endLabel QLabel", "endIP QLineEdit"}
                                      << saveCancel << true;
    QTest::newRow("HostInputDialog") << "HostInputDialog" << QSize(238, 164) << "verticalLayout_2"
                                     << skeleton + QStringList{"nameLabel QLabel", "hostName QLineEdit",
                                                               "macLabel QLabel",  "hostMac QLineEdit",
                                                               "ipLabel QLabel",   "hostIp QLineEdit"}
                                     << saveCancel << true;
    // This row differs from the others: its accepting button is Yes instead of Save, and its
    // buttons are not centred. save() and nothingClippedAtInitialSize() each have a branch for
    // such a dialog.
    QTest::newRow("StaticRouteInputDialog")
        << "StaticRouteInputDialog" << QSize(388, 299) << "horizontalLayout"
        << QStringList{"verticalLayout QVBoxLayout",  "StaticRouteGroup QGroupBox", "StaticRouteLayout QHBoxLayout",
                       "StaticRouteTable QTableView", "formLayout QFormLayout",     "addButton QPushButton",
                       "removeButton QPushButton",    "checkBoxMS QCheckBox",       "buttonBox QDialogButtonBox"}
        << int(QDialogButtonBox::Yes | QDialogButtonBox::Cancel) << false;
}

// Looks at the dialog as its constructor leaves it, without showing it. Showing could enlarge it
// to suit the font, and the exact size comparison would then depend on the machine.
void TestDialogForms::form()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QString, topLayout);
    QFETCH(QStringList, children);
    QFETCH(int, buttons);
    QFETCH(bool, centred);

    const std::unique_ptr<QDialog> dialog = makeDialog(name);
    QVERIFY(dialog);
    QCOMPARE(dialog->objectName(), name);
    QCOMPARE(dialog->size(), size);
    // The title the form itself carries; the titles users see are set by the caller later, and
    // frame() checks those.
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Dialog"));
    QVERIFY(dialog->layout());
    QCOMPARE(dialog->layout()->objectName(), topLayout);
    for (const QString &child : qAsConst(children)) {
        // "ipLabel QLabel" becomes the object name "ipLabel" and the class "QLabel". The search is
        // for QObject and not QWidget because the lists also name layouts. Objects missing from a
        // list are not reported.
        const QStringList parts = child.split(QLatin1Char(' '));
        QObject *object = dialog->findChild<QObject *>(parts.at(0));
        QVERIFY2(object, qPrintable(child));
        // Compares the name of the object's actual class, so a subclass with its own Q_OBJECT in
        // place of the listed class fails here, although a qobject_cast would accept it.
        QCOMPARE(QString::fromLatin1(object->metaObject()->className()), parts.at(1));
    }
    // Needs no null check: the child list of each row names buttonBox, so the loop above has
    // already failed if it is absent.
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    QCOMPARE(int(box->standardButtons()), buttons);
    QCOMPARE(box->orientation(), Qt::Horizontal);
    QCOMPARE(box->centerButtons(), centred);
}

void TestDialogForms::nothingClippedAtInitialSize_data()
{
    QTest::addColumn<QString>("name");
    for (const auto &dialog : Dialogs)
        QTest::newRow(qPrintable(dialog.first)) << dialog.first;
}

// Shows a dialog and measures its parts three ways: widgets against their size hints and the
// dialog's edges, fixed-format fields against their longest value, and the button row against the
// dialog's middle. The size is read before showing, so that growth can be told from shrinking.
void TestDialogForms::nothingClippedAtInitialSize()
{
    QFETCH(QString, name);

    const std::unique_ptr<QDialog> dialog = makeDialog(name);
    const QSize initial = dialog->size();
    QVERIFY(ModalHelper::showDialog(dialog.get()));
    // The font may need more room than the initial size; it never gets less.
    QVERIFY(dialog->width() >= initial.width() && dialog->height() >= initial.height());

    const QList<QWidget *> widgets = dialog->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Hidden widgets are left out because a layout gives them no place, so their geometry says
        // nothing about clipping.
        if (!widget->isVisible())
            continue;
        // Names the widget in a failure message, for example "ipLabel QLabel".
        const QString what = widget->objectName() + QLatin1Char(' ') + widget->metaObject()->className();
        if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)) {
            // Labels and buttons must have their full preferred width, as anything less can cut
            // off text. In height the smaller minimum hint is enough.
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(what));
            QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), qPrintable(what));
        }
        // Spin boxes and group boxes can work below their preferred width, so only the minimum
        // hint binds them.
        if (qobject_cast<QAbstractSpinBox *>(widget) || qobject_cast<QGroupBox *>(widget))
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(what));
        // Every widget lies inside the dialog.
        const QRect inDialog(widget->mapTo(dialog.get(), QPoint(0, 0)), widget->size());
        // mapTo() turns the widget's own corner into dialog coordinates, which makes the check
        // hold for nested widgets as well. findChildren() is recursive, so the inner parts of
        // composite widgets are included.
        QVERIFY2(dialog->rect().contains(inDialog), qPrintable(what));
    }

    for (const auto &field : FixedFormatFields) {
        // The list covers the fields of several dialogs, and names this dialog lacks are skipped.
        // RangeInputDialog, for example, is measured for startIP and endIP only.
        auto *edit = dialog->findChild<QLineEdit *>(field.first);
        if (!edit)
            continue;
        // With the longest value in it, the field need not scroll to show its end.
        edit->setText(field.second);
        // The cursor's position is read at both ends of the text. A field that is too narrow
        // scrolls to keep the cursor in view, so the distance between the two readings shrinks to
        // the visible part: a text 100 pixels wide in a field with room for 70 gives about 70 and
        // fails. QLineEdit updates its scroll position when it paints, so each move needs a
        // repaint before the reading. The one pixel allowed below makes up for rounding.
        edit->setCursorPosition(0);
        edit->repaint();
        const int start = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        edit->setCursorPosition(field.second.size());
        edit->repaint();
        const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        QVERIFY2(end - start >= edit->fontMetrics().horizontalAdvance(field.second) - 1, qPrintable(field.first));
    }

    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // Starts as a null rectangle, which a union ignores, and grows to enclose all the buttons in
    // dialog coordinates.
    QRect buttons;
    for (QAbstractButton *button : box->buttons())
        buttons |= QRect(button->mapTo(dialog.get(), QPoint(0, 0)), button->size());
    // A centred row may be off by 2 pixels. Otherwise the gap on the right must be less than twice
    // the gap on the left, which rules out a row at the left edge: in a dialog 388 wide, buttons
    // from 200 to 378 give 10 < 400 and pass, while buttons from 10 to 188 give 200 < 20 and fail.
    if (box->centerButtons())
        QVERIFY(qAbs(buttons.center().x() - dialog->rect().center().x()) <= 2);
    else
        QVERIFY(dialog->width() - buttons.right() < 2 * buttons.left());
}

// Records which dialogs refuse Save without input and which let it through. The domain and
// statement dialogs have a pair of rows, one refused and one accepted, so that the single typed
// letter is what makes the difference.
void TestDialogForms::save_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("field"); // filled before Save when not empty
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("IP, empty") << "IpInputDialog"
                               << ""
                               << "" << true;
    QTest::newRow("domain, empty") << "DomainInputDialog"
                                   << ""
                                   << "" << false;
    QTest::newRow("domain, filled") << "DomainInputDialog"
                                    << "domainName"
                                    << "a" << true;
    QTest::newRow("MAC, untouched") << "MacInputDialog"
                                    << ""
                                    << "" << true;
    QTest::newRow("shared network, empty") << "SharedNetworkInputDialog"
                                           << ""
                                           << "" << true;
    QTest::newRow("time, all zero") << "TimeInputDialog"
                                    << ""
                                    << "" << true;
    QTest::newRow("statement, empty") << "StatementInputDialog"
                                      << ""
                                      << "" << false;
    QTest::newRow("statement, filled") << "StatementInputDialog"
                                       << "attributes"
                                       << "x" << true;
    QTest::newRow("address list, empty") << "MultipleIpInputDialog"
                                         << ""
                                         << "" << false;
    QTest::newRow("subnet, empty") << "SubnetInputDialog"
                                   << ""
                                   << "" << true;
    QTest::newRow("range, empty") << "RangeInputDialog"
                                  << ""
                                  << "" << true;
    // With an address but no name the dialog is refused, and with a name alone, in the next row,
    // it is accepted: the name decides, not the address.
    QTest::newRow("host, empty name") << "HostInputDialog"
                                      << "hostIp"
                                      << "10.0.0.1" << false;
    QTest::newRow("host, named") << "HostInputDialog"
                                 << "hostName"
                                 << "pc" << true;
    QTest::newRow("routes, empty table") << "StaticRouteInputDialog"
                                         << ""
                                         << "" << true;
}

// Presses the accepting button as a user would and compares the outcome with the row: an accepted
// dialog closes, a refused one stays open without a message.
void TestDialogForms::save()
{
    QFETCH(QString, name);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);

    const std::unique_ptr<QDialog> dialog = makeDialog(name);
    QVERIFY(ModalHelper::showDialog(dialog.get()));
    if (!field.isEmpty()) {
        // Looked up as a QWidget because the field may be a QLineEdit or, for the statement, a
        // QTextEdit.
        QWidget *input = dialog->findChild<QWidget *>(field);
        QVERIFY(input);
        // Sends real key events, so the input passes through the field's own key handling, which
        // setText() would go around.
        QTest::keyClicks(input, typed);
    }
    // None of these dialogs speaks up when it refuses.
    int messages = 0;
    // Must be in place before the click: a message box opened with exec() would run its loop
    // inside mouseClick(), and no later line would be reached until it closed. The counter is
    // declared first because the lambda holds a reference to it.
    ModalHelper::Responder<QMessageBox> watch([&messages](QMessageBox *) { ++messages; });
    auto *box = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
    // button() gives null for a button the box does not have; the static route dialog has Yes
    // where the others have Save.
    QAbstractButton *save =
        box->button(QDialogButtonBox::Save) ? box->button(QDialogButtonBox::Save) : box->button(QDialogButtonBox::Yes);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(messages, 0);
    // Both checks are needed. result() is already Rejected, which is 0, before anything is
    // pressed, so on its own it cannot tell a dialog that refused and stayed open from one that
    // closed as rejected.
    QCOMPARE(dialog->result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(dialog->isVisible(), !accepted);
}

void TestDialogForms::cancel_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("escape");
    // Two rows for each dialog, as the button and the Escape key reach the rejection by different
    // ways.
    for (const auto &dialog : Dialogs) {
        QTest::newRow(qPrintable(dialog.first + QLatin1String(", Cancel"))) << dialog.first << false;
        QTest::newRow(qPrintable(dialog.first + QLatin1String(", Escape"))) << dialog.first << true;
    }
}

void TestDialogForms::cancel()
{
    QFETCH(QString, name);
    QFETCH(bool, escape);

    const std::unique_ptr<QDialog> dialog = makeDialog(name);
    QVERIFY(ModalHelper::showDialog(dialog.get()));
    // The signal is what proves the rejection, because result() reads Rejected from the start. An
    // exact count of one also catches a dialog that rejects twice.
    QSignalSpy rejected(dialog.get(), &QDialog::rejected);
    if (escape)
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
    else
        QVERIFY(ModalHelper::clickButton(dialog.get(), QDialogButtonBox::Cancel));
    QCOMPARE(rejected.count(), 1);
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QVERIFY(!dialog->isVisible());
}

// Each form of the library is a dialog of the table above.
void TestDialogForms::everyFormListed()
{
    // The directory is compiled in as a string literal, so the test reads the source tree while it
    // runs.
    const QDir forms(QStringLiteral(DIALOGS_SOURCE_DIR));
    const QStringList files = forms.entryList({QStringLiteral("*.ui")}, QDir::Files);
    // A wrong directory gives an empty list, and without this check the loop below would then pass
    // without having looked at a form.
    QVERIFY(!files.isEmpty());
    // Captures the object name of the form's QDialog, such as IpInputDialog. It matches plain
    // text, so the class has to come before the name and the name may hold only letters and
    // digits; a form written otherwise fails at the match check and is not skipped.
    const QRegularExpression dialogWidget(QStringLiteral("<widget class=\"QDialog\" name=\"([A-Za-z0-9]+)\">"));
    for (const QString &file : files) {
        const QRegularExpressionMatch match =
            dialogWidget.match(QString::fromUtf8(TestFiles::readAll(forms.filePath(file))));
        QVERIFY2(match.hasMatch(), qPrintable(file));
        const std::unique_ptr<QDialog> dialog = makeDialog(match.captured(1));
        QVERIFY2(dialog, qPrintable(match.captured(1) + QStringLiteral(" is not in the table")));
        QCOMPARE(dialog->objectName(), match.captured(1));
    }
}

// Makes a row for each language, dialog and title. A dialog without listed titles gets one row per
// language, with an empty context that tells frame() to leave the title alone.
void TestDialogForms::frame_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QByteArray>("context"); // empty: the dialog's own title
    QTest::addColumn<QString>("english");
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
        for (const DialogEntry &dialog : AllDialogs) {
            const QString row = dialog.name + QLatin1String(", ") + language;
            if (dialog.titles.isEmpty()) {
                // A temporary dialog supplies the English title. This works because the data slot
                // runs before frame() installs the German translator.
                QTest::newRow(qPrintable(row))
                    << dialog.name << language << QByteArray() << dialog.make()->windowTitle();
                continue;
            }
            for (const Title &title : dialog.titles) {
                QTest::newRow(qPrintable(row + QLatin1String(", ") + QLatin1String(title.text)))
                    << dialog.name << language << QByteArray(title.context) << QString::fromLatin1(title.text);
            }
        }
    }
}

// Only a close button in the frame, and the whole title in the title bar, in
// each language: a shared network's subnet named as the user named it.
void TestDialogForms::frame()
{
    QFETCH(QString, name);
    QFETCH(QString, language);
    QFETCH(QByteArray, context);
    QFETCH(QString, english);

    // Declared before the dialog, so it outlives it. Its destructor also removes it from the
    // application, which keeps German out of the rows and tests that follow.
    QTranslator german;
    if (language == QLatin1String("de")) {
        // Loaded and installed before the dialog is made, so that texts translated in the
        // constructor are German as well.
        QVERIFY(german.load(QStringLiteral(QM_DIR "/orvo-admin-dhcp_de.qm")));
        QVERIFY(QCoreApplication::installTranslator(&german));
    }
    const std::unique_ptr<QDialog> dialog = makeDialog(name);
    if (!context.isEmpty()) {
        // Without a translation, translate() returns the source text, so the English rows keep
        // their title. arg() is used only where there is a place for it: "Add subnet to shared
        // network %1" ends in "office-building-2".
        QString title = QCoreApplication::translate(context.constData(), english.toLatin1().constData());
        dialog->setWindowTitle(title.contains(QLatin1String("%1")) ? title.arg(QStringLiteral("office-building-2"))
                                                                   : title);
    }
    const QString title = dialog->windowTitle();
    QVERIFY(!title.isEmpty());
    // A German title equal to the English source text is taken as untranslated.
    if (language == QLatin1String("de"))
        QVERIFY2(title != english, qPrintable(title));

    const Qt::WindowFlags flags = dialog->windowFlags();
    // The window type is a value in the masked bits, not a single flag. Qt::Dialog includes the
    // bit of Qt::Window, so a plain & test would also succeed for an ordinary window.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    // Without it the platform adds the buttons it gives any dialog.
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(flags & Qt::WindowContextHelpButtonHint));

    // The title's text, a close button and the frame beside it.
    const int needed =
        titleTextWidth(title) + 2 * QFontMetrics(QFontDatabase::systemFont(QFontDatabase::TitleFont)).height();
    QVERIFY(ModalHelper::showDialog(dialog.get()));
    // The minimum must already hold the title once the dialog shows. With a text 180 pixels wide
    // and a title font 16 high, 180 + 2 * 16 = 212 pixels are needed.
    QVERIFY2(
        dialog->minimumWidth() >= needed,
        qPrintable(
            QStringLiteral("%1: minimum %2, the title needs %3").arg(title).arg(dialog->minimumWidth()).arg(needed)));
    // The actual width may change only after the window system has answered, so it is polled,
    // unlike the minimum above.
    QTRY_VERIFY2(dialog->width() >= needed, qPrintable(QString::number(dialog->width())));
    // Showing the dialog must not alter the flags read before it.
    QCOMPARE(dialog->windowFlags(), flags);
}

// A longer title widens the dialog as it shows; a shorter one leaves it the
// room its contents need, in both directions.
void TestDialogForms::minimumFollowsTitleAndLayout()
{
    for (const DialogEntry &entry : AllDialogs) {
        const std::unique_ptr<QDialog> dialog = entry.make();
        if (!dialog->layout())
            continue; // the progress dialog places its parts itself
        QVERIFY(ModalHelper::showDialog(dialog.get()));
        // The layout's minimum with its margins, the least the dialog needs whatever its title.
        const QSize contents = dialog->layout()->totalMinimumSize();
        QVERIFY2(dialog->minimumWidth() >= contents.width(), qPrintable(entry.name));
        QVERIFY2(dialog->minimumHeight() >= contents.height(), qPrintable(entry.name));

        const QString longTitle = QStringLiteral("Add subnet to shared network %1").arg(QString(20, QLatin1Char('w')));
        // The title changes while the dialog is visible. The new minimum is expected at once,
        // without a turn of the event loop; only the resulting width is waited for.
        dialog->setWindowTitle(longTitle);
        QVERIFY2(dialog->minimumWidth() > titleTextWidth(longTitle), qPrintable(entry.name));
        QTRY_VERIFY2(dialog->width() > titleTextWidth(longTitle), qPrintable(entry.name));
        // A shared network's name may be longer than the screen is wide.
        dialog->setWindowTitle(longTitle + QString(200, QLatin1Char('w')));
        // The minimum stops at the available screen width, since a larger one would force the
        // dialog off the screen. The exact comparison needs the title to be wider than that: 220
        // letters at 12 pixels make 2640, against a screen of 1920, for example.
        QCOMPARE(dialog->minimumWidth(), dialog->screen()->availableGeometry().width());
        dialog->setWindowTitle(QStringLiteral("A"));
        // After a short title the minimum must fall back to exactly what the layout needs, which
        // fails if an earlier title's width is kept. The height check after it makes sure that two
        // empty sizes were not compared.
        QCOMPARE(dialog->minimumSize(), dialog->layout()->totalMinimumSize());
        QVERIFY(dialog->minimumHeight() > 0);
    }
}

// Makes the QApplication, then runs the slots. The moc file is included below because the Q_OBJECT
// class is defined in this source and not in a header.
QTEST_MAIN(TestDialogForms)
#include "tst_dialogforms.moc"
