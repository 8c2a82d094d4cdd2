/*
 * Collects the file paths of a Kea export and decides when they suffice to go on. A table in the
 * constructor ties each browse button to its field, and each text change, typed or chosen, runs
 * updateOk(). That method reads the paths through files(), as the caller does, so both see the
 * same trimmed text.
 */
#include "dialogs/keaexportdialog.h"
#include "ui_keaexportdialog.h"

#include <QFileDialog>
#include <QPushButton>

KeaExportDialog::KeaExportDialog(const QString &suggestedOutput, const QString &leasesFile, QWidget *parent)
    : FramedDialog(parent)
    , form(new Ui::KeaExportDialog)
{
    form->setupUi(this);
    form->output->setText(suggestedOutput);
    if (!leasesFile.isEmpty())
        form->leasesOutputLabel->setText(tr("Active leases of %1 for Kea:").arg(leasesFile));
    const QString json = tr("Kea configuration (*.conf *.json);;All files (*)");
    const QString csv = tr("Kea lease file (*.csv);;All files (*)");
    const QString dhcpd = tr("dhcpd configuration (*.conf);;All files (*)");
    const QString leases = tr("dhcpd lease file (*.leases);;All files (*)");
    // A new file needs a row here, a member in Files and a place in the list files() returns.
    const struct
    {
        QToolButton *button;
        QLineEdit *field;
        Kind kind;
        QString filter;
    } fields[] = {
        {form->outputBrowse, form->output, SaveFile, json},
        {form->leasesOutputBrowse, form->leasesOutput, SaveFile, csv},
        {form->ddnsOutputBrowse, form->ddnsOutput, SaveFile, json},
        {form->agentOutputBrowse, form->agentOutput, SaveFile, json},
        {form->peerConfigBrowse, form->peerConfig, OpenFile, dhcpd},
        {form->peerLeasesBrowse, form->peerLeases, OpenFile, leases},
        {form->peerOutputBrowse, form->peerOutput, SaveFile, json},
        {form->peerLeasesOutputBrowse, form->peerLeasesOutput, SaveFile, csv},
        {form->peerAgentOutputBrowse, form->peerAgentOutput, SaveFile, json},
    };
    for (const auto &field : fields) {
        // Copied out of the row because the lambda outlives both the loop and the table.
        QLineEdit *edit = field.field;
        const Kind kind = field.kind;
        const QString filter = field.filter;
        field.button->setToolTip(tr("Choose a file"));
        connect(field.button, &QToolButton::clicked, this, [this, edit, kind, filter] { browse(edit, kind, filter); });
        connect(edit, &QLineEdit::textChanged, this, &KeaExportDialog::updateOk);
    }
    // The suggested output was set before the signals were connected, so the first state has to be
    // worked out here.
    updateOk();
}

KeaExportDialog::~KeaExportDialog() = default;

KeaExportDialog::Files KeaExportDialog::files() const
{
    auto text = [](const QLineEdit *field) { return field->text().trimmed(); };
    // The order must match the declaration order of Files, as the members are filled by position;
    // all are strings, so a swap would still compile.
    return {text(form->output),      text(form->leasesOutput),     text(form->ddnsOutput),
            text(form->agentOutput), text(form->peerConfig),       text(form->peerLeases),
            text(form->peerOutput),  text(form->peerLeasesOutput), text(form->peerAgentOutput)};
}

void KeaExportDialog::browse(QLineEdit *field, Kind kind, const QString &filter)
{
    // An empty field starts in the folder of the main output: with /tmp/kea.conf there, browsing
    // opens in /tmp.
    const QString start = field->text().isEmpty() ? QFileInfo(form->output->text()).path() : field->text();
    const QString chosen = kind == SaveFile ? QFileDialog::getSaveFileName(this, windowTitle(), start, filter)
                                            : QFileDialog::getOpenFileName(this, windowTitle(), start, filter);
    // A cancelled file dialog returns an empty string, which must not wipe the path already
    // entered.
    if (!chosen.isEmpty())
        field->setText(chosen);
}

// The partner's files come with the partner's dhcpd.conf, and its half of the
// pair needs a file of its own.
void KeaExportDialog::updateOk()
{
    const Files chosen = files();
    const bool partner = !chosen.peerConfig.isEmpty();
    // Disabling a field keeps its text, so files() can still return partner paths while peerConfig
    // is empty.
    for (QWidget *widget :
         {static_cast<QWidget *>(form->peerLeases), static_cast<QWidget *>(form->peerLeasesBrowse),
          static_cast<QWidget *>(form->peerOutput), static_cast<QWidget *>(form->peerOutputBrowse),
          static_cast<QWidget *>(form->peerLeasesOutput), static_cast<QWidget *>(form->peerLeasesOutputBrowse),
          static_cast<QWidget *>(form->peerAgentOutput), static_cast<QWidget *>(form->peerAgentOutputBrowse)})
        widget->setEnabled(partner);
    // True when neither partner lease field is filled in.
    const bool partnerLeases = chosen.peerLeases.isEmpty() && chosen.peerLeasesOutput.isEmpty();
    // The main output is required in any case. A partner configuration also requires peerOutput,
    // and naming either partner lease field then requires leasesOutput as well.
    form->buttonBox->button(QDialogButtonBox::Ok)
        ->setEnabled(!chosen.output.isEmpty() && (!partner || !chosen.peerOutput.isEmpty())
                     && (partnerLeases || !partner || !chosen.leasesOutput.isEmpty()));
}
