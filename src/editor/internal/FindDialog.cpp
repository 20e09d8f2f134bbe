/*
 * Builds a find window that hands the typed text and the state of the case checkbox to the Finder
 * callback given at construction, then reports the outcome in a label. The Find Next button and
 * Return in the line edit both run findNext, and the dialog does no searching of its own.
 */
#include "editor/internal/FindDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(Finder find, QWidget* parent)
    : QDialog(parent), m_find(std::move(find)), m_text(new QLineEdit),
      m_matchCase(new QCheckBox(QStringLiteral("区分大小写"))), m_result(new QLabel)
{
    setWindowTitle(QStringLiteral("查找"));
    auto* next = new QPushButton(QStringLiteral("查找下一个"));
    next->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找内容")));
    row->addWidget(m_text, 1);
    row->addWidget(next);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_matchCase);
    bottom->addStretch(1);
    bottom->addWidget(m_result);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bottom);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(m_text, &QLineEdit::returnPressed, this, &FindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::findNext()
{
    // Empty text never reaches the callback, so the result label keeps whatever it showed before.
    if (m_text->text().isEmpty())
        return;
    const bool found = m_find(m_text->text(), m_matchCase->isChecked());
    // A hit clears the label, and a miss shows the not-found message until the next search.
    m_result->setText(found ? QString() : QStringLiteral("未找到"));
}
