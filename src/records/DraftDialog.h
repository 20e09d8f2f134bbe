#pragma once

#include "records/RecordSession.h"

#include <QDialog>

class DocumentEditor;

// Shows a record's draft left by a crash, read-only with the time it was written, and asks
// whether to take it ("采用草稿"), throw it away ("丢弃草稿") or decide later ("以后再说").
class DraftDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DraftDialog(const Draft& draft, QWidget* parent = nullptr);
    static RecordSession::DraftChoice ask(const Draft& draft, QWidget* parent);

    RecordSession::DraftChoice choice() const { return m_choice; }
    DocumentEditor* viewer() const { return m_viewer; }

private:
    RecordSession::DraftChoice m_choice = RecordSession::DraftChoice::Keep;
    DocumentEditor* m_viewer;
};
