// Replays through the checks of the fuzz targets every input that once made
// one of them fail (fuzz/regressions/<target>/) and every seed they start from
// (assembled by fuzz/seeds.cmake).
#include "fuzzchecks.h"
#include "paths/paths.h"
#include "privatemounts.h"

#include <QtTest>

namespace {

using Check = QString (*)(const QByteArray &);

const QVector<QPair<QString, Check>> Targets{
    {QStringLiteral("config"), &FuzzChecks::checkConfig},  {QStringLiteral("leases"), &FuzzChecks::checkLeases},
    {QStringLiteral("leases6"), &FuzzChecks::checkLeases}, {QStringLiteral("pools"), &FuzzChecks::checkPools},
    {QStringLiteral("bind9"), &FuzzChecks::checkBind9},    {QStringLiteral("interfaces"), &FuzzChecks::checkInterfaces},
};

} // namespace

class TestFuzzRegressions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void replay_data();
    void replay();

private:
    QTemporaryDir defaults;
};

// The interfaces check builds a service manager, which reads the real
// defaults file first; an empty directory stands in for /etc/default.
void TestFuzzRegressions::initTestCase()
{
    QVERIFY2(PrivateMounts::isPrivate(), "run in a private mount namespace (PRIVATE_MOUNTS)");
    QVERIFY(defaults.isValid());
    QVERIFY(PrivateMounts::bind(defaults.path(), QFileInfo(Dhcp::DefaultsFile).path()));
}

void TestFuzzRegressions::replay_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("target");

    for (int target = 0; target < Targets.size(); ++target) {
        const QString name = Targets.at(target).first;
        int seeds = 0;
        const QVector<QPair<QString, QString>> folders{
            {QStringLiteral("regressions"), QStringLiteral(FUZZ_DIR "/regressions")},
            {QStringLiteral("seeds"), QStringLiteral(SEED_DIR)}};
        for (const auto &folder : folders) {
            const QDir dir(folder.second + QLatin1Char('/') + name);
            const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
            for (const QFileInfo &file : files) {
                QTest::newRow(qPrintable(folder.first + QLatin1Char('/') + name + QLatin1Char('/') + file.fileName()))
                    << file.filePath() << target;
                if (folder.first == QLatin1String("seeds"))
                    ++seeds;
            }
        }
        // A target without seeds would make this test pass on nothing.
        QVERIFY2(seeds > 0, qPrintable(QStringLiteral("no seed corpus for ") + name));
    }
}

void TestFuzzRegressions::replay()
{
    QFETCH(QString, path);
    QFETCH(int, target);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
    const QString fault = Targets.at(target).second(file.readAll());
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TestFuzzRegressions)
#include "tst_fuzzregressions.moc"
