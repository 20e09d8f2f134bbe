/*
 * Holds a sheet's text and its header and footer as QTextDocuments laid out by PageLayout.
 * StoryText gives each a default font and loads images from the shared pictures; SheetText is the
 * paged body and creates the unpaged header and footer on first use. updateGeometry() sizes the
 * stories to the text width, derives the body from the set-up and their heights, and emits
 * pagesChanged, rerunning whenever the set-up or a story changes.
 */
#include "editor/SheetText.h"

#include "editor/PageLayout.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QUrl>

using PageUnits::toPixels;

namespace {

// Room between a header and the text below it, and between the text and a footer.
constexpr double StoryGap = PageUnits::toPixels(20);
// 10 mm, about 37.8 px; StoryGap is 2 mm, about 7.56 px.
constexpr double MinBodyHeight = PageUnits::toPixels(PageSetup::MinTextSide);

} // namespace

StoryText::StoryText(bool paged, QObject* parent)
    : QTextDocument(parent), layout_(new PageLayout(this))
{
    setDocumentLayout(layout_);
    setDefaultFont(defaultTextFont());
    setUndoRedoEnabled(true);
    setResourceProvider([](const QUrl&) { return QVariant(); });
    // Headers and footers keep PageLayout but run as one unbroken strip.
    if (!paged) {
        PageLayout::Geometry geometry = layout_->geometry();
        geometry.paged = false;
        layout_->setGeometry(geometry);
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
    pictures_ = std::move(pictures);
    markContentsDirty(0, characterCount());
}

bool StoryText::isBlank() const
{
    // An empty document still holds its final paragraph separator, so it counts one character.
    return characterCount() <= 1;
}

QVariant StoryText::loadResource(int type, const QUrl& name)
{
    if (type != QTextDocument::ImageResource || !pictures_)
        return QVariant();
    const QImage image = pictures_->image(name.toString());
    return image.isNull() ? QVariant() : QVariant(image);
}

SheetText::SheetText(QObject* parent) : StoryText(true, parent), objects_(this)
{
    updateGeometry();
}

SheetText::~SheetText() = default;

SheetText* SheetText::of(const QTextDocument* text)
{
    // Null for a document that is not a SheetText, such as a header or footer story.
    return qobject_cast<SheetText*>(const_cast<QTextDocument*>(text));
}

void SheetText::setPageSetup(const PageSetup& setup)
{
    // An invalid or unchanged set-up is ignored, with no new layout.
    if (!setup.isValid() || setup == setup_)
        return;
    setup_ = setup;
    updateGeometry();
}

StoryText* SheetText::makeStory(std::unique_ptr<StoryText>& story)
{
    if (!story) {
        // Created once; the story takes the sheet's pictures and default font, and each content
        // change reruns updateGeometry() because its height moves the body.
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
    return makeStory(header_);
}

StoryText* SheetText::ensureFooter()
{
    return makeStory(footer_);
}

void SheetText::setPictures(SharedPictures pictures)
{
    if (header_)
        header_->setPictures(pictures);
    if (footer_)
        footer_->setPictures(pictures);
    StoryText::setPictures(std::move(pictures));
}

void SheetText::objectsChanged()
{
    emit pagesChanged();
}

int SheetText::pageCount() const
{
    // Pages holding fixed objects count even past the text: two pages of text and an object on
    // page index 4 give 5.
    return std::max(pageLayout()->pageCount(), objects_.lastFixedPage() + 1);
}

int SheetText::knownPageCount() const
{
    return std::max(pageLayout()->knownPageCount(), objects_.lastFixedPage() + 1);
}

QRectF SheetText::headerRect() const
{
    const double height = header_ ? header_->pageLayout()->contentHeight() : 0;
    return QRectF(toPixels(setup_.leftMargin), toPixels(setup_.headerDistance),
                  toPixels(setup_.width - setup_.leftMargin - setup_.rightMargin), height);
}

QRectF SheetText::footerRect() const
{
    const double height = footer_ ? footer_->pageLayout()->contentHeight() : 0;
    // The footer grows upward from footerDistance above the paper's bottom edge.
    return QRectF(toPixels(setup_.leftMargin),
                  toPixels(setup_.height - setup_.footerDistance) - height,
                  toPixels(setup_.width - setup_.leftMargin - setup_.rightMargin), height);
}

// The text area shrinks when a header or footer needs more room than the margins give.
void SheetText::updateGeometry()
{
    const QRectF normal = setup_.bodyPixels();
    for (StoryText* story : {header_.get(), footer_.get()}) {
        if (!story)
            continue;
        PageLayout::Geometry geometry = story->pageLayout()->geometry();
        // Stories take the body's width and keep their own height.
        geometry.page = QSizeF(normal.width(), geometry.page.height());
        geometry.body = QRectF(0, 0, normal.width(), geometry.body.height());
        story->pageLayout()->setGeometry(geometry);
    }
    QRectF body = normal;
    if (header_ && !header_->isBlank()) {
        const QRectF header = headerRect();
        // Pushed down only when the header reaches past the top margin. Default A4 has top margin
        // 96 px and the header starting at 56.7 px; a 30 px header ends at 94.3 with the gap,
        // leaving 96, while a 40 px one moves the top to 104.3.
        body.setTop(std::max(body.top(), header.bottom() + StoryGap));
    }
    if (footer_ && !footer_->isBlank()) {
        const QRectF footer = footerRect();
        body.setBottom(std::min(body.bottom(), footer.top() - StoryGap));
    }
    if (body.height() < MinBodyHeight)
        body.setHeight(MinBodyHeight);
    PageLayout::Geometry geometry;
    geometry.page = setup_.pagePixels();
    geometry.body = body;
    geometry.paged = true;
    // Compared before setting, since setGeometry() replaces what is compared against.
    const bool changed = !(geometry == pageLayout()->geometry());
    pageLayout()->setGeometry(geometry);
    // updateGeometry() also runs on each header or footer edit, so the signal goes out whenever
    // one exists, even when the body's geometry did not change.
    if (changed || header_ || footer_)
        emit pagesChanged();
}

void SheetText::renamePictures(const QHash<QString, QString>& names)
{
    for (QTextDocument* story :
         {static_cast<QTextDocument*>(this), static_cast<QTextDocument*>(header_.get()),
          static_cast<QTextDocument*>(footer_.get())}) {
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
        // Formats are collected first and applied after the walk, because setCharFormat() changes
        // the fragments being iterated; positions stay valid since no text moves.
        std::vector<Run> runs;
        for (QTextBlock block = story->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                QTextCharFormat format = fragment.charFormat();
                const QString name = format.stringProperty(QTextFormat::ImageName);
                // Only fragments whose image name is a key are touched; each run gets its own full
                // format with just the name replaced.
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
    std::vector<PageObject> objects = objects_.snapshot();
    for (PageObject& object : objects)
        object.picture = names.value(object.picture, object.picture);
    objects_.restore(std::move(objects));
}

bool SheetText::isAnyModified() const
{
    return isModified() || (header_ && header_->isModified()) || (footer_ && footer_->isModified());
}

void SheetText::setAllModified(bool modified)
{
    setModified(modified);
    if (header_)
        header_->setModified(modified);
    if (footer_)
        footer_->setModified(modified);
}
