/*
 * Turns a shipped .ts file into a flat list of messages and checks that list in three ways:
 * against a fresh lupdate run over the sources, source text against translation, and .ts text
 * against what the built .qm returns. The tests share the same rows, one per path in
 * TRANSLATION_FILES, and the same reader, so an XML error fails any of them. Problems are gathered
 * over the whole file, printed as warnings and failed on once at the end, so that one run shows
 * the full list. The paths and the lupdate program come in as compile-time definitions.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

// The shipped translations must cover every text the program can show, keep
// the placeholders and line breaks the code relies on, and reach the program
// unchanged through lrelease.

namespace {

struct Message
{
    QString context;
    QString source;
    QString comment;
    QString type; // "" (finished), "unfinished", "vanished" or "obsolete"
    QStringList translations; // one per numerus form, else one
    bool numerus = false;

    QString name() const { return context + QStringLiteral(": \"") + source + QLatin1Char('"'); }
};

// Expects the reader on the start tag of a message and leaves it on the matching end tag, so
// readTs() can go on from there. The numerus attribute has to be read first, because attributes()
// belongs to the current token and the loop moves on.
Message readMessage(QXmlStreamReader &xml, const QString &context)
{
    Message message;
    message.context = context;
    message.numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("source")) {
            message.source = xml.readElementText();
        } else if (xml.name() == QLatin1String("comment")) {
            message.comment = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            // The type must be taken before the text: readElementText() moves the reader to the
            // end tag, which has no attributes.
            message.type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.numerus) {
                // Plural forms are child elements, and readElementText() on the translation itself
                // would raise an error on them. A message with a singular and a plural form gives
                // two entries here.
                while (xml.readNextStartElement())
                    message.translations << xml.readElementText();
            } else {
                message.translations << xml.readElementText();
            }
        } else {
            // Without the skip, the next readNextStartElement() would meet this child's own end
            // tag, return false and end the loop before the remaining children are read.
            xml.skipCurrentElement();
        }
    }
    return message;
}

// Writes to error only on failure, so callers pass an empty string and test it afterwards. After
// an XML error the messages read so far are still returned.
QVector<Message> readTs(const QString &path, QString *error)
{
    QVector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return messages;
    }
    QXmlStreamReader xml(&file);
    // Holds the latest context name, which goes to the messages that follow it until another name
    // replaces it.
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            messages << readMessage(xml, context);
    }
    // atEnd() also turns true on malformed XML, so the loop ends the same way for a broken file as
    // for a complete one; only this check tells them apart.
    if (xml.hasError())
        *error = QStringLiteral("%1 line %2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
    return messages;
}

// %1 … %99 and %L1 …, sorted, so a translation may reorder them.
QStringList placeholders(const QString &text)
{
    // Repeats are kept: "%1 %1" against "%1" counts as a difference, and so does "%L1" against
    // "%1". The plural count %n is not matched, so a singular form may leave it out.
    static const QRegularExpression pattern(QStringLiteral("%L?\\d{1,2}"));
    QStringList found;
    auto it = pattern.globalMatch(text);
    while (it.hasNext())
        found << it.next().captured();
    found.sort();
    return found;
}

// A single '&' marks a menu or button mnemonic; "&&" is a literal ampersand.
bool hasMnemonic(const QString &text)
{
    // "&File" matches; "Save && quit" does not, and neither does "A & B", where a space follows.
    // An ampersand at the very end matches too.
    static const QRegularExpression pattern(QStringLiteral("(^|[^&])&([^&\\s]|$)"));
    return pattern.match(text).hasMatch();
}

QStringList shippedFiles()
{
    // Skipping empty parts makes an empty definition an empty list instead of one empty path,
    // which addFileRows() then refuses.
    return QString::fromUtf8(TRANSLATION_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts);
}

} // namespace

class TestTranslations : public QObject
{
    Q_OBJECT

private slots:
    void coversTheSources_data();
    void coversTheSources();
    void keepsPlaceholders_data();
    void keepsPlaceholders();
    void compiledFileTranslates_data();
    void compiledFileTranslates();

private:
    // Kept out of the slots, because QTest would run a private slot as a test of its own.
    void addFileRows();
};

void TestTranslations::addFileRows()
{
    QTest::addColumn<QString>("tsFile");
    const QStringList files = shippedFiles();
    QVERIFY(!files.isEmpty());
    for (const QString &file : files)
        QTest::newRow(qPrintable(QFileInfo(file).completeBaseName())) << file;
}

void TestTranslations::coversTheSources_data()
{
    addFileRows();
}

// lupdate over today's sources, merged into a copy of the shipped file, must
// find nothing new (unfinished) and nothing gone (vanished or obsolete).
void TestTranslations::coversTheSources()
{
    QFETCH(QString, tsFile);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString merged = dir.filePath(QFileInfo(tsFile).fileName());
    // lupdate writes into the file it is given, so it works on a copy. QFile::copy() carries the
    // permissions over, and a copy from a read-only source tree could not be written without the
    // next step.
    QVERIFY(QFile::copy(tsFile, merged));
    QVERIFY(QFile::setPermissions(merged, QFile::ReadOwner | QFile::WriteOwner));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(LUPDATE),
                  {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral(SOURCE_DIR),
                   QStringLiteral("-ts"), merged});
    QVERIFY2(lupdate.waitForFinished(60000), qPrintable(lupdate.errorString()));
    const QByteArray output = lupdate.readAll();
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, output.constData());

    QString error;
    const QVector<Message> messages = readTs(merged, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());

    QStringList problems;
    for (const Message &message : messages) {
        // The order gives a message one report: an unfinished message with an empty text is listed
        // as not translated, not as empty too. An empty QString equals a null one, so a single
        // blank plural form is enough for the last case.
        if (message.type == QLatin1String("unfinished"))
            problems << QStringLiteral("not translated: ") + message.name();
        else if (message.type == QLatin1String("vanished") || message.type == QLatin1String("obsolete"))
            problems << QStringLiteral("no longer in the sources: ") + message.name();
        else if (message.translations.isEmpty() || message.translations.contains(QString()))
            problems << QStringLiteral("empty translation: ") + message.name();
    }
    for (const QString &problem : qAsConst(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), "listed above; run `cmake --build <build> --target lupdate` and translate");
}

void TestTranslations::keepsPlaceholders_data()
{
    addFileRows();
}

void TestTranslations::keepsPlaceholders()
{
    QFETCH(QString, tsFile);
    QString error;
    const QVector<Message> messages = readTs(tsFile, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!messages.isEmpty());

    QStringList problems;
    for (const Message &message : messages) {
        for (const QString &translation : message.translations) {
            if (translation.isEmpty())
                continue; // reported by coversTheSources
            // Each plural form is compared with the source by itself. For line breaks the number
            // counts, not the place, and for mnemonics the presence, so a translation may choose
            // another letter.
            if (placeholders(translation) != placeholders(message.source))
                problems << QStringLiteral("placeholders differ: ") + message.name();
            if (translation.count(QLatin1Char('\n')) != message.source.count(QLatin1Char('\n')))
                problems << QStringLiteral("line breaks differ: ") + message.name();
            if (hasMnemonic(translation) != hasMnemonic(message.source))
                problems << QStringLiteral("mnemonic differs: ") + message.name();
        }
    }
    for (const QString &problem : qAsConst(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), "listed above");
}

void TestTranslations::compiledFileTranslates_data()
{
    addFileRows();
}

// What the program loads: the .qm file built from the shipped .ts file.
void TestTranslations::compiledFileTranslates()
{
    QFETCH(QString, tsFile);
    const QString qmFile =
        QDir(QStringLiteral(QM_DIR)).filePath(QFileInfo(tsFile).completeBaseName() + QStringLiteral(".qm"));
    QTranslator translator;
    QVERIFY2(translator.load(qmFile), qPrintable(qmFile));
    QVERIFY(!translator.isEmpty());

    QString error;
    const QVector<Message> messages = readTs(tsFile, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QStringList problems;
    for (const Message &message : messages) {
        // Plural messages are left out because translate() is called without a count that could
        // select a form. The last condition also makes first() valid below.
        if (!message.type.isEmpty() || message.numerus || message.translations.isEmpty())
            continue;
        // The byte arrays need names: translate() gets bare pointers into them, which must stay
        // valid during the call.
        const QByteArray context = message.context.toUtf8();
        const QByteArray source = message.source.toUtf8();
        const QByteArray comment = message.comment.toUtf8();
        const QString compiled = translator.translate(context.constData(), source.constData(),
                                                      comment.isEmpty() ? nullptr : comment.constData());
        // A message missing from the .qm comes back as a null string, so it differs from a
        // non-empty translation and is listed as giving "".
        if (compiled != message.translations.first())
            problems << message.name() + QStringLiteral(" gives \"") + compiled + QLatin1Char('"');
    }
    for (const QString &problem : qAsConst(problems))
        qWarning("%s", qPrintable(problem));
    QVERIFY2(problems.isEmpty(), "listed above");
}

QTEST_GUILESS_MAIN(TestTranslations)
#include "tst_translations.moc"
