#pragma once

#include "editor/internal/Private.h"

#include "editor/internal/PictureStore.h"
#include "editor/internal/RevisionTable.h"

#include <QObject>
#include <QString>
#include <QTextDocument>
#include <memory>
#include <vector>

// One named sheet of a document.
struct Sheet
{
    QString name;
    std::unique_ptr<QTextDocument> text;
};

// The document model behind the editor widget: an ordered list of named sheets, one of them active,
// and the revision records and author colours they share. It knows nothing of views; a view shows
// the active sheet and follows activeSheetChanged.
//
// There is always at least one sheet. The modified flag covers the text of every sheet and the
// sheet list itself.
class SheetText;

class EditorDocument : public QObject
{
    Q_OBJECT
public:
    static inline const QString FirstSheetName = QStringLiteral("sheet1");

    explicit EditorDocument(QObject* parent = nullptr);
    ~EditorDocument() override;

    int sheetCount() const { return int(m_sheets.size()); }
    const QString& sheetName(int index) const { return m_sheets[size_t(index)].name; }
    QTextDocument* sheet(int index) const { return m_sheets[size_t(index)].text.get(); }
    int indexOf(const QString& name) const;
    int activeIndex() const { return m_active; }
    QTextDocument* activeSheet() const { return sheet(m_active); }
    // The sheet with its pages, header, footer and objects.
    SheetText* sheetText(int index) const;
    SheetText* activeSheetText() const { return sheetText(m_active); }

    RevisionTable& revisions() { return m_revisions; }
    const RevisionTable& revisions() const { return m_revisions; }

    // The pictures of all sheets.
    const SharedPictures& pictures() const { return m_pictures; }

    // A single empty sheet "sheet1", no revisions, not modified.
    void reset();
    // Takes over the given sheets, revisions and pictures wholesale; `sheets` must not be empty.
    void replace(std::vector<Sheet> sheets, int active, RevisionTable revisions,
                 SharedPictures pictures = {});

    // Appends a sheet under a free name and makes it active; returns its index.
    int appendSheet(std::unique_ptr<QTextDocument> text, const QString& name);
    QString freeSheetName() const;
    // Removes the sheet; the only sheet stays. Returns false only when nothing has that name.
    bool removeSheet(const QString& name);
    bool renameSheet(const QString& from, const QString& to);
    bool setActiveSheet(int index);

    // A fresh sheet document set up the way every sheet is (a SheetText: undo on, default font,
    // A4 pages). `appendSheet` and `replace` give it the document's pictures.
    static std::unique_ptr<QTextDocument> newSheetDocument();

    bool isModified() const { return m_modified; }
    void markSaved();

signals:
    void activeSheetChanged(QTextDocument* sheet);
    void modifiedChanged(bool modified);
    // Sheets were added, removed, renamed or replaced.
    void sheetsChanged();

private:
    void watch(QTextDocument* text);
    void structureChanged();
    void updateModified();

    std::vector<Sheet> m_sheets;
    int m_active = 0;
    RevisionTable m_revisions;
    SharedPictures m_pictures;
    bool m_structureModified = false;
    bool m_modified = false;
};
