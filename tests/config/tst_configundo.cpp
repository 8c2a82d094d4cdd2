/*
 * Drives an undo history built on a configuration model and checks it by rendered bytes, undo and
 * redo labels and signal counts. Before each test a fresh model is read from a temporary file and
 * a history is attached to it; the test then edits the model directly and steps the history. Edits
 * become a step when the event loop runs or flush() is called, whereas a reload or a restored
 * version is reported through recordLoad() or recordRestore(). The last tests add an included file
 * and tell two ways of stepping apart: restored signals a tree rebuilt from text, steppedInPlace a
 * removal reversed within the existing tree.
 */
#include "config/configfileset.h"
#include "config/configundo.h"
#include "config/dhcpdconfigmodel.h"
#include "config/dhcpdconfigstatement.h"
#include "testfiles.h"

#include <QAbstractItemModelTester>
#include <QtTest>

// Undo and redo over a model's edits, reloads and restored versions: each
// step gives back the tree as a save would have written it.
class TestConfigUndo : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init() before each test function and each data row; a slot ending in _data
    // supplies the rows for the slot of the same name without that ending.
    void init();
    void undoRedoAnEdit();
    void editsOfOneTurnAreOneStep();
    void newEditDropsRedo();
    void unwritableTreeStartsOver();
    void undoReload();
    void undoRestoredVersion();
    void stepsAreNamed_data();
    void stepsAreNamed();
    void namesFollowUndoAndRedo();
    void removalUndoneInPlace_data();
    void removalUndoneInPlace();
    void removalWithAnotherEditUndoneFromText();
    void removalAfterTextUndoUndoneFromText();

private:
    // A failed render gives a marker text instead of an empty array, so a comparison with real
    // configuration text shows at once what went wrong.
    static QByteArray text(const DhcpdConfigModel &model)
    {
        QByteArray bytes;
        return model.render(&bytes, nullptr) ? bytes : QByteArray("(unwritable)");
    }
    // The value is fixed at 1, so the keyword alone tells edits apart: addParam("one") appears as
    // "one 1;" in the text and as "add one '1'" in the undo label.
    bool addParam(const QString &keyword) { return model->addArbitraryParam({keyword, "1"}, model->index(0, 0)); }
    // Every file of the set as a save would write it.
    static ConfigFileSet files(const DhcpdConfigModel &model)
    {
        // A failed render comes back as an empty set. removalUndoneInPlace() first checks that it
        // holds two files, so that two empty sets cannot pass for equal there.
        ConfigFileSet set;
        return model.renderFiles(&set, nullptr) ? set : ConfigFileSet();
    }
    // The first host named `name`, anywhere in the tree.
    static QModelIndex host(const DhcpdConfigModel &model, const QString &name, const QModelIndex &parent = {})
    {
        // Depth first: a row is tested before the rows below it, and the first match ends the
        // search. An invalid index means that the tree has no such host.
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            if (model.statement(index)->isHost() && model.statement(index)->name() == name)
                return index;
            const QModelIndex below = host(model, name, index);
            if (below.isValid())
                return below;
        }
        return QModelIndex();
    }
    void readWithInclude();

    // One directory serves the whole run; init() writes the main file again for each test, so
    // changes made on disk by an earlier test do not carry over.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<DhcpdConfigModel> model;
    // Declared after the model and therefore destroyed before it: the history works on the plain
    // pointer from model.get() and must not outlive that object.
    std::unique_ptr<ConfigUndo> undo;
    // This text must be in the form the model renders, because tests compare rendered bytes with
    // it directly, including the comment line and the empty block.
    const QByteArray original = "# kept\nddns-update-style none;\nsubnet 10.0.0.0 netmask 255.255.255.0 {\n}\n";
};

void TestConfigUndo::init()
{
    path = dir.filePath("dhcpd.conf");
    QVERIFY(TestFiles::writeAll(path, original));
    // The old history goes first. Assigning a new model while it still existed would destroy the
    // model it points at.
    undo.reset();
    model = std::make_unique<DhcpdConfigModel>(QStringList{"Topology", "Value"});
    model->read(path);
    // Built after the read, so the tree just read is the starting point and neither undo nor redo
    // is offered yet.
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

    // The event loop has not run since the edit, so undo() has to take the pending edit into the
    // history itself before stepping back; the redo further down depends on that.
    undo->undo();
    QCOMPARE(text(*model), original);
    // Stepping restores the modified state along with the text: back at the text that was read the
    // model is unmodified, and the redo makes it modified again.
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
    // These two edits are made without returning to the event loop and so form one step. "three"
    // follows after processEvents() and forms a second, which is why the first undo keeps "two"
    // and the next one goes straight to the original.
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
    // Redo must be gone while the new edit is still pending, and must stay gone once the event
    // loop has turned that edit into a step; hence the same check on both sides of
    // processEvents().
    QVERIFY(!undo->canRedo());
    QCoreApplication::processEvents();
    QVERIFY(!undo->canRedo());
    // With nothing to redo, the call has to leave the tree alone: "two" stays and the dropped
    // "one" does not return.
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
    // Row 0 is taken by ddns-update-style, so the parameter just added is looked up at row 1.
    const QModelIndex one = model->index(1, 0, model->index(0, 0));
    // The quote is opened but not closed, so the tree cannot be rendered. At the flush the step
    // for adding "one" is dropped as well, and undo is no longer offered.
    QVERIFY(model->setStatementWords(one, {"one", "\"open"}));
    undo->flush();
    QVERIFY(!undo->canUndo());
    // This makes the tree writable again, but the result is only a new starting point: there is no
    // earlier text to return to, so undo stays unavailable.
    QVERIFY(model->setStatementWords(one, {"one", "2"}));
    undo->flush();
    QVERIFY(!undo->canUndo());
    const QByteArray fixed = text(*model);
    // From here the history works as usual, but it ends at the fixed text with "one 2;"; the
    // states from before the stray quote are out of reach.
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
    // The file changes on disk while the model holds an unsaved edit, so the reloaded text differs
    // from both the original and the edited one.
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
    // Closes the edit as a step of its own before the tree is replaced. The first undo below then
    // leads from the restored version to the edited text, and the second to the original.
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

// Each kind of change names what it did and to which statement.
void TestConfigUndo::stepsAreNamed_data()
{
    // "change" selects the call made in stepsAreNamed(), and "named" is the complete label
    // expected for it.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("named");
    QTest::newRow("add host") << "addHost"
                              << "add host 'pc-17'";
    // The call passes the prefix length 24; the label shows it as the netmask 255.255.255.0.
    QTest::newRow("add subnet") << "addSubnet"
                                << "add subnet '10.1.0.0 netmask 255.255.255.0'";
    // The test's file already has a domain-name-servers option, so this call changes an existing
    // statement and is labelled as an edit, with the new servers as its value.
    QTest::newRow("add DNS servers where there are some") << "addDns"
                                                          << "edit DNS servers '10.0.0.2, 10.0.0.3'";
    QTest::newRow("add arbitrary parameter") << "addParam"
                                             << "add ping-check 'true'";
    // The second word passed for this parameter is empty, and the label then ends after the
    // keyword, without a pair of quotes.
    QTest::newRow("add one-word parameter") << "addWord"
                                            << "add authoritative";
    // The value is passed with its double quotes, as the file needs them, but the label shows it
    // without.
    QTest::newRow("add option") << "addOption"
                                << "add option domain-search 'a.org'";
    QTest::newRow("add static route") << "addRoute"
                                      << "add static route '24, 192,168,2,0, 10,0,0,1'";
    QTest::newRow("edit host name") << "editHost"
                                    << "edit host 'printer2'";
    QTest::newRow("edit subnet") << "editSubnet"
                                 << "edit subnet '10.0.0.0 netmask 255.255.0.0'";
    QTest::newRow("remove host") << "removeHost"
                                 << "remove host 'printer'";
    // The value passed is 60 letters long; the label keeps its beginning and marks the cut with an
    // ellipsis.
    QTest::newRow("long value cut") << "addLong"
                                    << "add filename 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\u2026'";
}

void TestConfigUndo::stepsAreNamed()
{
    QFETCH(QString, change);
    QFETCH(QString, named);
    QVERIFY(TestFiles::writeAll(path,
                                "option domain-name-servers 10.0.0.1;\n"
                                "subnet 10.0.0.0 netmask 255.255.255.0 {\n}\n"
                                "host printer {\n  fixed-address 10.0.0.5;\n}\n"));
    undo.reset();
    model = std::make_unique<DhcpdConfigModel>(QStringList{"Topology", "Value"});
    model->read(path);
    undo = std::make_unique<ConfigUndo>(model.get());
    const QModelIndex top = model->index(0, 0);
    // Returns the first direct child of the top node for which the given member predicate holds,
    // so the test does not depend on how the model orders its rows.
    auto rowOf = [&](bool (DhcpdConfigStatement::*kind)() const) {
        for (int row = 0; row < model->rowCount(top); ++row) {
            if ((model->statement(model->index(row, 0, top))->*kind)())
                return model->index(row, 0, top);
        }
        return QModelIndex();
    };
    const QModelIndex host = rowOf(&DhcpdConfigStatement::isHost);
    const QModelIndex subnet = rowOf(&DhcpdConfigStatement::isSubnet);
    QVERIFY(host.isValid() && subnet.isValid());
    // Stays false if the model refuses the change or if no branch knows the name in the data row,
    // and the check after the branches then stops the test. Nothing is checked for
    // removeStatement(), so its branch sets true by a comma expression.
    bool done = false;
    if (change == "addHost")
        done = model->addHost("pc-17", "00:11:22:33:44:55", "10.0.0.17", top);
    else if (change == "addSubnet")
        done = model->addSubnet("10.1.0.0", "24", top);
    else if (change == "addDns")
        done = model->addDns("10.0.0.2, 10.0.0.3", top);
    else if (change == "addParam")
        done = model->addArbitraryParam({"ping-check", "true"}, top);
    else if (change == "addWord")
        done = model->addArbitraryParam({"authoritative", ""}, top);
    else if (change == "addOption")
        done = model->addArbitraryParam({"option", "domain-search", "\"a.org\""}, top);
    else if (change == "addRoute")
        done = model->addStaticRoute({"24", "192,168,2,0", "10,0,0,1"}, false, subnet);
    else if (change == "editHost")
        done = model->editHost(host, "printer2", QString(), "10.0.0.5");
    else if (change == "editSubnet")
        done = model->setData(subnet.siblingAtColumn(1), "10.0.0.0/255.255.0.0");
    else if (change == "removeHost")
        done = (model->removeStatement(host), true);
    else if (change == "addLong")
        done = model->addArbitraryParam({"filename", QString(60, 'a')}, top);
    QVERIFY(done);
    // Read while the change is still pending: the label must be there before the step has been
    // recorded.
    QCOMPARE(undo->undoText(), named);
    // Taken into the history, the step keeps its name.
    undo->flush();
    QCOMPARE(undo->undoText(), named);
    undo->undo();
    QCOMPARE(undo->redoText(), named);
    QCOMPARE(undo->undoText(), QString());
}

// Undo and redo move the names along with the steps; a reload is a step of its own.
void TestConfigUndo::namesFollowUndoAndRedo()
{
    QVERIFY(addParam("one"));
    undo->flush();
    QVERIFY(addParam("two"));
    undo->flush();
    QCOMPARE(undo->undoText(), QStringLiteral("add two '1'"));
    undo->undo();
    QCOMPARE(undo->undoText(), QStringLiteral("add one '1'"));
    QCOMPARE(undo->redoText(), QStringLiteral("add two '1'"));
    undo->redo();
    QCOMPARE(undo->undoText(), QStringLiteral("add two '1'"));
    QCOMPARE(undo->redoText(), QString());
    // The file on disk still holds the original text, so the reload discards both edits. Undoing
    // it brings them back, and with them the label of the second edit.
    QVERIFY(model->reload(path));
    undo->recordLoad();
    QCOMPARE(undo->undoText(), QStringLiteral("reload"));
    undo->undo();
    QCOMPARE(undo->redoText(), QStringLiteral("reload"));
    QCOMPARE(undo->undoText(), QStringLiteral("add two '1'"));
}

// A main file with hosts in a subnet, in a group (params written after the
// declarations, so the written order is not the rows') and in an included file.
void TestConfigUndo::readWithInclude()
{
    const QString included = dir.filePath("hosts.conf");
    QVERIFY(TestFiles::writeAll(included,
                                "# included\nhost inc-a { hardware ethernet 00:00:00:00:00:0a; }\n"
                                "host inc-b {\n  fixed-address 10.0.0.11;\n}\n"));
    // The layout varies on purpose: hosts on one line and on several, comments above and behind a
    // host, parameters between and after hosts. A host put back must fit each of these places to
    // the byte.
    QVERIFY(
        TestFiles::writeAll(path,
                            "ddns-update-style none;\n"
                            "subnet 10.0.0.0 netmask 255.255.255.0 {\n"
                            "  range 10.0.0.100 10.0.0.200;\n"
                            "  # the printer\n"
                            "  host printer { fixed-address 10.0.0.5; } # on the shelf\n"
                            "  host scanner {\n    fixed-address 10.0.0.6;\n  }\n"
                            "}\n"
                            "group {\n  host g-one { fixed-address 10.0.0.7; }\n  option domain-name \"g.example\";\n"
                            "  host g-two { fixed-address 10.0.0.8; }\n  default-lease-time 600;\n}\n"
                            "include \""
                                + included.toUtf8() + "\";\n"));
    undo.reset();
    model = std::make_unique<DhcpdConfigModel>(QStringList{"Topology", "Value"});
    model->read(path);
    QVERIFY(model->holdsIncludedFiles());
    undo = std::make_unique<ConfigUndo>(model.get());
}

// Undoing a removal puts the very statement back as an inserted row (no new
// tree), and each file reads byte for byte as before; redo takes it out again.
void TestConfigUndo::removalUndoneInPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("host in a subnet, a comment above and after") << "printer";
    QTest::newRow("last host in a subnet") << "scanner";
    QTest::newRow("host in a group, params after it") << "g-one";
    QTest::newRow("last host in a group") << "g-two";
    QTest::newRow("host in an included file") << "inc-a";
    QTest::newRow("last host in an included file") << "inc-b";
}

void TestConfigUndo::removalUndoneInPlace()
{
    QFETCH(QString, name);
    readWithInclude();
    // Checks the model's indexes and row signals during each removal and insertion below, and
    // reports a violation as a test failure.
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    const ConfigFileSet before = files(*model);
    QCOMPARE(before.files().size(), 2);
    QCOMPARE(before.value(path), TestFiles::readAll(path));
    QCOMPARE(before.value(dir.filePath("hosts.conf")), TestFiles::readAll(dir.filePath("hosts.conf")));
    QSignalSpy restored(undo.get(), &ConfigUndo::restored);
    QSignalSpy inPlace(undo.get(), &ConfigUndo::steppedInPlace);

    const QModelIndex removed = host(*model, name);
    QVERIFY(removed.isValid());
    // Kept only for comparing addresses after the undo: the same object has to return, not an
    // equal copy.
    const DhcpdConfigStatement *statement = model->statement(removed);
    // Persistent, because rows are removed and inserted while it is in use; together with the row
    // number it finds the place of the host again.
    const QPersistentModelIndex parent = removed.parent();
    const int row = removed.row();
    model->removeStatement(removed);
    QCoreApplication::processEvents();
    const ConfigFileSet after = files(*model);
    QVERIFY(!host(*model, name).isValid());
    QVERIFY(after != before);

    // The second round shows that a statement taken out again by redo can be put back once more.
    for (int turn = 0; turn < 2; ++turn) {
        undo->undo();
        QCOMPARE(files(*model), before);
        QCOMPARE(model->statement(model->index(row, 0, parent)), statement);
        QVERIFY(!model->isModified());
        QCOMPARE(undo->redoText(), QStringLiteral("remove host '%1'").arg(name));
        undo->redo();
        QCOMPARE(files(*model), after);
        QVERIFY(!host(*model, name).isValid());
        QVERIFY(model->isModified());
    }
    undo->undo();
    QCOMPARE(files(*model), before);
    QCOMPARE(restored.count(), 0);
    // Two rounds of undo and redo make four steps and the last undo a fifth, all within the
    // existing tree; restored must not have been emitted at all.
    QCOMPARE(inPlace.count(), 5);
    // What a save writes is what the history holds.
    ConfigFileSet current;
    QVERIFY(undo->currentFiles(&current));
    QCOMPARE(current, before);
}

// A removal that was not the whole step (another edit in the same turn) is
// undone from the text, as every other step.
void TestConfigUndo::removalWithAnotherEditUndoneFromText()
{
    readWithInclude();
    const ConfigFileSet before = files(*model);
    QSignalSpy restored(undo.get(), &ConfigUndo::restored);
    // The event loop does not run between this edit and the removal, so both belong to one step.
    // Putting only the host back would leave "one" in the tree.
    QVERIFY(addParam("one"));
    model->removeStatement(host(*model, "printer"));
    undo->undo();
    QCOMPARE(files(*model), before);
    QCOMPARE(restored.count(), 1);
    undo->redo();
    QVERIFY(!host(*model, "printer").isValid());
    QVERIFY(files(*model).value(path).contains("one 1;"));
}

// Once a step has given the model a new tree, the removals before it are
// undone from the text too: their statements are not in that tree.
void TestConfigUndo::removalAfterTextUndoUndoneFromText()
{
    readWithInclude();
    const ConfigFileSet before = files(*model);
    QSignalSpy restored(undo.get(), &ConfigUndo::restored);
    QSignalSpy inPlace(undo.get(), &ConfigUndo::steppedInPlace);
    model->removeStatement(host(*model, "inc-a"));
    undo->flush();
    model->removeStatement(host(*model, "g-two"));
    undo->flush();
    const ConfigFileSet twoRemoved = files(*model);
    // This step is not a removal, so undoing it rebuilds the tree from text. The two removals
    // recorded before it then have to be undone the same way, although each was a step of its own.
    QVERIFY(addParam("one"));
    undo->flush();
    undo->undo();
    QCOMPARE(files(*model), twoRemoved);
    undo->undo();
    undo->undo();
    QCOMPARE(files(*model), before);
    // Three undos give three restored signals: for the parameter, for g-two and for inc-a.
    QCOMPARE(restored.count(), 3);
    QCOMPARE(inPlace.count(), 0);
    QVERIFY(!model->isModified());
    // Two redos repeat the two removals and stop short of the added parameter, which gives the set
    // with both hosts removed.
    undo->redo();
    undo->redo();
    QCOMPARE(files(*model), twoRemoved);
}

// Provides a QCoreApplication, which processEvents() needs, without requiring a display. The moc
// output is included below because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestConfigUndo)
#include "tst_configundo.moc"
