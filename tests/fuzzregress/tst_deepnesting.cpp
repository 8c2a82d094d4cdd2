// Hostile nesting in dhcpd.conf: the file loads, shows in the topology tree
// (expanded, as the main window shows it), saves and closes, with reading,
// writing and destruction done on a thread with a small stack so that any
// recursion per nesting level shows.
#include "config/dhcpdconfigdeclaration.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigparam.h"
#include "configtestsupport.h"
#include "privatemounts.h"

#include <QAbstractItemModelTester>
#include <QTreeView>
#include <QtTest>

namespace {

const QStringList Headers{QStringLiteral("Topology"), QStringLiteral("Value")};

// `depth` blocks, each "n {" inside the one before, one param in the
// innermost, then all closed.
QString nestedBlocks(int depth)
{
    return QStringLiteral("n {\n").repeated(depth) + QStringLiteral("p;\n") + QStringLiteral("}\n").repeated(depth);
}

// "{" and "}" in an irregular order, no word anywhere.
QString bareBraces(int count)
{
    QString text;
    text.reserve(count);
    quint32 state = 1;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        text += (state >> 16) % 3 == 0 ? QLatin1Char('}') : QLatin1Char('{');
    }
    return text;
}

// Deepest level below the top node, counted without recursion.
int depthOf(const DhcpdConfigStatement *top)
{
    int deepest = 0;
    QVector<QPair<const DhcpdConfigStatement *, int>> pending{{top, 0}};
    while (!pending.isEmpty()) {
        const auto [node, depth] = pending.takeLast();
        deepest = qMax(deepest, depth);
        for (int row = 0; row < node->childCount(); ++row)
            pending.append({node->child(row), depth + 1});
    }
    return deepest;
}

bool writeFile(const QString &path, const QString &text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.flush();
}

QString readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("(unreadable)");
}

} // namespace

class TestDeepNesting : public QObject
{
    Q_OBJECT

private slots:
    void loadShowSaveClose_data();
    void loadShowSaveClose();
    void deepChainLoadShowSaveClose_data();
    void deepChainLoadShowSaveClose();
};

void TestDeepNesting::loadShowSaveClose_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depth");

    QTest::newRow("100000 {") << QString(100000, QLatin1Char('{')) << 0;
    QTest::newRow("100000 { and } mixed") << bareBraces(100000) << 0;
    QTest::newRow("5000 nested blocks") << nestedBlocks(5000) << 5001;

    // Blocks of 100 opened and closed over and over, each group after a "}"
    // the top node ignores: 100000 braces.
    QString groups;
    for (int group = 0; group < 499; ++group)
        groups += QStringLiteral("}\n") + nestedBlocks(100);
    QTest::newRow("100000 } and { mixed, with words") << groups << 101;
}

void TestDeepNesting::loadShowSaveClose()
{
    QFETCH(QString, text);
    QFETCH(int, depth);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString original = dir.filePath(QStringLiteral("dhcpd.conf"));
    const QString saved = dir.filePath(QStringLiteral("saved.conf"));
    QVERIFY(writeFile(original, text));

    // Made on the small stack, then handed to this thread for the view.
    DhcpdConfigModel *model = nullptr;
    QThread *gui = QThread::currentThread();
    ConfigTest::runWithSmallStack([&] {
        model = new DhcpdConfigModel(Headers);
        model->read(original);
        model->moveToThread(gui);
    });
    QVERIFY(model);
    QCOMPARE(model->rowCount(), 1);
    QCOMPARE(depthOf(model->statement(model->index(0, 0))), depth);

    {
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView view;
        view.setModel(model);
        view.expandAll();
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }

    // Without a thread of its own the model may be used on the small stack.
    model->moveToThread(nullptr);
    bool ok = false;
    ConfigTest::runWithSmallStack([&] { ok = model->write(saved); });
    QVERIFY(ok);
    // Saved without an edit, the file comes back as it was.
    QCOMPARE(readFile(saved), text);

    ConfigTest::runWithSmallStack([&] { delete model; });
}

void TestDeepNesting::deepChainLoadShowSaveClose_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("depth");

    QTest::newRow("100000 nested blocks") << QStringLiteral("n {\n").repeated(100000) << 100000;
    // Three opened, one closed: 100000 braces, 50001 levels deep.
    QTest::newRow("100000 { and } mixed, deep") << QStringLiteral("n { n { n { }\n").repeated(25000) << 50001;
}

// Laid out anew such a chain would be tens of gigabytes of indentation; the
// save writes the text as read, so it fits where the file fitted, and a new
// statement at the bottom adds one line.
void TestDeepNesting::deepChainLoadShowSaveClose()
{
    QFETCH(QString, text);
    QFETCH(int, depth);

    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(PrivateMounts::mountTinyTmpfs(dir.path(), 1024 * 1024));
    const QString path = dir.filePath(QStringLiteral("dhcpd.conf"));
    QVERIFY(writeFile(path, text));

    DhcpdConfigModel *model = nullptr;
    QThread *gui = QThread::currentThread();
    ConfigTest::runWithSmallStack([&] {
        model = new DhcpdConfigModel(Headers);
        model->read(path);
        model->moveToThread(gui);
    });
    QVERIFY(model);
    QCOMPARE(depthOf(model->statement(model->index(0, 0))), depth);

    // The window's own way of showing it is tested with the window; here
    // the view expands the first hundred levels.
    {
        QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QTreeView view;
        view.setModel(model);
        view.expandToDepth(100);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.scrollToBottom();
        QCoreApplication::processEvents();
    }

    model->moveToThread(nullptr);
    bool saved = false;
    QStringList errors;
    QObject::connect(model, &DhcpdConfigModel::error, [&errors](const QString &message) { errors << message; });
    ConfigTest::runWithSmallStack([&] { saved = model->write(path); });
    QVERIFY(saved);
    QVERIFY(errors.isEmpty());
    QCOMPARE(readFile(path), text);

    DhcpdConfigStatement *deepest = model->statement(model->index(0, 0));
    while (deepest->childCount() > 0)
        deepest = deepest->child(deepest->childCount() - 1);
    auto *block = static_cast<DhcpdConfigDeclaration *>(deepest);
    block->addParam(new DhcpdConfigParam({QStringLiteral("p"), QStringLiteral("1")}, block));
    ConfigTest::runWithSmallStack([&] { saved = model->write(path); });
    QVERIFY(saved);
    QVERIFY(errors.isEmpty());
    const QString edited = readFile(path);
    QVERIFY(edited.contains(QStringLiteral("p 1;\n")));
    QVERIFY(edited.size() <= text.size() + 4 * depth + 16);

    ConfigTest::runWithSmallStack([&] { delete model; });
    QVERIFY(PrivateMounts::unmount(dir.path()));
}

QTEST_MAIN(TestDeepNesting)
#include "tst_deepnesting.moc"
