#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "testfiles.h"

#include <QtTest>

// Undo and redo over a model's edits, reloads and restored versions: each
// step gives back the tree as a save would have written it.
class TestConfigUndo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void undoRedoAnEdit();
    void editsOfOneTurnAreOneStep();
    void newEditDropsRedo();
    void unwritableTreeStartsOver();
    void undoReload();
    void undoRestoredVersion();

private:
    static QByteArray text(const DhcpdConfigModel &model)
    {
        QByteArray bytes;
        return model.render(&bytes, nullptr) ? bytes : QByteArray("(unwritable)");
    }
    bool addParam(const QString &keyword) { return model->addArbitraryParam({keyword, "1"}, model->index(0, 0)); }

    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DhcpdConfigModel> model;
    std::unique_ptr<ConfigUndo> undo;
    const QByteArray original = "# kept\nddns-update-style none;\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n}\n";
};

void TestConfigUndo::init()
{
    path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, original));
    undo.reset();
    model = std::make_unique<DhcpdConfigModel>(QStringList{"Topology", "Value"});
    model->read(path);
    undo = std::make_unique<ConfigUndo>(model.get());
    QVERIFY(!undo->canUndo());
    QVERIFY(!undo->canRedo());
}

void TestConfigUndo::undoRedoAnEdit()
{
    QSignalSpy availability(undo.get(), &ConfigUndo::availabilityChanged);
    QSignalSpy restored(undo.get(), &ConfigUndo::restored);
    QVERIFY(addParam("one"));
    // Undo is offered at once, before the snapshot has been taken.
    QVERIFY(undo->canUndo());
    QVERIFY(!undo->canRedo());
    QCOMPARE(availability.count(), 1);
    const QByteArray edited = text(*model);

    undo->undo();
    QCOMPARE(text(*model), original);
    QVERIFY(!model->isModified());
    QCOMPARE(restored.count(), 1);
    QVERIFY(!undo->canUndo());
    QVERIFY(undo->canRedo());

    undo->redo();
    QCOMPARE(text(*model), edited);
    QVERIFY(model->isModified());
    QCOMPARE(restored.count(), 2);
    QVERIFY(undo->canUndo());
    QVERIFY(!undo->canRedo());
}

void TestConfigUndo::editsOfOneTurnAreOneStep()
{
    QVERIFY(addParam("one"));
    QVERIFY(addParam("two"));
    QCoreApplication::processEvents();
    QVERIFY(addParam("three"));
    QCoreApplication::processEvents();
    undo->undo();
    QVERIFY(text(*model).contains("two 1;"));
    QVERIFY(!text(*model).contains("three"));
    undo->undo();
    QCOMPARE(text(*model), original);
    QVERIFY(!undo->canUndo());
}

void TestConfigUndo::newEditDropsRedo()
{
    QVERIFY(addParam("one"));
    undo->undo();
    QVERIFY(undo->canRedo());
    QVERIFY(addParam("two"));
    QVERIFY(!undo->canRedo());
    QCoreApplication::processEvents();
    QVERIFY(!undo->canRedo());
    undo->redo();
    QVERIFY(text(*model).contains("two 1;"));
    QVERIFY(!text(*model).contains("one 1;"));
}

// A tree with a stray quote has no text to step back to; the history starts
// again from the first tree after it that can be written.
void TestConfigUndo::unwritableTreeStartsOver()
{
    QVERIFY(addParam("one"));
    QCoreApplication::processEvents();
    const QModelIndex one = model->index(1, 0, model->index(0, 0));
    QVERIFY(model->setStatementWords(one, {"one", "\"open"}));
    undo->flush();
    QVERIFY(!undo->canUndo());
    QVERIFY(model->setStatementWords(one, {"one", "2"}));
    undo->flush();
    QVERIFY(!undo->canUndo());
    const QByteArray fixed = text(*model);
    QVERIFY(addParam("two"));
    undo->undo();
    QCOMPARE(text(*model), fixed);
    QVERIFY(!undo->canUndo());
}

// Undoing a reload brings back the edits it discarded; redoing it gives the
// file's tree again, unmodified.
void TestConfigUndo::undoReload()
{
    QVERIFY(addParam("one"));
    QCoreApplication::processEvents();
    const QByteArray edited = text(*model);
    const QByteArray outside = "ddns-update-style interim;\n";
    QVERIFY(TestFiles::writeAll(path, outside));
    QVERIFY(model->reload(path));
    undo->recordLoad();
    QVERIFY(!model->isModified());

    undo->undo();
    QCOMPARE(text(*model), edited);
    QVERIFY(model->isModified());
    undo->redo();
    QCOMPARE(text(*model), outside);
    QVERIFY(!model->isModified());
}

void TestConfigUndo::undoRestoredVersion()
{
    QVERIFY(addParam("one"));
    const QByteArray edited = text(*model);
    undo->flush();
    const QByteArray earlier = "option domain-name \"earlier.example\";\n";
    model->restore(earlier, true);
    undo->recordRestore();
    QCOMPARE(text(*model), earlier);

    undo->undo();
    QCOMPARE(text(*model), edited);
    undo->undo();
    QCOMPARE(text(*model), original);
    QVERIFY(!model->isModified());
}

QTEST_GUILESS_MAIN(TestConfigUndo)
#include "tst_configundo.moc"
