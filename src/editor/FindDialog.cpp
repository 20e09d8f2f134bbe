/*
 * A small search dialog around a caller-supplied Finder: the button or Return hands it the search
 * text and the case flag, and its boolean answer decides whether the not-found note is shown.
 */
#include "editor/FindDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

FindDialog::FindDialog(Finder find, QWidget* parent)
    : QDialog(parent), find_(std::move(find)), text_(new QLineEdit),
      matchCase_(new QCheckBox(QStringLiteral("区分大小写"))), result_(new QLabel)
{
    setWindowTitle(QStringLiteral("查找"));
    auto* next = new QPushButton(QStringLiteral("查找下一个"));
    next->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("关闭"));
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("查找内容")));
    row->addWidget(text_, 1);
    row->addWidget(next);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(matchCase_);
    bottom->addStretch(1);
    bottom->addWidget(result_);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(bottom);
    connect(next, &QPushButton::clicked, this, &FindDialog::findNext);
    connect(text_, &QLineEdit::returnPressed, this, &FindDialog::findNext);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
}

void FindDialog::findNext()
{
    // An empty search is ignored and leaves the previous note as it was.
    if (text_->text().isEmpty())
        return;
    const bool found = find_(text_->text(), matchCase_->isChecked());
    // A hit clears the note, so an earlier not-found message does not linger.
    result_->setText(found ? QString() : QStringLiteral("未找到"));
}
