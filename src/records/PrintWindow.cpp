#include "records/PrintWindow.h"

#include "core/AppPaths.h"
#include "core/DateTimeText.h"
#include "core/Messages.h"
#include "core/WorkContext.h"
#include "data/Records.h"
#include "data/Sql.h"
#include "editor/DocumentEditor.h"
#include "records/PrintRules.h"
#include "records/RecordSession.h"

#include <QCheckBox>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
QSpinBox* position(QWidget* parent)
{
    auto* box = new QSpinBox(parent);
    box->setRange(-1000000, 1000000);
    box->setSingleStep(20);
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
    auto* options = new QGroupBox(this);
    auto* form = new QFormLayout(options);
    form->addRow(m_clean);
    form->addRow(m_original);
    form->addRow(m_continuation);
    form->addRow(QStringLiteral("续打上面位置"), m_upper);
    form->addRow(QStringLiteral("续打下面位置"), m_lower);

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

    m_printFunction = [](DocumentEditor& e) { return e.PrintDocument(); };
    connect(m_clean, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            load(true);
    });
    connect(m_original, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            load(false);
    });
    connect(m_upper, &QSpinBox::valueChanged, this,
            [this](int upper) { m_lower->setValue(PrintRules::lowerFor(upper)); });
    connect(m_printButton, &QPushButton::clicked, this, &PrintWindow::print);
    connect(setup, &QPushButton::clicked, this, [this] { m_editor->PrintSetupDialog(); });
    connect(quitButton, &QPushButton::clicked, this, &PrintWindow::quit);

    m_clean->setChecked(true);
}

bool PrintWindow::load(bool clean)
{
    m_continuation->setChecked(false);
    m_loaded = false;
    std::optional<QString> stored;
    try {
        stored = Records::storedText(m_db, m_ctx.PatId(), m_ctx.MedType);
    } catch (const DbError& e) {
        Messages::error(e.text());
    }
    if (stored && m_editor->LoadFromText(*stored + QLatin1Char(' ')) == 0) {
        if (clean)
            m_editor->AcceptAllRevisions();
        m_editor->SetDocumentMode(1);
        m_loaded = true;
    }
    m_editor->setVisible(m_loaded);
    return m_loaded;
}

void PrintWindow::insertMasks()
{
    QString mask = AppPaths::picture(QStringLiteral("kb.png"));
    if (QImage(mask).isNull()) {
        // Without the shipped picture a plain white one does the same job.
        QDir().mkpath(AppPaths::exportDir());
        mask = AppPaths::exportDir() + QStringLiteral("/kb.png");
        QImage white(64, 64, QImage::Format_RGB32);
        white.fill(Qt::white);
        white.save(mask);
    }
    m_editor->InsertPictureFile(0, 0, mask, m_upper->value(), 2500);
    m_editor->NameLastObject(QStringLiteral("TopMask"));
    m_editor->InsertPictureFile(0, m_lower->value(), mask, 3000, 2500);
    m_editor->NameLastObject(QStringLiteral("BottomMask"));
    m_editor->LockObjectByName(QStringLiteral("TopMask"), 1);
    m_editor->LockObjectByName(QStringLiteral("BottomMask"), 1);
}

void PrintWindow::print()
{
    // Printing what is not the stored record would mark a record printed that nobody saw on
    // paper.
    if (!m_loaded) {
        Messages::warn(QStringLiteral("病历内容无法读取，不能打印。"));
        return;
    }
    const PrintRules::Mark mark = PrintRules::markFor(m_ctx.TraceMode, m_ctx.TraceSeq);
    if (!mark.error.isEmpty()) {
        Messages::warn(mark.error);
        return;
    }
    if (!mark.print)
        return;
    m_printButton->setEnabled(false);
    if (m_continuation->isChecked())
        insertMasks();
    // The record counts as printed only once it reached the printer.
    const bool printed = m_printFunction(*m_editor) == 0;
    if (printed) {
        try {
            Records::markPrinted(m_db, m_ctx.PatId(), m_ctx.SelectedNode, m_ctx.Operator,
                                 DateTimeText::now(), mark.newMarkState);
            if (!mark.newMarkState.isEmpty())
                m_ctx.TraceSeq = mark.newMarkState;
            if (mark.contextLastPrinter)
                m_ctx.LastPrnName = m_ctx.Operator;
            if (!mark.revisionState.isEmpty())
                m_ctx.RevisionState = mark.revisionState;
            m_session.applyTraceSetup();
        } catch (const DbError& e) {
            Messages::error(e.text());
        }
    } else {
        Messages::warn(QStringLiteral("打印没有完成，病历未记为已打印。"));
    }
    m_printButton->setEnabled(true);
}

void PrintWindow::quit()
{
    // Only the program's own export folder inside the data folder is ever emptied.
    QDir exportDir(AppPaths::exportDir());
    if (exportDir.exists() && exportDir.removeRecursively())
        QDir().mkpath(AppPaths::exportDir());
    else if (!exportDir.exists())
        QDir().mkpath(AppPaths::exportDir());
    accept();
}
