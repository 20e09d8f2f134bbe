#pragma once

#include "editor/internal/Private.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <memory>

// The pictures of one document, shared by all its sheets, headers and footers and found by name.
// A picture added here is named after its pixels, so a name never stands for two different
// pictures, not even across documents; names read from older texts are kept as they are.
class PictureStore
{
public:
    // Pictures travel with copied text under this clipboard format.
    static constexpr const char* MimeType = "application/x-larkwell-pictures";

    static QString nameFor(const QImage& image);

    // A picture file read for a document: a regular file of bounded size whose type its content
    // decides, scaled down when it has more pixels than a printed page can show. Null for
    // anything else.
    static QImage readFile(const QString& path);
    // Whether a picture of that size still fits the stored form's limits on pictures.
    bool hasRoomFor(const QSize& size) const;

    // Stores the picture under its own name and returns the name.
    QString add(const QImage& image);
    // Stores a picture under a given name, replacing whatever had that name.
    void insert(const QString& name, const QImage& image);
    QImage image(const QString& name) const { return m_images.value(name); }
    bool contains(const QString& name) const { return m_images.contains(name); }
    const QHash<QString, QImage>& all() const { return m_images; }

    // The named pictures as PNG data for the clipboard.
    QByteArray pack(const QStringList& names) const;
    // Adds the pictures of packed data that this store lacks. The data may come from any
    // program: anything malformed or beyond the stored form's picture limits is skipped.
    void unpack(const QByteArray& data);

private:
    QHash<QString, QImage> m_images;
};

using SharedPictures = std::shared_ptr<PictureStore>;
