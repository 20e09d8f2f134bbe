/*
 * Builds a modal dialog that shows a saved draft read-only, under a note naming its record type,
 * in-hospital number and write time, and turns the user's button press into a
 * RecordSession::DraftChoice. The constructor lays out the viewer and three buttons. Each button
 * stores its choice and accepts the dialog. ask runs the dialog modally and returns the stored
 * choice, which stays Keep when the window is closed without a button.
 */
#include "records/DraftDialog.h"

#include "editor/DocumentEditor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

DraftDialog::DraftDialog(const Draft& draft, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("未保存的草稿"));
    resize(820, 640);
    auto* column = new QVBoxLayout(this);
    auto* note = new QLabel(
        QStringLiteral("病历“%1”（住院号 %2）有一份 %3 自动保存的草稿，其中的修改尚未保存到数据库。"
                       "\n采用草稿后，草稿内容作为未保存的修改进入编辑器，仍需按常规保存。")
            .arg(draft.medType, draft.patId, draft.writtenAt),
        this);
    note->setWordWrap(true);
    column->addWidget(note);
    m_viewer = new DocumentEditor(this);
    // A non-zero result from LoadFromText counts as failure. The dialog still opens, with a
    // warning added to the note, so the user can still discard or keep a draft that cannot be
    // shown.
    if (m_viewer->LoadFromText(draft.text) != 0)
        note->setText(note->text() + QStringLiteral("\n草稿内容无法显示，可能已经损坏。"));
    m_viewer->SetDocumentMode(DocumentMode::ReadOnly);
    column->addWidget(m_viewer, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // The helper captures the layout by reference, which is only used while the constructor runs.
    // The click handler captures this and its own choice by value, so it stays valid after the
    // constructor returns.
    const auto button = [&](const QString& text, RecordSession::DraftChoice choice) {
        auto* b = new QPushButton(text, this);
        connect(b, &QPushButton::clicked, this, [this, choice] {
            m_choice = choice;
            accept();
        });
        buttons->addWidget(b);
        return b;
    };
    // Take is the default button, so pressing Enter takes the draft.
    button(QStringLiteral("采用草稿"), RecordSession::DraftChoice::Take)->setDefault(true);
    button(QStringLiteral("丢弃草稿"), RecordSession::DraftChoice::Discard);
    button(QStringLiteral("以后再说"), RecordSession::DraftChoice::Keep);
    column->addLayout(buttons);
}

RecordSession::DraftChoice DraftDialog::ask(const Draft& draft, QWidget* parent)
{
    DraftDialog dialog(draft, parent);
    // The exec result is ignored. Escape or the window's close button leave m_choice at its
    // initial Keep, the same as "以后再说".
    dialog.exec();
    return dialog.choice();
}
