#pragma once

#include "editor/internal/Private.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

// A small window that stays open beside the document and finds text in it one occurrence at a
// time. `find` gets the text and whether case matters, and says whether it found one.
class FindDialog : public QDialog
{
    Q_OBJECT
public:
    using Finder = std::function<bool(const QString& text, bool matchCase)>;

    FindDialog(Finder find, QWidget* parent = nullptr);

private:
    void findNext();

    Finder m_find;
    QLineEdit* m_text;
    QCheckBox* m_matchCase;
    QLabel* m_result;
};
