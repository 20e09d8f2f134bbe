/*
 * Keeps a document's pictures in a hash keyed by name, reads picture files, and moves pictures to
 * and from the clipboard. Names made by nameFor come from a hash of a picture's size and ARGB32
 * pixels, so add stores equal pixels only once, while insert accepts any name. hasRoomFor and
 * unpack hold the store to DocumentXml's limits on picture count, side length and total pixels,
 * and readFile bounds a file before decoding it. pack writes the name and PNG pairs that unpack
 * reads back.
 */
#include "editor/internal/PictureStore.h"

#include "editor/internal/DocumentXml.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QFileInfo>
#include <QImageReader>

namespace {

// Files larger than this are refused before any decoding starts.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;
// An A4 page at 300 dots per inch.
constexpr int MaxLongSide = 3508;
constexpr int MaxShortSide = 2480;

} // namespace

QString PictureStore::nameFor(const QImage& image)
{
    // Converting to one format first means pictures whose pixels convert to the same ARGB32 values
    // get the same name, whatever format they were stored in.
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // The size is hashed too, so a 2x3 and a 3x2 picture with the same 24 bytes of pixels get
    // different names.
    const int size[2] = {pixels.width(), pixels.height()};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(size), sizeof size));
    for (int y = 0; y < pixels.height(); ++y) {
        // Only width*4 bytes of each line are hashed, which is exactly the pixel data of a 32-bit
        // format.
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(pixels.constScanLine(y)),
                                    qsizetype(pixels.width()) * 4));
    }
    // SHA-1 gives 20 bytes, so every name is "pic-" followed by 40 hex digits.
    return QStringLiteral("pic-") + QString::fromLatin1(hash.result().toHex());
}

QImage PictureStore::readFile(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxFileBytes)
        return {};
    QImageReader reader(path);
    // The file's content decides the decoder, so a misleading file extension is ignored.
    reader.setDecideFormatFromContent(true);
    // The size comes from the file's header, before any pixels are decoded, so an oversized
    // picture is refused without being decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty() || size.width() > 4 * DocumentXml::MaxImageSide ||
        size.height() > 4 * DocumentXml::MaxImageSide) {
        return {};
    }
    const int longSide = std::max(size.width(), size.height());
    const int shortSide = std::min(size.width(), size.height());
    // For example, a 6000x4000 photo gives min(1, 3508/6000, 2480/4000) = 0.585 and is decoded at
    // 3508x2339. Pictures that already fit keep a factor of 1 and are read unscaled.
    const double shrink =
        std::min({1.0, double(MaxLongSide) / longSide, double(MaxShortSide) / shortSide});
    if (shrink < 1)
        reader.setScaledSize((QSizeF(size) * shrink).toSize().expandedTo(QSize(1, 1)));
    return reader.read();
}

bool PictureStore::hasRoomFor(const QSize& size) const
{
    if (m_images.size() >= DocumentXml::MaxImages || size.width() > DocumentXml::MaxImageSide ||
        size.height() > DocumentXml::MaxImageSide) {
        return false;
    }
    // The new picture's pixels plus those of every stored picture, counted in 64 bits so that
    // large sides cannot overflow an int.
    qint64 pixels = qint64(size.width()) * size.height();
    for (const QImage& image : m_images)
        pixels += qint64(image.width()) * image.height();
    return pixels <= DocumentXml::MaxImagePixels;
}

QString PictureStore::add(const QImage& image)
{
    const QString name = nameFor(image);
    // An existing entry is kept, so a picture inserted earlier under this name is not replaced.
    if (!m_images.contains(name))
        m_images.insert(name, image);
    return name;
}

void PictureStore::insert(const QString& name, const QImage& image)
{
    m_images.insert(name, image);
}

QByteArray PictureStore::pack(const QStringList& names) const
{
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    for (const QString& name : names) {
        // Names the store does not hold yield a null image and are left out of the data.
        const QImage image = m_images.value(name);
        if (image.isNull())
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        // Each entry is a name followed by its PNG bytes, in the order unpack reads them back.
        out << name << png;
    }
    return data;
}

void PictureStore::unpack(const QByteArray& data)
{
    constexpr qsizetype MaxData = 64 * 1024 * 1024;
    if (data.size() > MaxData)
        return;
    QDataStream in(data);
    qint64 pixels = 0;
    // Entries that are skipped still count, so a stream of any length reads at most MaxImages
    // entries.
    for (int count = 0; !in.atEnd() && count < DocumentXml::MaxImages; ++count) {
        QString name;
        QByteArray png;
        in >> name >> png;
        // A truncated or malformed stream stops the read here. Pictures already added stay.
        if (in.status() != QDataStream::Ok)
            return;
        if (name.isEmpty() || name.size() > DocumentXml::MaxNameLength || m_images.contains(name))
            continue;
        QBuffer buffer(&png);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, "png");
        // Forced to PNG, so the data cannot select any other decoder.
        reader.setDecideFormatFromContent(false);
        const QSize size = reader.size();
        if (!size.isValid() || size.isEmpty() || size.width() > DocumentXml::MaxImageSide ||
            size.height() > DocumentXml::MaxImageSide) {
            continue;
        }
        // The budget covers only the pictures of this data that passed the size check. Once it is
        // exceeded, the rest of the data is dropped.
        pixels += qint64(size.width()) * size.height();
        if (pixels > DocumentXml::MaxImagePixels)
            return;
        const QImage image = reader.read();
        if (!image.isNull())
            m_images.insert(name, image);
    }
}
