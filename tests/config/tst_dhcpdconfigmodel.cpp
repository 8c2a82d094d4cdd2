/*
 * Checks a tree model of a DHCP server configuration through its public interface: loading,
 * showing, editing, searching, and saving with the right bytes, mode and owner. Each test builds
 * its own model, fills it by parse, read or restore, and compares cells, signals, files or the
 * serialized text with what is expected. Slots ending in _data supply the rows for the slot of the
 * same name, which Qt Test runs once per row. The shared state is the icon theme, set up before
 * the first test. Signal spies are attached just before the step under test, so that earlier
 * signals do not count.
 */
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "configtestsupport.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QIcon>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The root statement keeps these titles as its words, so they serve both as constructor argument
// and as the expected words of the root.
const QStringList Headers{"Topology", "Value"};
// The mask has a fixed length, so it does not give away how long a secret is: AB and a
// ten-character quoted value both show as eight bullets.
const QString Bullets = QString(8, QChar(0x2022));

// Takes row numbers separated by slashes, counted from below the first top node. With "0/1" and
// column 1 it goes to row 0, column 0, and from there to row 1, column 1. An empty path means the
// top node itself.
QModelIndex indexAt(const DhcpdConfigModel &model, const QString &path, int column = 0)
{
    // Only the first top node is a starting point. Trees added by a second read or parse have to
    // be reached with model.index directly.
    QModelIndex index = model.index(0, 0);
    const QStringList rows = path.split('/', Qt::SkipEmptyParts);
    // The wanted column applies to the last step alone. The steps before it use column 0, because
    // children hang below the first column.
    for (int i = 0; i < rows.size(); ++i)
        index = model.index(rows.at(i).toInt(), i + 1 == rows.size() ? column : 0, index);
    // Without any rows the loop does not run, so the column still has to be applied to the top
    // node here.
    if (rows.isEmpty())
        index = model.index(0, column);
    return index;
}

QString serialized(const DhcpdConfigModel &model)
{
    // An invalid index stands for the root, so the text covers all top nodes. The root's own
    // words, the column titles, are not part of it.
    return model.statement(QModelIndex())->serialize();
}

// Gives the permission bits including setuid, setgid and sticky, without the file type. A failed
// stat gives -1, which matches none of the expected modes, so a missing file shows up as a failed
// comparison.
mode_t modeOf(const QString &path)
{
    // The struct keyword is needed because stat is also the name of the function called below.
    struct stat info
    {
    };
    if (stat(QFile::encodeName(path).constData(), &info) != 0)
        return mode_t(-1);
    return info.st_mode & 07777;
}

// Relative to the test data directory and resolved by TestFiles::dataPath. Tests rely on row 0
// below its top node having an editable value, and on rows 1 to 3 existing.
const QString FullFixture = QStringLiteral("config/dhcpd.conf.full");

} // namespace

class TestDhcpdConfigModel : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this slot first, and if it fails the tests are not run. The other slots run in
    // the order declared here, each _data slot just before its test.
    void initTestCase();
    void findGoesRoundTheTree_data();
    void findGoesRoundTheTree();
    void findInTwentyThousandHosts();
    void emptyModel();
    void readEmptyFile();
    void data_data();
    void data();
    void longValueShownByItsStart_data();
    void longValueShownByItsStart();
    void toolTipShowsComment_data();
    void toolTipShowsComment();
    void flags();
    void setDataGate_data();
    void setDataGate();
    void readFailureLeavesModel_data();
    void readFailureLeavesModel();
    void readTwiceThenReload();
    void removeRows_data();
    void removeRows();
    void writeThenReadGivesSameTree();
    void restoreGivesBackTheBytes_data();
    void restoreGivesBackTheBytes();
    void writeKeepsMode_data();
    void writeKeepsMode();
    void writeKeepsOwner();
    void writeThroughSymlink();
    void writeFailures_data();
    void writeFailures();
    void writeOnlyWhatReadsBack_data();
    void writeOnlyWhatReadsBack();
    void testerOverLifecycle();
    void thousandsOfChildren();
    void indexOfEveryStatement();

private:
    // A member rather than a local, because the directory is deleted with the object and the icons
    // must stay on disk while the tests run.
    QTemporaryDir themeDir;
};

// A tiny icon theme, so that theme icons resolve by name on any machine.
void TestDhcpdConfigModel::initTestCase()
{
    QVERIFY(themeDir.isValid());
    QDir theme(themeDir.filePath("orvo-test"));
    QVERIFY(theme.mkpath("16x16"));
    // A directory counts as an icon theme only with an index.theme, and the Directories entry must
    // match the folder created above or the images in it are not found.
    QVERIFY(TestFiles::writeAll(theme.filePath("index.theme"),
                                "[Icon Theme]\nName=orvo-test\nDirectories=16x16\n\n[16x16]\nSize=16\nType=Fixed\n"));
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::darkBlue);
    // These are the icon names that the rows of data_data expect. The tests compare names and not
    // pixels, so one plain image serves for all.
    for (const char *name : {"network", "configure", "computer", "preferences-system-network"})
        QVERIFY(image.save(theme.filePath(QString("16x16/%1.png").arg(QLatin1String(name)))));
    // The search path is the directory above the theme. The theme name set next selects the folder
    // orvo-test inside it.
    QIcon::setThemeSearchPaths({themeDir.path()});
    QIcon::setThemeName("orvo-test");
}

// A model that has loaded nothing already has its columns and titles, but no top node.
void TestDhcpdConfigModel::emptyModel()
{
    DhcpdConfigModel model(Headers);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QString("Topology"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QString("Value"));
    // A section past the last title gives an empty text instead of reading beyond the list.
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString());
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::DecorationRole).isValid());
    QVERIFY(!model.index(0, 0).isValid());
    QVERIFY(!model.isModified());
    // The titles live in the root statement, yet they must not leak into the saved text, which is
    // empty here.
    QCOMPARE(model.statement(QModelIndex())->words(), Headers);
    QCOMPARE(serialized(model), QString());
}

// Even a file of no bytes yields a top node, so the view has something to show and a parent for
// new statements.
void TestDhcpdConfigModel::readEmptyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, QByteArray()));

    DhcpdConfigModel model(Headers);
    QSignalSpy changed(&model, &DhcpdConfigModel::dataChanged);
    QSignalSpy inserted(&model, &DhcpdConfigModel::rowsInserted);
    QSignalSpy modifiedChanged(&model, &DhcpdConfigModel::modifiedChanged);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);
    model.read(path);
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex top = model.index(0, 0);
    QCOMPARE(model.data(top).toString(), QString("All network"));
    QCOMPARE(model.data(top, Qt::DecorationRole).value<QIcon>().name(), QString("network"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString());
    QCOMPARE(model.columnCount(top), 2);
    QCOMPARE(model.rowCount(top), 0);
    QVERIFY(!model.parent(top).isValid());
    QVERIFY(!model.isModified());
    // A read is no edit: only the new top node is announced.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(modifiedChanged.count(), 0);
    QCOMPARE(edited.count(), 0);
    // The whole read arrives as a single insertion below the root.
    QCOMPARE(inserted.count(), 1);
}

// The path is in the form indexAt takes. An empty icon means that the cell must have no decoration
// at all.
void TestDhcpdConfigModel::data_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("icon");

    // The range is written before the routers option, yet the rows below expect the option at 0/0
    // and the range at 0/1: the model's order of children is not simply that of the text.
    const QString subnet =
        "subnet 10.0.0.0 netmask 255.255.255.0 { range 10.0.0.1 10.0.0.9; option routers 10.0.0.1; }";
    QTest::newRow("top node") << subnet << "" << 0 << "All network"
                              << "All network"
                              << "network";
    QTest::newRow("subnet name") << subnet << "0" << 0 << "Subnet"
                                 << "Subnet"
                                 << "preferences-system-network";
    QTest::newRow("subnet value") << subnet << "0" << 1 << "10.0.0.0 / 255.255.255.0"
                                  << "10.0.0.0 / 255.255.255.0"
                                  << "";
    // Below a subnet an index in column 2 is valid too, although an empty top node reports two
    // columns.
    QTest::newRow("third column below a subnet") << subnet << "0/0" << 2 << "10.0.0.1"
                                                 << "10.0.0.1"
                                                 << "";
    QTest::newRow("param") << subnet << "0/0" << 0 << "Gateways"
                           << "Gateways"
                           << "configure";
    QTest::newRow("range") << subnet << "0/1" << 0 << "Range"
                           << "Range"
                           << "preferences-system-network";
    QTest::newRow("range value") << subnet << "0/1" << 1 << "10.0.0.1 - 10.0.0.9"
                                 << "10.0.0.1 - 10.0.0.9"
                                 << "";
    QTest::newRow("host") << "host pc { }"
                          << "0" << 0 << "Host"
                          << "Host"
                          << "computer";
    QTest::newRow("shared network") << "shared-network n { }"
                                    << "0" << 0 << "Shared network"
                                    << "Shared network"
                                    << "network";
    // A block without a label of its own shows its keyword, and it shares the icon of subnets and
    // ranges.
    QTest::newRow("other declaration") << "class \"c\" { }"
                                       << "0" << 0 << "class"
                                       << "class"
                                       << "preferences-system-network";
    QTest::newRow("top-level param") << "authoritative;"
                                     << "0" << 0 << "authoritative"
                                     << "authoritative"
                                     << "configure";
    const QString key = "key k { algorithm hmac-sha256; secret \"c2VjcmV0\"; }";
    QTest::newRow("secret name") << key << "0/1" << 0 << "Generated secret"
                                 << "Generated secret"
                                 << "configure";
    // The mask is for display only. The edit role hands out the real value with its quotes,
    // otherwise an editor would write the bullets back as the secret.
    QTest::newRow("secret value masked") << key << "0/1" << 1 << Bullets << "\"c2VjcmV0\""
                                         << "";
    // Here the value has two words and column 2 picks the second, CD. It has to be masked like the
    // first.
    QTest::newRow("secret of two words") << "subnet 10.0.0.0 netmask 255.0.0.0 { secret AB CD; }"
                                         << "0/0" << 2 << Bullets << "CD"
                                         << "";
    // Keywords are matched without regard to case, so capitals must not uncover the value.
    QTest::newRow("secret in capitals") << "SECRET AB;"
                                        << "0" << 1 << Bullets << "AB"
                                        << "";
    // A secret without a value stays empty, so bullets tell the user that something is set.
    QTest::newRow("empty secret") << "secret;"
                                  << "0" << 1 << ""
                                  << ""
                                  << "";
    // Masking goes by statement and not by block: the algorithm beside the secret stays readable.
    QTest::newRow("algorithm not masked") << key << "0/0" << 1 << "hmac-sha256"
                                          << "hmac-sha256"
                                          << "";
}

void TestDhcpdConfigModel::data()
{
    QFETCH(QString, text);
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(QString, display);
    QFETCH(QString, edit);
    QFETCH(QString, icon);

    DhcpdConfigModel model(Headers);
    model.parse(text);
    const QModelIndex index = indexAt(model, path, column);
    QVERIFY(index.isValid());
    QCOMPARE(model.data(index, Qt::DisplayRole).toString(), display);
    QCOMPARE(model.data(index, Qt::EditRole).toString(), edit);
    const QVariant decoration = model.data(index, Qt::DecorationRole);
    // An empty icon column asks for an invalid variant, not merely for an icon without a name.
    QCOMPARE(decoration.isValid(), !icon.isEmpty());
    if (!icon.isEmpty())
        QCOMPARE(decoration.value<QIcon>().name(), icon);
    // None of the texts in the table has a comment, so no cell may offer a tool tip.
    QVERIFY(!model.data(index, Qt::ToolTipRole).isValid());
    QVERIFY(!model.data(QModelIndex(), Qt::DisplayRole).isValid());
}

// A value of megabytes shows its start; editing gets all of it.
void TestDhcpdConfigModel::longValueShownByItsStart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("start");

    QString servers;
    for (int i = 0; i < 200000; ++i)
        servers += QString("10.0.%1.%2, ").arg(i / 256 % 256).arg(i % 256);
    QTest::newRow("many words") << "option domain-name-servers " + servers + "10.9.9.9;" << 1 << "10.0.0.0, 10.0.0.1, ";
    // 3 << 20 is 3145728 characters in one quoted word, so the cut has to work inside a word and
    // not just between words.
    QTest::newRow("one long string") << "option domain-name \"" + QString(3 << 20, 'x') + "\";" << 1 << "\"xxx";
    // The keyword has exactly 1 << 20 characters, the least the test accepts, and is looked at in
    // the name column.
    QTest::newRow("long keyword") << QString(1 << 20, 'k') + " 1;" << 0 << "kkk";
    QTest::newRow("long block value") << "class " + servers + "x { }" << 1 << "10.0.0.0, 10.0.0.1, ";
}

void TestDhcpdConfigModel::longValueShownByItsStart()
{
    QFETCH(QString, text);
    QFETCH(int, column);
    QFETCH(QString, start);
    DhcpdConfigModel model(Headers);
    model.parse(text);
    const QModelIndex index = model.index(0, column, model.index(0, 0));
    const QString shown = model.data(index, Qt::DisplayRole).toString();
    const QString whole = model.data(index, Qt::EditRole).toString();
    // Makes sure that the edit role is not shortened: an editor given the cut text would lose the
    // rest on saving.
    QVERIFY(whole.size() >= 1 << 20);
    // 4096 characters of the value and one ellipsis make 4097.
    QCOMPARE(shown.size(), 4097);
    QVERIFY(shown.endsWith(QChar(0x2026)));
    QVERIFY(shown.startsWith(start));
    // The shown part is a plain prefix of the value, with nothing reordered or reformatted.
    QCOMPARE(shown.left(4096), whole.left(4096));
}

void TestDhcpdConfigModel::toolTipShowsComment_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("tip");

    // The subnet is row 1 although it is written first, because the parameter authoritative comes
    // before blocks among the children and takes row 0.
    QTest::newRow("comment lines above") << "1" << 0 << "the office\nsecond line";
    QTest::newRow("in the value column too") << "1" << 1 << "the office\nsecond line";
    QTest::newRow("comment on the line") << "1/0" << 0 << "gateway";
    QTest::newRow("no comment") << "0" << 0 << "";
    QTest::newRow("top node") << "" << 0 << "";
}

void TestDhcpdConfigModel::toolTipShowsComment()
{
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(QString, tip);
    DhcpdConfigModel model(Headers);
    // Two comment lines above a statement become one tip with a line break between them, without
    // their hash signs. A comment behind a statement belongs to that statement.
    model.parse("# the office\n# second line\nsubnet 10.0.0.0 netmask 255.0.0.0 {\n"
                "  option routers 10.0.0.1; # gateway\n}\nauthoritative;\n");
    const QVariant value = model.data(indexAt(model, path, column), Qt::ToolTipRole);
    // Without a comment the variant is invalid rather than an empty text, so a view has no tip to
    // show.
    QCOMPARE(value.isValid(), !tip.isEmpty());
    QCOMPARE(value.toString(), tip);
}

// Not even the value column carries the editable flag, so views open no editor in the cell.
// Changes go through setData, which does not depend on the flag.
void TestDhcpdConfigModel::flags()
{
    DhcpdConfigModel model(Headers);
    model.parse("authoritative;");
    QCOMPARE(model.flags(model.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(indexAt(model, "0", 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
}

// The words column holds the statement's words after the call, joined by a bar. A refused row
// therefore lists the old words, and "group|" means the keyword followed by an empty word.
void TestDhcpdConfigModel::setDataGate_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("words");

    QTest::newRow("display role") << "0" << 1 << int(Qt::DisplayRole) << "900" << false << "default-lease-time|600";
    QTest::newRow("name column") << "0" << 0 << int(Qt::EditRole) << "900" << false << "default-lease-time|600";
    QTest::newRow("param value") << "0" << 1 << int(Qt::EditRole) << "900" << true << "default-lease-time|900";
    // Column 3 sets the same value as column 1 would: the 60 of the lease time inside the subnet
    // becomes 1200.
    QTest::newRow("any column past the name")
        << "3/0" << 3 << int(Qt::EditRole) << "1200" << true << "max-lease-time|1200";
    // The top node and a group have no value that could be changed, so the call is refused even
    // with the right column and role.
    QTest::newRow("top node") << "" << 1 << int(Qt::EditRole) << "x" << false << "All network|";
    QTest::newRow("group") << "1" << 1 << int(Qt::EditRole) << "x" << false << "group|";
    QTest::newRow("declaration value") << "2" << 1 << int(Qt::EditRole) << "new-name" << true << "host|new-name";
}

void TestDhcpdConfigModel::setDataGate()
{
    QFETCH(QString, path);
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QFETCH(QString, words);

    DhcpdConfigModel model(Headers);
    model.parse(
        "default-lease-time 600; group { } host pc { } subnet 10.0.0.0 netmask 255.0.0.0 { max-lease-time 60; }");
    // Taken after the parse and before the call, so a refused edit can be shown to leave the text
    // as it was.
    const QString before = serialized(model);
    QSignalSpy changed(&model, &DhcpdConfigModel::dataChanged);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    const QModelIndex index = indexAt(model, path, column);
    QVERIFY(index.isValid());

    QCOMPARE(model.setData(index, value, role), accepted);
    QCOMPARE(model.statement(index)->words().join('|'), words);
    QCOMPARE(model.isModified(), accepted);
    QCOMPARE(changed.count(), accepted ? 1 : 0);
    // A refusal is reported by the return value alone, without an error signal.
    QCOMPARE(errors.count(), 0);
    if (!accepted) {
        QCOMPARE(serialized(model), before);
    } else {
        // The changed statement's row, name and value cells.
        const QModelIndex topLeft = changed.at(0).at(0).toModelIndex();
        const QModelIndex bottomRight = changed.at(0).at(1).toModelIndex();
        // Compares node pointers: the announced cell must belong to the very statement that was
        // edited.
        QCOMPARE(model.statement(topLeft), model.statement(index));
        QCOMPARE(topLeft.column(), 0);
        // The range spans columns 0 and 1 whichever column was written. For the edit in column 3
        // the signal still names the name and value cells.
        QCOMPARE(bottomRight, topLeft.siblingAtColumn(1));
    }
}

void TestDhcpdConfigModel::readFailureLeavesModel_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << "missing/dhcpd.conf";
    // An empty name makes the test use the temporary directory itself, which exists but cannot be
    // read as a file.
    QTest::newRow("directory") << "";
}

void TestDhcpdConfigModel::readFailureLeavesModel()
{
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString path = name.isEmpty() ? dir.path() : dir.filePath(name);

    DhcpdConfigModel model(Headers);
    model.read(TestFiles::dataPath(FullFixture));
    // Leaves an unsaved edit in the tree, so that the checks below notice if a failed read drops
    // it or clears the modified flag.
    QVERIFY(model.setData(indexAt(model, "0", 1), "\"other.org\""));
    const QString before = serialized(model);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QSignalSpy changed(&model, &DhcpdConfigModel::dataChanged);

    model.read(path);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.at(0).at(0).toString(), QString("Unable to open file '%1' for read").arg(path));
    // The failure is announced by the error signal only. Views must not be told of changes that
    // did not happen.
    QCOMPARE(changed.count(), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(serialized(model), before);
    QVERIFY(model.isModified());

    // A failed reload keeps the tree it would have replaced, edits included.
    QVERIFY(!model.reload(path));
    QCOMPARE(errors.count(), 2);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(serialized(model), before);
    QVERIFY(model.isModified());
}

void TestDhcpdConfigModel::readTwiceThenReload()
{
    const QString path = TestFiles::dataPath(FullFixture);
    DhcpdConfigModel model(Headers);
    model.read(path);
    // A second read adds another top node after the first and replaces nothing. Replacing is what
    // reload does.
    model.read(path);
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(1, 0)).toString(), QString("All network"));
    QCOMPARE(model.index(1, 0).row(), 1);
    // The row stored with the statement and the row of its index have to agree, since parents are
    // found by way of it.
    QCOMPARE(model.statement(model.index(1, 0))->row(), 1);

    QVERIFY(model.setData(indexAt(model, "0", 1), "\"other.org\""));
    QSignalSpy removed(&model, &DhcpdConfigModel::rowsRemoved);
    model.reload(path);
    QCOMPARE(model.rowCount(), 1);
    // Both top nodes go in a single removal, rows 0 to 1 inclusive, rather than one signal for
    // each.
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    QVERIFY(!model.isModified());

    DhcpdConfigModel fresh(Headers);
    fresh.read(path);
    // A model that has read the file only once serves as reference: nothing of the second tree or
    // of the edit may survive the reload.
    QCOMPARE(serialized(model), serialized(fresh));
}

// A parent path of "-" stands for the root, whose rows are the top nodes, while an empty path
// stands for the first top node. The last column is the text left after the call.
void TestDhcpdConfigModel::removeRows_data()
{
    QTest::addColumn<QString>("parentPath");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("written");

    const QString all = "a;\nb;\nc {\n    d;\n}\n";
    QTest::newRow("first param") << "" << 0 << 1 << true << "b;\nc {\n    d;\n}\n";
    QTest::newRow("param and declaration") << "" << 1 << 2 << true << "a;\n";
    QTest::newRow("inside a block") << "2" << 0 << 1 << true << "a;\nb;\nc {\n}\n";
    QTest::newRow("top node") << "-" << 0 << 1 << true << "";
    // The top node has rows 0 to 2, and two rows from row 2 would reach row 3. The call is refused
    // as a whole instead of removing the one row that exists.
    QTest::newRow("past the end") << "" << 2 << 2 << false << all;
    // Removing no rows counts as a refusal, so it neither marks the model as modified nor sends a
    // signal.
    QTest::newRow("nothing") << "" << 0 << 0 << false << all;
    QTest::newRow("negative row") << "" << -1 << 1 << false << all;
}

void TestDhcpdConfigModel::removeRows()
{
    QFETCH(QString, parentPath);
    QFETCH(int, row);
    QFETCH(int, count);
    QFETCH(bool, result);
    QFETCH(QString, written);

    DhcpdConfigModel model(Headers);
    model.parse("a;\nb;\nc {\n    d;\n}\n");
    const QModelIndex parent = parentPath == "-" ? QModelIndex() : indexAt(model, parentPath);
    QSignalSpy removed(&model, &DhcpdConfigModel::rowsRemoved);
    QSignalSpy changed(&model, &DhcpdConfigModel::dataChanged);
    QSignalSpy edited(&model, &DhcpdConfigModel::edited);

    QCOMPARE(model.removeRows(row, count, parent), result);
    QCOMPARE(serialized(model), written);
    QCOMPARE(model.isModified(), result);
    QCOMPARE(removed.count(), result ? 1 : 0);
    QCOMPARE(changed.count(), 0);
    // One call is one edit, however many rows it takes away.
    QCOMPARE(edited.count(), result ? 1 : 0);
    if (result) {
        QCOMPARE(removed.at(0).at(0).toModelIndex(), parent);
        QCOMPARE(removed.at(0).at(1).toInt(), row);
        // The signal carries the last row inclusive: two rows from row 1 end at row 2.
        QCOMPARE(removed.at(0).at(2).toInt(), row + count - 1);
    }
}

void TestDhcpdConfigModel::writeThenReadGivesSameTree()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    DhcpdConfigModel model(Headers);
    model.read(TestFiles::dataPath(FullFixture));
    QVERIFY(model.setData(indexAt(model, "0", 1), "\"other.org\""));
    QVERIFY(model.write(path));
    QVERIFY(model.isModified()); // only a read clears it
    QCOMPARE(QString::fromUtf8(TestFiles::readAll(path)), serialized(model));
    QByteArray rendered;
    // The second argument receives a reason for failure, and null is accepted by callers that do
    // not want it.
    QVERIFY(model.render(&rendered, nullptr));
    const QString prerenderedPath = dir.filePath("prerendered.conf");
    // This overload stores the bytes it is given, so a caller can show or check the text first and
    // then save exactly that.
    QVERIFY(model.write(prerenderedPath, rendered));
    QCOMPARE(TestFiles::readAll(prerenderedPath), rendered);

    DhcpdConfigModel again(Headers);
    again.read(path);
    // Compares the trees node by node through their dumps, so a difference in structure shows as
    // well as one in the text.
    QCOMPARE(ConfigTest::dump(again.statement(QModelIndex())), ConfigTest::dump(model.statement(QModelIndex())));
}

// Undo and "Restore earlier version" hand the model rendered bytes; they must
// come back as the same bytes, including those that are not UTF-8.
void TestDhcpdConfigModel::restoreGivesBackTheBytes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The bytes e9 and fc are single Latin-1 letters and no valid UTF-8. Plain decoding would turn
    // them into replacement characters, and the original could not be written again.
    QTest::newRow("Latin-1 comment and string") << QByteArray(
        "# Caf\xe9 am Flur\noption domain-name \"b\xfcro.example\";\nsubnet 10.0.0.0 netmask 255.0.0.0 { }\n");
    // The byte c3 opens a two-byte sequence, but 28 cannot continue it, and ff and fe do not occur
    // in UTF-8 at all. One stands in a name, the others in a comment.
    QTest::newRow("broken UTF-8 sequence") << QByteArray("host \xc3\x28 { fixed-address 10.0.0.5; } # \xff\xfe\n");
    QTest::newRow("CRLF line ends") << QByteArray("authoritative;\r\n# note\r\nddns-update-style none;\r\n");
}

void TestDhcpdConfigModel::restoreGivesBackTheBytes()
{
    QFETCH(QByteArray, bytes);
    DhcpdConfigModel model(Headers);
    model.restore(bytes, true);
    QByteArray rendered;
    QString reason;
    QVERIFY2(model.render(&rendered, &reason), qPrintable(reason));
    QCOMPARE(rendered, bytes);
    // A restored state counts as modified here, even though its bytes are rendered unchanged.
    QVERIFY(model.isModified());
}

// Mode -1 means that there is no file before the write. With a secret in the text the bits for
// others are dropped, and those of owner and group stay as they were.
void TestDhcpdConfigModel::writeKeepsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("secret");
    QTest::addColumn<int>("expected");

    QTest::newRow("0640 kept") << 0640 << false << 0640;
    QTest::newRow("0600 kept") << 0600 << false << 0600;
    QTest::newRow("0604 kept") << 0604 << false << 0604;
    QTest::newRow("0755 kept") << 0755 << false << 0755;
    // 0644 without its last digit is 0640: others lose read access, the group keeps it.
    QTest::newRow("secret hides from others") << 0644 << true << 0640;
    QTest::newRow("secret keeps group write") << 0666 << true << 0660;
    QTest::newRow("secret with nothing for others") << 0600 << true << 0600;
    // Whatever the umask: a new file is root's alone.
    QTest::newRow("new file") << -1 << false << 0600;
    QTest::newRow("new file with secret") << -1 << true << 0600;
}

void TestDhcpdConfigModel::writeKeepsMode()
{
    QFETCH(int, mode);
    QFETCH(bool, secret);
    QFETCH(int, expected);

    // A fixed mask makes the result independent of the caller's environment. An ordinary new file
    // would get 0666 without 022, that is 0644, so the expected 0600 can only come from the
    // model's own handling.
    const mode_t oldMask = umask(022);
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    if (mode >= 0) {
        QVERIFY(TestFiles::writeAll(path, "old;\n"));
        // chmod is not subject to the umask, so modes such as 0666 are set exactly as listed.
        QCOMPARE(chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    }
    DhcpdConfigModel model(Headers);
    model.parse(secret ? QStringLiteral("key k { algorithm hmac-md5; secret \"abc\"; }")
                       : QStringLiteral("authoritative;"));
    const bool written = model.write(path);
    // The mask belongs to the whole process, so it goes back before the result is checked: a
    // failed QVERIFY returns from the function at once.
    umask(oldMask);
    QVERIFY(written);
    QCOMPARE(int(modeOf(path)), expected);
    QCOMPARE(QString::fromUtf8(TestFiles::readAll(path)), serialized(model));
}

void TestDhcpdConfigModel::writeKeepsOwner()
{
    // Only root may give a file to another user, so without root this test fails instead of being
    // skipped.
    QVERIFY2(getuid() == 0, "handing a file back to its owner needs root, as the program runs");
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, "old;\n"));
    // Owner and group differ from each other, so mixing them up would be noticed. The numbers need
    // no matching accounts.
    QCOMPARE(chown(QFile::encodeName(path).constData(), 4321, 8765), 0);

    DhcpdConfigModel model(Headers);
    model.parse("authoritative;");
    QVERIFY(model.write(path));
    struct stat info
    {
    };
    QCOMPARE(stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(int(info.st_uid), 4321);
    QCOMPARE(int(info.st_gid), 8765);
}

void TestDhcpdConfigModel::writeThroughSymlink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.conf");
    const QString link = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(target, "old;\n"));
    QVERIFY(QFile::link(target, link));

    DhcpdConfigModel model(Headers);
    model.parse("authoritative;");
    QVERIFY(model.write(link));
    // Replacing the file by renaming a new one over the path would turn the link into a plain file
    // and leave its target with the old text.
    QVERIFY(QFileInfo(link).isSymLink());
    // The parsed text has no line end, and none is added on saving.
    QCOMPARE(TestFiles::readAll(target), QByteArray("authoritative;"));
}

void TestDhcpdConfigModel::writeFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("prerendered"); // the bytes a check was shown
    // Each bad target is tried with both overloads of write, since both must report and tidy up
    // alike.
    for (bool prerendered : {false, true}) {
        const char *how = prerendered ? "rendered before" : "rendered by the write";
        QTest::addRow("missing directory, %s", how) << "missing/dhcpd.conf" << prerendered;
        QTest::addRow("a directory, %s", how) << "sub" << prerendered;
    }
}

void TestDhcpdConfigModel::writeFailures()
{
    QFETCH(QString, name);
    QFETCH(bool, prerendered);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("sub"));
    const QString path = dir.filePath(name);

    DhcpdConfigModel model(Headers);
    model.parse("authoritative;");
    QByteArray bytes;
    QVERIFY(model.render(&bytes, nullptr));
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    // Chooses the overload: either the bytes rendered above are passed in, or the write renders
    // them itself.
    QVERIFY(!(prerendered ? model.write(path, bytes) : model.write(path)));
    QCOMPARE(errors.count(), 1);
    const QString message = errors.at(0).at(0).toString();
    // Only the start is compared, because a reason may follow the path.
    QVERIFY2(message.startsWith(QString("Unable to open file '%1' for write").arg(path)), qPrintable(message));
    // No file may remain beside the target, hidden ones included, so a temporary file left by a
    // failed write would be caught.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);
    // Neither the parse nor the failed write counts as an edit.
    QVERIFY(!model.isModified());
}

void TestDhcpdConfigModel::writeOnlyWhatReadsBack_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("written");
    // A hash inside quotes is part of the value. Taken for a comment start, it would swallow the
    // closing quote and the semicolon.
    QTest::newRow("quoted hash") << "option domain-name \"a#b.org\";\nsubnet 10.0.0.0 netmask 255.0.0.0 {\n}\n" << true;
    // The reverse case: quotes inside a comment must not open a string that runs into the next
    // statement.
    QTest::newRow("comment with quotes") << "# say \"hi\"\nauthoritative;\n" << true;
    // Quotes hold the separators, and text the reader took for no statement
    // is written back as it was.
    QTest::newRow("quoted hash and braces") << "\"#{}\";" << true;
    QTest::newRow("quote left open before a comment") << "a \"b }\nc #d;" << true;
}

// The saved file must read back as the tree that was shown; what would not
// is refused like any other failed write, and the old file stays.
void TestDhcpdConfigModel::writeOnlyWhatReadsBack()
{
    QFETCH(QString, text);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    // With old content in place, a write that reports success without replacing the file is found
    // out when the file is read back.
    QVERIFY(TestFiles::writeAll(path, "old\n"));
    DhcpdConfigModel model(Headers);
    model.parse(text);
    QSignalSpy errors(&model, &DhcpdConfigModel::error);
    QCOMPARE(model.write(path), written);
    if (written) {
        QCOMPARE(errors.count(), 0);
        DhcpdConfigModel again(Headers);
        again.read(path);
        QCOMPARE(serialized(again), serialized(model));
    } else {
        QCOMPARE(errors.count(), 1);
        QVERIFY(errors.at(0).at(0).toString().startsWith(QString("Unable to open file '%1' for write\n").arg(path)));
        QCOMPARE(TestFiles::readAll(path), QByteArray("old\n"));
    }
}

void TestDhcpdConfigModel::testerOverLifecycle()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("dhcpd.conf");
    DhcpdConfigModel model(Headers);
    // Attached while the model is still empty, so it follows each insertion, change and removal
    // from the start. In fatal mode the first inconsistency aborts the program.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);

    model.read(TestFiles::dataPath(FullFixture));
    // Gives the reload that follows two top nodes to remove, and not just one.
    model.read(TestFiles::dataPath("config/dhcpd.conf.simple"));
    model.reload(TestFiles::dataPath(FullFixture));
    QVERIFY(model.setData(indexAt(model, "0", 1), "\"other.org\""));
    QVERIFY(model.removeRows(1, 3, model.index(0, 0)));
    QVERIFY(model.write(path));
    model.reload(path);
    // parse adds a second top node behind the reloaded one. The removal then takes the first, so
    // the parsed tree moves up to row 0.
    model.parse("a { b { c; } d; } e;");
    QVERIFY(model.removeRows(0, 1, QModelIndex()));
}

void TestDhcpdConfigModel::thousandsOfChildren()
{
    QString text = "subnet 10.0.0.0 netmask 255.255.0.0 {\n";
    // The number is spread over two parts in both addresses. Host 4999 gets the MAC ending 13:87
    // and the address 10.0.19.250. Adding 1 keeps the last part between 1 and 250.
    for (int i = 0; i < 5000; ++i)
        text += QString("host h%1 { hardware ethernet 00:00:00:00:%2:%3; fixed-address 10.0.%4.%5; }\n")
                    .arg(i)
                    .arg(i / 256, 2, 16, QChar('0'))
                    .arg(i % 256, 2, 16, QChar('0'))
                    .arg(i / 250)
                    .arg(i % 250 + 1);
    text += "option routers 10.0.0.1;\n}\n";

    DhcpdConfigModel model(Headers);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.parse(text);
    const QModelIndex subnet = indexAt(model, "0");
    // The 5000 hosts and the routers option. The option is written last but takes row 0, so the
    // hosts start at row 1.
    QCOMPARE(model.rowCount(subnet), 5001);
    QCOMPARE(model.data(model.index(0, 0, subnet)).toString(), QString("Gateways"));
    for (int row = 1; row < model.rowCount(subnet); ++row) {
        const QModelIndex host = model.index(row, 0, subnet);
        const QModelIndex fixed = model.index(model.rowCount(host) - 1, 1, host);
        // Leads back from the host's last child to the host and on to the subnet. The row is
        // compared too, since a wrong stored row would point to a neighbouring host.
        if (model.parent(host) != subnet || model.parent(fixed) != host || model.parent(fixed).row() != row)
            QFAIL(qPrintable(QString("row %1 does not lead back to its parent").arg(row)));
    }
    QVERIFY(model.removeRows(1, 2500, subnet));
    // Rows 1 to 2500 held h0 to h2499, so h2500 has moved up to row 1.
    QCOMPARE(model.data(model.index(1, 1, subnet)).toString(), QString("h2500"));
    // The moved host's children must lead back to its new row 1, not to the row 2501 it had
    // before.
    QCOMPARE(model.parent(model.index(0, 0, model.index(1, 0, subnet))).row(), 1);
}

// Every node of the tree, reached by its rows, is found again from the node
// itself, in either column; the root and null have no index.
void TestDhcpdConfigModel::indexOfEveryStatement()
{
    DhcpdConfigModel model(Headers);
    model.read(TestFiles::dataPath(FullFixture));
    model.parse("a { b { c; } d; } e;");
    QCOMPARE(model.index(nullptr), QModelIndex());
    // The root has a statement but no cell in the view, so its index is the invalid one, just as
    // for null.
    QCOMPARE(model.index(model.statement(QModelIndex())), QModelIndex());
    int visited = 0;
    // A stack of parents still to be visited, starting with the invalid index so that the top
    // nodes are covered as well.
    QVector<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeLast();
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            const DhcpdConfigStatement *node = model.statement(index);
            if (model.index(node) != index || model.index(node, 1) != model.index(row, 1, parent))
                QFAIL(qPrintable(QString("%1 is not found at its own place").arg(node->joinedWords())));
            // Only the index in column 0 is followed, since children belong to the first column.
            pending.append(index);
            ++visited;
        }
    }
    // Keeps the loop from passing without having checked anything, as it would on a tree that
    // failed to load.
    QVERIFY(visited > 20);

    // After the row before it goes, a node is found at its new row: the
    // block "a" follows the statement "e" (params come first).
    const DhcpdConfigStatement *node = model.statement(model.index(1, 0, model.index(1, 0)));
    QCOMPARE(node->word(0), QString("a"));
    QVERIFY(model.removeRows(0, 1, model.index(1, 0)));
    // The node pointer stays valid when a sibling is removed. Only its row changes, here from 1 to
    // 0, so an index must be worked out from the current order.
    QCOMPARE(model.index(node), model.index(0, 0, model.index(1, 0)));
}

void TestDhcpdConfigModel::findGoesRoundTheTree_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("from"); // the words of the statement searched from; empty for none
    QTest::addColumn<int>("where");
    QTest::addColumn<QString>("found"); // its words; empty for none

    // The positions travel through the table as plain integers and are cast back where find is
    // called.
    const int at = int(DhcpdConfigModel::FindFrom::At);
    const int after = int(DhcpdConfigModel::FindFrom::After);
    const int before = int(DhcpdConfigModel::FindFrom::Before);
    // Without a statement to start from, the search begins at the top of the tree.
    QTest::newRow("host name") << "pc-2"
                               << "" << at << "host pc-2";
    QTest::newRow("case ignored") << "PC-"
                                  << "" << at << "host pc-1";
    // At tests the starting statement first, so a text typed further letter by letter stays on the
    // match while it still fits.
    QTest::newRow("stays on the match shown") << "pc-"
                                              << "host pc-1" << at << "host pc-1";
    QTest::newRow("next") << "pc-"
                          << "host pc-1" << after << "host pc-2";
    // After the last match the search goes on from the top and comes to pc-1 again.
    QTest::newRow("next round the end") << "pc-"
                                        << "host pc-2" << after << "host pc-1";
    QTest::newRow("previous round the start") << "pc-"
                                              << "host pc-1" << before << "host pc-2";
    // Going back from the first statement wraps to the very last one in the tree, which is a child
    // of pc-2.
    QTest::newRow("previous from the first") << "10.0.0.6"
                                             << "authoritative" << before << "fixed-address 10.0.0.6";
    // The round ends with the starting statement itself, so a single match is found again instead
    // of reporting nothing.
    QTest::newRow("the only match, after itself") << "pc-1"
                                                  << "host pc-1" << after << "host pc-1";
    QTest::newRow("MAC address") << "00:11:22:33:44:02"
                                 << "" << at << "hardware ethernet 00:11:22:33:44:02";
    QTest::newRow("address in a block") << "10.0.0.15"
                                        << "" << at << "range 10.0.0.10 10.0.0.15";
    // The words "MAC address" are not in the text. They are the label shown for the hardware
    // statement, so users can search for what they see.
    QTest::newRow("the tree's label") << "mac address"
                                      << "" << at << "hardware ethernet 00:11:22:33:44:01";
    QTest::newRow("word of a comment-free param") << "authoritative"
                                                  << "host pc-2" << after << "authoritative";
    QTest::newRow("several words") << "fixed-address 10.0.0.6"
                                   << "" << at << "fixed-address 10.0.0.6";
    QTest::newRow("nowhere") << "printer"
                             << "" << at << "";
    // An empty text finds nothing, although it is contained in any string.
    QTest::newRow("empty text") << ""
                                << "" << at << "";
}

void TestDhcpdConfigModel::findGoesRoundTheTree()
{
    QFETCH(QString, text);
    QFETCH(QString, from);
    QFETCH(int, where);
    QFETCH(QString, found);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse("authoritative;\n"
                "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                "  range 10.0.0.10 10.0.0.15;\n"
                "  host pc-1 {\n    hardware ethernet 00:11:22:33:44:01;\n    fixed-address 10.0.0.5;\n  }\n"
                "}\n"
                "host pc-2 {\n  hardware ethernet 00:11:22:33:44:02;\n  fixed-address 10.0.0.6;\n}\n");
    QModelIndex start;
    QModelIndexList pending{model.index(0, 0)};
    // Walks the tree level by level for the statement with the given words. With no words given
    // the loop is skipped and the start stays invalid.
    while (!from.isEmpty() && !pending.isEmpty()) {
        const QModelIndex index = pending.takeFirst();
        if (model.statement(index)->joinedWords().trimmed() == from)
            start = index;
        for (int row = 0; row < model.rowCount(index); ++row)
            pending.append(model.index(row, 0, index));
    }
    // Catches a row whose starting words do not occur in the text, which would otherwise search
    // silently from the top.
    QCOMPARE(start.isValid(), !from.isEmpty());
    const QModelIndex hit = model.find(text, start, DhcpdConfigModel::FindFrom(where));
    QCOMPARE(hit.isValid() ? model.statement(hit)->joinedWords().trimmed() : QString(), found);
    // A hit refers to the statement's first cell even when the matching text is in its value.
    if (hit.isValid())
        QCOMPARE(hit.column(), 0);
}

// A search that finds nothing walks the whole tree once, quickly.
void TestDhcpdConfigModel::findInTwentyThousandHosts()
{
    QString text;
    for (int i = 0; i < 20000; ++i)
        text += QStringLiteral("host pc-%1 {\n  hardware ethernet 00:11:22:%2:%3:%4;\n  fixed-address 10.%5.%6.1;\n}\n")
                    .arg(i)
                    .arg(i >> 16, 2, 16, QLatin1Char('0'))
                    .arg((i >> 8) & 255, 2, 16, QLatin1Char('0'))
                    .arg(i & 255, 2, 16, QLatin1Char('0'))
                    .arg(i >> 8)
                    .arg(i & 255);
    DhcpdConfigModel model({"Topology", "Value"});
    model.parse(text);
    QElapsedTimer clock;
    // Started after the parse, so only the two searches are timed.
    clock.start();
    QVERIFY(!model.find("absent", QModelIndex(), DhcpdConfigModel::FindFrom::At).isValid());
    // The name belongs to the last host, so this search has to pass almost the whole tree before
    // it succeeds.
    const QModelIndex last = model.find("pc-19999", QModelIndex(), DhcpdConfigModel::FindFrom::At);
    const qint64 spent = clock.elapsed();
    QVERIFY(last.isValid());
    QCOMPARE(model.statement(last)->name(), QStringLiteral("pc-19999"));
    // About 0.04 s a search here; a walk of the tree per host would take minutes.
    // The bound leaves room for a busy two-core machine.
    QVERIFY2(spent < 10000, qPrintable(QString::number(spent)));
}

// The main function creates only a core application, so the tests run without a display. The moc
// file is included below because the class with Q_OBJECT is defined in this source file and not in
// a header.
QTEST_GUILESS_MAIN(TestDhcpdConfigModel)
#include "tst_dhcpdconfigmodel.moc"
