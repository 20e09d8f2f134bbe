/*
 * Runs the print dialog for the open record. The record's stored text is loaded from the database
 * into a read-only editor, either with all revisions accepted (clean mode) or as stored (original
 * mode). It is printed whole, or in continuation mode only one page, with white pictures masking
 * what lies outside a band. Every change to the continuation settings reloads the stored text
 * before placing masks, so old masks are dropped. print checks the trace rules, then prints
 * through a function member that falls back to PDF. Only after a successful print does it mark the
 * record printed, update the WorkContext and have the RecordSession reapply its trace setup.
 */
#include "records/PrintWindow.h"

#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/RecordStates.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "records/PrintRules.h"
#include "records/RecordSession.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Positions are measured from the top edge of the paper in tenths of a millimetre, the unit of
// the page and of the ruler.
QSpinBox* position(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    // Allows 0 to 100000 tenths of a millimetre, in steps of 20 (2 mm).
    box->setRange(0, 100000);
    box->setSingleStep(20);
    box->setSuffix(QStringLiteral(" ×0.1mm"));
    return box;
}
} // namespace

PrintWindow::PrintWindow(QSqlDatabase db, WorkContext& ctx, RecordSession& session, QWidget* parent)
    : QDialog(parent), m_db(std::move(db)), m_ctx(ctx), m_session(session)
{
    setWindowTitle(QStringLiteral("打印文件"));
    auto* bar = new QToolBar(this);
    m_printButton = new QPushButton(QStringLiteral("    打印    "), bar);
    auto* setup = new QPushButton(QStringLiteral("打印设置"), bar);
    auto* quitButton = new QPushButton(QStringLiteral("退出"), bar);
    bar->addWidget(m_printButton);
    bar->addWidget(setup);
    bar->addWidget(quitButton);

    m_clean = new QRadioButton(QStringLiteral("清洁模式"), this);
    m_original = new QRadioButton(QStringLiteral("原始模式"), this);
    m_continuation = new QCheckBox(QStringLiteral("续打模式"), this);
    m_upper = position(this);
    m_lower = position(this);
    m_page = new QSpinBox(this);
    // The range is 1 to 1 until a document is loaded; load widens it to the page count.
    m_page->setRange(1, 1);
    auto* options = new QGroupBox(this);
    auto* form = new QFormLayout(options);
    form->addRow(m_clean);
    form->addRow(m_original);
    form->addRow(m_continuation);
    form->addRow(QStringLiteral("续打页"), m_page);
    form->addRow(QStringLiteral("续打上面位置"), m_upper);
    form->addRow(QStringLiteral("续打下面位置"), m_lower);
    auto* hint = new QLabel(QStringLiteral("续打只打印所选的一页，上、下位置之间的部分；\n"
                                           "位置从纸张上边缘量起，单位 0.1 毫米\n"
                                           "（200 即 20 毫米）。上面位置为 0 时从页首打印。"),
                            options);
    hint->setWordWrap(true);
    form->addRow(hint);

    m_editor = new DocumentEditor(this);
    m_editor->ShowHorizontalRuler(false);
    m_editor->ShowVerticalRuler(false);
    // The copy shown here is never edited or saved.
    connect(m_editor, &DocumentEditor::BeforeEdit, this, [](EditRequest* r) { r->refuse(); });

    auto* body = new QHBoxLayout;
    body->addWidget(options);
    body->addWidget(m_editor, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(bar);
    layout->addLayout(body, 1);

    // Printing and the PDF file choice are called through these members. By default they use the
    // printer or a save dialog.
    m_printFunction = [this](DocumentEditor& e, Pages pages) {
        return printOnPaperOrPdf(e, pages);
    };
    m_choosePdfFile = [this] {
        return QFileDialog::getSaveFileName(
            this, QStringLiteral("输出 PDF 文件"),
            QDir::home().filePath(QStringLiteral("%1_%2.pdf").arg(m_ctx.PatName, m_ctx.MedType)),
            QStringLiteral("PDF 文件 (*.pdf)"));
    };
    connect(m_clean, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            load(true);
    });
    connect(m_original, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            load(false);
    });
    connect(m_upper, &QSpinBox::valueChanged, this, [this](int upper) {
        // Changing the upper position raises the lower position's minimum and moves the lower
        // position 600 below: upper 200 gives lower 800. Setting the lower value fires its own
        // handler too, so showBand can run more than once. Each run reloads first, so the result
        // is the same.
        m_lower->setMinimum(upper);
        m_lower->setValue(PrintRules::lowerFor(upper));
        showBand();
    });
    connect(m_lower, &QSpinBox::valueChanged, this, [this] { showBand(); });
    connect(m_page, &QSpinBox::valueChanged, this, [this] { showBand(); });
    connect(m_continuation, &QCheckBox::toggled, this, [this] { showBand(); });
    connect(m_printButton, &QPushButton::clicked, this, &PrintWindow::print);
    connect(setup, &QPushButton::clicked, this, [this] { m_editor->PrintSetupDialog(); });
    connect(quitButton, &QPushButton::clicked, this, &PrintWindow::quit);

    // Checking clean fires toggled and so load(true). This must come after the connections, or the
    // window would open empty.
    m_clean->setChecked(true);
}

bool PrintWindow::load(bool clean)
{
    {
        // The blocker keeps this reset from reloading through showBand. Each mode change turns
        // continuation off.
        const QSignalBlocker quiet(m_continuation);
        m_continuation->setChecked(false);
    }
    if (!loadStored(clean))
        return false;
    // New text is mostly written at the end: that is the page continued on by default.
    const QSignalBlocker quiet(m_page);
    m_page->setRange(1, std::max(1, m_editor->GetPageCount()));
    m_page->setValue(m_page->maximum());
    return true;
}

bool PrintWindow::loadStored(bool clean)
{
    // Remembers the mode so that showBand reloads the same way.
    m_cleanLoaded = clean;
    m_loaded = false;
    // There are three outcomes: the outer value is empty when the database call failed, the inner
    // value is empty when storedText gave nothing, and otherwise there is text. Any failure leaves
    // m_loaded false and hides the editor.
    const std::optional<std::optional<QString>> stored = Messages::catchDbError(
        [&] { return Records::storedText(m_db, m_ctx.PatId(), m_ctx.MedType); });
    if (stored && *stored && m_editor->LoadFromText(**stored + QLatin1Char(' ')) == 0) {
        if (clean)
            m_editor->AcceptAllRevisions();
        m_editor->SetDocumentMode(DocumentMode::ReadOnly);
        m_loaded = true;
    }
    m_editor->setVisible(m_loaded);
    return m_loaded;
}

bool PrintWindow::showBand()
{
    // Reloading first drops the masks of the previous band before new ones are placed.
    if (!loadStored(m_cleanLoaded))
        return false;
    if (!m_continuation->isChecked())
        return true;
    return insertMasks();
}

bool PrintWindow::insertMasks()
{
    // The masks go on the selected page; a non-zero result means the page could not be reached.
    if (m_editor->GoToPage(m_page->value()) != 0)
        return false;
    // The fallback picture is written into the export folder, which quit empties.
    QString mask = AppPaths::picture(QStringLiteral("kb.png"));
    if (QImage(mask).isNull()) {
        // Without the shipped picture a plain white one does the same job.
        QDir().mkpath(AppPaths::exportDir());
        mask = AppPaths::exportDir() + QStringLiteral("/kb.png");
        QImage white(64, 64, QImage::Format_RGB32);
        white.fill(Qt::white);
        white.save(mask);
    }
    // Nothing lies above a band that starts at the top edge, so it needs no upper mask; every
    // mask that is needed must be in place, or paper already printed would be printed over.
    const int upper = m_upper->value();
    // Clamps the lower position so it never lies above the upper one.
    const int lower = std::max(m_lower->value(), upper);
    if (upper > 0) {
        if (m_editor->InsertPictureFile(0, 0, mask, upper, 2500) != 0)
            return false;
        // NameLastObject names the object inserted last, so each mask is named right after its
        // insertion and then locked by that name.
        m_editor->NameLastObject(QStringLiteral("TopMask"));
        m_editor->LockObjectByName(QStringLiteral("TopMask"), 1);
    }
    if (m_editor->InsertPictureFile(0, lower, mask, 3000, 2500) != 0)
        return false;
    m_editor->NameLastObject(QStringLiteral("BottomMask"));
    m_editor->LockObjectByName(QStringLiteral("BottomMask"), 1);
    return true;
}

int PrintWindow::printOnPaperOrPdf(DocumentEditor& editor, Pages pages)
{
    // Without a usable printer, the user is offered a PDF. Declining or cancelling the file choice
    // returns 1, which counts as not printed.
    if (editor.CanPrint())
        return editor.PrintDocument(pages.from, pages.to);
    if (!Messages::ask(QStringLiteral("本机没有安装打印机，也没有在“打印设置”中选择打印到文件。\n"
                                      "是否把病历输出为 PDF 文件？")))
        return 1;
    const QString path = m_choosePdfFile();
    if (path.isEmpty())
        return 1;
    return editor.ExportPdf(path, pages.from, pages.to);
}

void PrintWindow::print()
{
    // Printing what is not the stored record would mark a record printed that nobody saw on
    // paper.
    if (!m_loaded) {
        Messages::warn(QStringLiteral("病历内容无法读取，不能打印。"));
        return;
    }
    // The mark is computed before printing, so a non-numeric trace sequence stops the print before
    // anything reaches paper.
    const PrintRules::Mark mark =
        PrintRules::markFor(RecordStates::traceMode(m_ctx.TraceMode), m_ctx.TraceSeq);
    if (!mark.error.isEmpty()) {
        Messages::warn(mark.error);
        return;
    }
    // None and Unknown trace modes return here without any message.
    if (!mark.print)
        return;
    Pages pages;
    if (m_continuation->isChecked()) {
        // Continuation reloads and re-masks right before printing, and limits printing to the one
        // selected page.
        if (!showBand()) {
            Messages::warn(
                QStringLiteral("续打的遮盖无法放到第 %1 页，没有打印。").arg(m_page->value()));
            return;
        }
        pages.from = pages.to = m_page->value();
    }
    // Disabled while printing, and re-enabled afterwards whether or not the print succeeded.
    m_printButton->setEnabled(false);
    // The record counts as printed only once it reached the printer or its PDF file.
    const bool printed = m_printFunction(*m_editor, pages) == 0;
    if (printed) {
        // The database write and the context updates run inside one catchDbError call. If
        // markPrinted throws, the context is left as it was.
        Messages::catchDbError([&] {
            Records::markPrinted(m_db, m_ctx.PatId(), m_ctx.SelectedNode, m_ctx.Operator,
                                 DateTimeText::now(), mark.newMarkState);
            if (!mark.newMarkState.isEmpty())
                m_ctx.TraceSeq = mark.newMarkState;
            if (mark.contextLastPrinter)
                m_ctx.LastPrnName = m_ctx.Operator;
            if (!mark.revisionState.isEmpty())
                m_ctx.RevisionState = mark.revisionState;
            // Runs after the context fields change, so the session picks up the new generation,
            // last printer and revision state.
            m_session.applyTraceSetup();
        });
    } else {
        Messages::warn(QStringLiteral("打印没有完成，病历未记为已打印。"));
    }
    m_printButton->setEnabled(true);
}

void PrintWindow::quit()
{
    // Only the program's own export folder inside the data folder is ever emptied.
    QDir exportDir(AppPaths::exportDir());
    // The folder is recreated after a successful removal or when it is missing. If removal fails,
    // the folder is left as it is.
    if (exportDir.exists() && exportDir.removeRecursively())
        QDir().mkpath(AppPaths::exportDir());
    else if (!exportDir.exists())
        QDir().mkpath(AppPaths::exportDir());
    accept();
}
