#pragma once

#include "editor/internal/Private.h"

#include "editor/PageObjects.h"
#include "editor/PageSetup.h"
#include "editor/internal/PictureStore.h"

#include <QTextDocument>
#include <memory>

class PageLayout;

// The text of a sheet, a header or a footer: a QTextDocument laid out by a PageLayout, whose
// pictures come from the document's PictureStore and never from files. Qt would otherwise read
// any file a pasted <img src> names and keep it in the record.
class StoryText : public QTextDocument
{
    Q_OBJECT
public:
    explicit StoryText(bool paged, QObject* parent = nullptr);

    PageLayout* pageLayout() const { return m_layout; }
    const SharedPictures& pictures() const { return m_pictures; }
    virtual void setPictures(SharedPictures pictures);
    // True when the text has no characters at all.
    bool isBlank() const;

    // The font of text that sets none: 宋体 小四.
    static QFont defaultTextFont();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    PageLayout* m_layout;
    SharedPictures m_pictures;
};

// A sheet: its body text, laid out on pages of its page set-up, a header and a footer repeated on
// every page, and objects placed on the pages. Changes to the set-up and the objects go on the
// body's undo stack.
class SheetText : public StoryText
{
    Q_OBJECT
public:
    explicit SheetText(QObject* parent = nullptr);
    ~SheetText() override;

    // The sheet behind a body text, or nullptr for any other document.
    static SheetText* of(const QTextDocument* text);

    const PageSetup& pageSetup() const { return m_setup; }
    void setPageSetup(const PageSetup& setup);

    StoryText* header() const { return m_header.get(); }
    StoryText* footer() const { return m_footer.get(); }
    StoryText* ensureHeader();
    StoryText* ensureFooter();
    void setPictures(SharedPictures pictures) override;

    PageObjects& objects() { return m_objects; }
    const PageObjects& objects() const { return m_objects; }
    // Tells views that objects changed; every change to them ends with it.
    void objectsChanged();

    // Pages of text, or more when an object stands on a later page. Lays out the whole text.
    int pageCount() const;
    // The same as far as the layout is known, without laying anything out: what a view shows
    // while the text is still being laid out in the background.
    int knownPageCount() const;
    // Where the header and the footer stand on every page, in layout pixels.
    QRectF headerRect() const;
    QRectF footerRect() const;

    // Gives pictures new names in the text, header, footer and objects, for a sheet coming into
    // a document whose pictures already use some of its names for other pictures.
    void renamePictures(const QHash<QString, QString>& names);

    bool isAnyModified() const;
    void setAllModified(bool modified);

signals:
    // The pages look different: set-up, header, footer or objects changed.
    void pagesChanged();
    // The header's or the footer's modified flag changed.
    void storyModificationChanged();

private:
    StoryText* makeStory(std::unique_ptr<StoryText>& story);
    void updateGeometry();

    PageSetup m_setup;
    std::unique_ptr<StoryText> m_header;
    std::unique_ptr<StoryText> m_footer;
    PageObjects m_objects;
};
