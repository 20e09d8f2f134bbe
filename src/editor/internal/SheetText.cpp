/*
 * Builds the text documents of a sheet: a body laid out on pages and an optional header and footer
 * laid out unpaged at the body's width. Images in any of them come only from the shared picture
 * store through loadResource. The sheet recomputes its text area whenever a header or footer
 * changes, pushing the body down or up so it clears them, and reports visible page changes through
 * pagesChanged. Helpers rename pictures in every story and the page objects, and combine the
 * modified flags of all three texts.
 */
#include "editor/internal/SheetText.h"

#include "editor/internal/PageLayout.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

using PageUnits::toPixels;

namespace {

// Room between a header and the text below it, and between the text and a footer.
constexpr double StoryGap = PageUnits::toPixels(20);
// Lower bound on the body height, however tall the header and footer grow.
constexpr double MinBodyHeight = PageUnits::toPixels(PageSetup::MinTextSide);

} // namespace

StoryText::StoryText(bool paged, QObject* parent)
    : QTextDocument(parent), m_layout(new PageLayout(this))
{
    setDocumentLayout(m_layout);
    setDefaultFont(defaultTextFont());
    setUndoRedoEnabled(true);
    // A provider that returns an empty value for every URL.
    setResourceProvider([](const QUrl&) { return QVariant(); });
    // Header and footer stories are laid out as one continuous strip, not as pages.
    if (!paged) {
        PageLayout::Geometry geometry = m_layout->geometry();
        geometry.paged = false;
        m_layout->setGeometry(geometry);
    }
}

QFont StoryText::defaultTextFont()
{
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(12);
    return font;
}

void StoryText::setPictures(SharedPictures pictures)
{
    m_pictures = std::move(pictures);
    // Marks the whole text dirty so images are laid out again from the new store.
    markContentsDirty(0, characterCount());
}

bool StoryText::isBlank() const
{
    // characterCount counts the closing paragraph separator, so an empty text has 1.
    return characterCount() <= 1;
}

QVariant StoryText::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource || !m_pictures)
        return QVariant();
    const QImage image = m_pictures->image(name.toString());
    return image.isNull() ? QVariant() : QVariant(image);
}

SheetText::SheetText(QObject* parent) : StoryText(true, parent), m_objects(this)
{
    updateGeometry();
}

SheetText::~SheetText() = default;

SheetText* SheetText::of(const QTextDocument* text)
{
    // qobject_cast yields null for a document that is not a SheetText; the const_cast is needed
    // because the cast takes a non-const pointer.
    return qobject_cast<SheetText*>(const_cast<QTextDocument*>(text));
}

void SheetText::setPageSetup(const PageSetup& setup)
{
    // An invalid or unchanged set-up is ignored, sparing a relayout and a pagesChanged.
    if (!setup.isValid() || setup == m_setup)
        return;
    m_setup = setup;
    updateGeometry();
}

StoryText* SheetText::makeStory(std::unique_ptr<StoryText>& story)
{
    if (!story) {
        // A new story is created unpaged and takes the sheet's pictures and font; its content
        // changes are connected to updateGeometry so the body area follows the story's height.
        story = std::make_unique<StoryText>(false);
        story->setPictures(pictures());
        story->setDefaultFont(defaultFont());
        connect(story.get(), &QTextDocument::contentsChanged, this, &SheetText::updateGeometry);
        connect(story.get(), &QTextDocument::modificationChanged, this,
                &SheetText::storyModificationChanged);
        updateGeometry();
    }
    return story.get();
}

StoryText* SheetText::ensureHeader()
{
    return makeStory(m_header);
}

StoryText* SheetText::ensureFooter()
{
    return makeStory(m_footer);
}

void SheetText::setPictures(SharedPictures pictures)
{
    if (m_header)
        m_header->setPictures(pictures);
    if (m_footer)
        m_footer->setPictures(pictures);
    StoryText::setPictures(std::move(pictures));
}

void SheetText::objectsChanged()
{
    emit pagesChanged();
}

int SheetText::pageCount() const
{
    // An object on a page past the text keeps that page: with 3 pages of text and an object on
    // page index 4, the count is 5.
    return std::max(pageLayout()->pageCount(), m_objects.lastFixedPage() + 1);
}

int SheetText::knownPageCount() const
{
    return std::max(pageLayout()->knownPageCount(), m_objects.lastFixedPage() + 1);
}

QRectF SheetText::headerRect() const
{
    // The header sits headerDistance below the paper's top, spans the margins and is as tall as
    // its content, 0 when there is no header.
    const double height = m_header ? m_header->pageLayout()->contentHeight() : 0;
    return QRectF(toPixels(m_setup.leftMargin), toPixels(m_setup.headerDistance),
                  toPixels(m_setup.width - m_setup.leftMargin - m_setup.rightMargin), height);
}

QRectF SheetText::footerRect() const
{
    const double height = m_footer ? m_footer->pageLayout()->contentHeight() : 0;
    // The footer's bottom sits footerDistance above the paper's bottom, so its top is found by
    // subtracting the content height.
    return QRectF(toPixels(m_setup.leftMargin),
                  toPixels(m_setup.height - m_setup.footerDistance) - height,
                  toPixels(m_setup.width - m_setup.leftMargin - m_setup.rightMargin), height);
}

// The text area shrinks when a header or footer needs more room than the margins give.
void SheetText::updateGeometry()
{
    const QRectF normal = m_setup.bodyPixels();
    // Each story takes the body width between the margins and keeps its own height.
    for (StoryText* story : {m_header.get(), m_footer.get()}) {
        if (!story)
            continue;
        PageLayout::Geometry geometry = story->pageLayout()->geometry();
        geometry.page = QSizeF(normal.width(), geometry.page.height());
        geometry.body = QRectF(0, 0, normal.width(), geometry.body.height());
        story->pageLayout()->setGeometry(geometry);
    }
    QRectF body = normal;
    if (m_header && !m_header->isBlank()) {
        const QRectF header = headerRect();
        // The body top moves down only when the header's bottom plus StoryGap lies below it; a
        // short header leaves the margin as it is. Blank stories take no room.
        body.setTop(std::max(body.top(), header.bottom() + StoryGap));
    }
    if (m_footer && !m_footer->isBlank()) {
        const QRectF footer = footerRect();
        body.setBottom(std::min(body.bottom(), footer.top() - StoryGap));
    }
    // When the clamp applies, setHeight keeps the top and moves the bottom down.
    if (body.height() < MinBodyHeight)
        body.setHeight(MinBodyHeight);
    PageLayout::Geometry geometry;
    geometry.page = m_setup.pagePixels();
    geometry.body = body;
    geometry.paged = true;
    // Compared before setting, because afterwards the layout's geometry would always match.
    const bool changed = !(geometry == pageLayout()->geometry());
    pageLayout()->setGeometry(geometry);
    // With a header or footer present the signal is sent even when the body area is unchanged,
    // since their own content may have changed what the pages show.
    if (changed || m_header || m_footer)
        emit pagesChanged();
}

void SheetText::renamePictures(const QHash<QString, QString>& names)
{
    for (QTextDocument* story :
         {static_cast<QTextDocument*>(this), static_cast<QTextDocument*>(m_header.get()),
          static_cast<QTextDocument*>(m_footer.get())}) {
        if (!story)
            continue;
        // Renaming is no edit anybody could want to undo.
        const bool undo = story->isUndoRedoEnabled();
        story->setUndoRedoEnabled(false);
        struct Run
        {
            int from;
            int to;
            QTextCharFormat format;
        };
        // Formats are collected first and applied after the scan, so the fragment iteration never
        // walks text whose formats it is changing.
        std::vector<Run> runs;
        for (QTextBlock block = story->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                QTextCharFormat format = fragment.charFormat();
                const QString name = format.stringProperty(QTextFormat::ImageName);
                if (!names.contains(name))
                    continue;
                format.setProperty(QTextFormat::ImageName, names.value(name));
                runs.push_back(
                    Run{fragment.position(), fragment.position() + fragment.length(), format});
            }
        }
        for (const Run& run : runs) {
            QTextCursor cursor(story);
            cursor.setPosition(run.from);
            cursor.setPosition(run.to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.format);
        }
        story->setUndoRedoEnabled(undo);
    }
    std::vector<PageObject> objects = m_objects.snapshot();
    for (PageObject& object : objects)
        object.picture = names.value(object.picture, object.picture);
    m_objects.restore(std::move(objects));
}

bool SheetText::isAnyModified() const
{
    // True when any of the body, header or footer is modified.
    return isModified() || (m_header && m_header->isModified()) ||
           (m_footer && m_footer->isModified());
}

void SheetText::setAllModified(bool modified)
{
    setModified(modified);
    if (m_header)
        m_header->setModified(modified);
    if (m_footer)
        m_footer->setModified(modified);
}
