#pragma once

#include "editor/PictureStore.h"
#include "editor/RevisionTable.h"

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

    int sheetCount() const { return int(sheets_.size()); }
    const QString& sheetName(int index) const { return sheets_[size_t(index)].name; }
    QTextDocument* sheet(int index) const { return sheets_[size_t(index)].text.get(); }
    int indexOf(const QString& name) const;
    int activeIndex() const { return active_; }
    QTextDocument* activeSheet() const { return sheet(active_); }
    // The sheet with its pages, header, footer and objects.
    SheetText* sheetText(int index) const;
    SheetText* activeSheetText() const { return sheetText(active_); }

    RevisionTable& revisions() { return revisions_; }
    const RevisionTable& revisions() const { return revisions_; }

    // The pictures of all sheets.
    const SharedPictures& pictures() const { return pictures_; }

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

    bool isModified() const { return modified_; }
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

    std::vector<Sheet> sheets_;
    int active_ = 0;
    RevisionTable revisions_;
    SharedPictures pictures_;
    bool structureModified_ = false;
    bool modified_ = false;
};
