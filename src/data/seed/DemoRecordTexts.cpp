#include "data/seed/DemoRecordTexts.h"

#include "data/seed/TsvResource.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <stdexcept>

namespace DemoRecordTexts {
namespace {

// Relative to the resource root: JsonFile and readCases put ":/seed/" in front of it, and the
// types.tsv path goes to TsvResource::read as it is.
const QString kFolder = QStringLiteral("demo-records/");

// The checks of one file, each failure naming it. Unknown keys are refused so that a misspelt
// key is reported rather than silently leaving a default in place.
class JsonFile
{
public:
    // Only opening and parsing are checked here. A parse error is reported with its offset in the
    // file, and whether the document is an object is left to root().
    explicit JsonFile(const QString& name) : m_name(name)
    {
        QFile file(QStringLiteral(":/seed/") + name);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("missing"));
        QJsonParseError error;
        m_document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            fail(QStringLiteral("offset %1: %2").arg(error.offset).arg(error.errorString()));
    }

    // Marked noreturn so a getter can call it after a failed check and never go on to return a
    // value of the wrong type.
    [[noreturn]] void fail(const QString& what) const
    {
        throw std::runtime_error(("demo record resource " + m_name + ": " + what).toStdString());
    }

    QJsonObject root() const
    {
        if (!m_document.isObject())
            fail(QStringLiteral("not an object"));
        return m_document.object();
    }

    // Checks names only. A permitted key that is missing passes here and is caught, if it is
    // required, by the getter that reads it.
    void onlyKeys(const QJsonObject& object, const QSet<QString>& allowed) const
    {
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allowed.contains(it.key()))
                fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }
    }

    // A missing key reads as an undefined value and fails like a value of any other type, so every
    // key read through here is required.
    QString string(const QJsonObject& object, const QString& key) const
    {
        const QJsonValue v = object.value(key);
        if (!v.isString())
            fail(QStringLiteral("\"%1\" must be text").arg(key));
        return v.toString();
    }

    // A string, or a list of lines.
    QString text(const QJsonValue& v, const QString& key) const
    {
        // The key only names the value in an error. A list is joined with newlines, so ["a", "b"]
        // gives "a" and "b" on two lines and an empty list gives empty text. A single non-string
        // line fails the whole value.
        if (v.isString())
            return v.toString();
        if (!v.isArray())
            fail(QStringLiteral("\"%1\" must be text or a list of lines").arg(key));
        QStringList lines;
        for (const QJsonValue& line : v.toArray()) {
            if (!line.isString())
                fail(QStringLiteral("\"%1\" must be text or a list of lines").arg(key));
            lines << line.toString();
        }
        return lines.join(QLatin1Char('\n'));
    }

    int minutes(const QJsonObject& object, const QString& key) const
    {
        const QJsonValue v = object.value(key);
        if (!v.isDouble() || v.toDouble() != double(v.toInt()) || v.toInt() < 0)
            fail(QStringLiteral("\"%1\" must be a whole number of minutes").arg(key));
        return v.toInt();
    }

    QJsonArray array(const QJsonObject& object, const QString& key) const
    {
        const QJsonValue v = object.value(key);
        if (!v.isArray())
            fail(QStringLiteral("\"%1\" must be a list").arg(key));
        return v.toArray();
    }

    QJsonObject object(const QJsonValue& v, const QString& what) const
    {
        if (!v.isObject())
            fail(what + QStringLiteral(" must be an object"));
        return v.toObject();
    }

private:
    QString m_name;
    QJsonDocument m_document;
};

// Built once on first use. It maps the "kind" text of a page item to its enum, and readTypes
// refuses any kind outside these ten names.
const QHash<QString, PageItem::Kind>& kinds()
{
    using K = PageItem::Kind;
    static const QHash<QString, K> map = {
        {QStringLiteral("title"), K::Title},         {QStringLiteral("patient"), K::Patient},
        {QStringLiteral("fields"), K::Fields},       {QStringLiteral("heading"), K::Heading},
        {QStringLiteral("section"), K::Section},     {QStringLiteral("text"), K::Text},
        {QStringLiteral("stamp"), K::Stamp},         {QStringLiteral("vitals"), K::Vitals},
        {QStringLiteral("diagnoses"), K::Diagnoses}, {QStringLiteral("signature"), K::Signature},
    };
    return map;
}

QList<RecordType> readTypes()
{
    const TsvResource table = TsvResource::read(kFolder + QStringLiteral("types.tsv"));
    const QStringList expected = {"MedType",        "Traces",        "Limit",
                                  "CompletionTime", "InterfaceCode", "Comment"};
    // The names must match in this exact order, because the rows below are read by position:
    // row[0] is the name and row[3] the completion time.
    if (table.columns != expected)
        throw std::runtime_error("demo record resource types.tsv: unexpected columns");

    const JsonFile file(kFolder + QStringLiteral("pages.json"));
    const QJsonObject pages = file.root();
    QList<RecordType> out;
    for (const QStringList& row : table.rows) {
        RecordType t{row[0],
                     RecordStates::traceMode(row[1]),
                     RecordStates::limited(row[2]),
                     std::nullopt,
                     row[4],
                     row[5],
                     {}};
        // Written back in their stored texts, so only those texts may stand here.
        if (RecordStates::text(t.traces) != row[1])
            throw std::runtime_error("demo record resource types.tsv: bad Traces");
        // The same round trip for Limit: a text that limited() reads but limitText() would write
        // differently is refused.
        if (RecordStates::limitText(t.limited) != row[2])
            throw std::runtime_error("demo record resource types.tsv: bad Limit");
        // An empty CompletionTime leaves completionHours empty. Otherwise only a positive whole
        // number passes, so "0", "-3" and "2.5" all fail.
        if (!row[3].isEmpty()) {
            bool ok = false;
            t.completionHours = row[3].toInt(&ok);
            if (!ok || *t.completionHours <= 0)
                throw std::runtime_error("demo record resource types.tsv: bad CompletionTime");
        }
        // Checked before array() so that a type without a page gets its own message rather than
        // "must be a list".
        if (!pages.contains(t.name))
            file.fail(QStringLiteral("no page for \"%1\"").arg(t.name));
        for (const QJsonValue& v : file.array(pages, t.name)) {
            const QJsonObject item = file.object(v, QStringLiteral("an item"));
            file.onlyKeys(item, {"kind", "key", "text"});
            const QString kind = file.string(item, QStringLiteral("kind"));
            if (!kinds().contains(kind))
                file.fail(QStringLiteral("unknown kind \"%1\"").arg(kind));
            // An item without "key" or "text" gets empty text for it.
            const QString key = item.contains(QLatin1String("key"))
                                    ? file.string(item, QStringLiteral("key"))
                                    : QString();
            const QString text = item.contains(QLatin1String("text"))
                                     ? file.text(item.value(QLatin1String("text")), key)
                                     : QString();
            t.page.append({kinds().value(kind), key, text});
        }
        out.append(t);
    }
    // Every type found its page above, so with distinct type names, equal counts mean pages.json
    // holds no page for a type that types.tsv lacks.
    if (pages.size() != out.size())
        file.fail(QStringLiteral("a page for a type types.tsv does not list"));
    return out;
}

// An absent round comes back with no edits and minutes 0, which Round treats as no round. A
// present one needs "at" and at least one edit. The kind of each edit is chosen by whether it has
// "after", so an object that mixes "after" with "with" fails the key check of the InsertAfter
// branch.
Round readRound(const JsonFile& file, const QJsonObject& record, const QString& key)
{
    Round round;
    if (!record.contains(key))
        return round;
    const QJsonObject o = file.object(record.value(key), key);
    file.onlyKeys(o, {"at", "edits"});
    round.minutes = file.minutes(o, QStringLiteral("at"));
    for (const QJsonValue& v : file.array(o, QStringLiteral("edits"))) {
        const QJsonObject e = file.object(v, QStringLiteral("an edit"));
        if (e.contains(QLatin1String("after"))) {
            file.onlyKeys(e, {"after", "insert"});
            round.edits.append({Edit::Kind::InsertAfter, file.string(e, QStringLiteral("after")),
                                file.string(e, QStringLiteral("insert"))});
        } else {
            file.onlyKeys(e, {"replace", "with"});
            round.edits.append({Edit::Kind::Replace, file.string(e, QStringLiteral("replace")),
                                file.string(e, QStringLiteral("with"))});
        }
        // An empty anchor gives the edit no place in the text to act on, so it is refused for both
        // kinds.
        if (round.edits.last().anchor.isEmpty())
            file.fail(QStringLiteral("an edit without its place"));
    }
    if (round.edits.isEmpty())
        file.fail(key + QStringLiteral(" without edits"));
    return round;
}

// The type is looked up by name among the types already read, so the record's texts can be checked
// against that type's page keys.
Record readRecord(const JsonFile& file, const QJsonObject& o, const QList<RecordType>& types)
{
    file.onlyKeys(o,
                  {"type", "created", "saved", "printed", "vitals", "texts", "superior", "reply"});
    Record r;
    r.type = file.string(o, QStringLiteral("type"));
    const RecordType* type = nullptr;
    for (const RecordType& t : types) {
        if (t.name == r.type)
            type = &t;
    }
    if (!type)
        file.fail(QStringLiteral("no record type \"%1\"").arg(r.type));
    r.createdMinutes = file.minutes(o, QStringLiteral("created"));
    // A record never saved may carry only "type" and "created". Any later field without "saved" is
    // refused rather than ignored, and saved stays empty.
    if (!o.contains(QLatin1String("saved"))) {
        for (const char* key : {"printed", "vitals", "texts", "superior", "reply"}) {
            if (o.contains(QLatin1String(key)))
                file.fail(QStringLiteral("\"%1\" of a record never saved").arg(key));
        }
        return r;
    }
    r.savedMinutes = file.minutes(o, QStringLiteral("saved"));
    // Left at 0 when absent, which Record reads as not printed.
    if (o.contains(QLatin1String("printed")))
        r.printedMinutes = file.minutes(o, QStringLiteral("printed"));
    Content c;
    // Without "vitals" the Vitals defaults stay, which are blank fields padded with spaces. When
    // present, all four values must be text.
    if (o.contains(QLatin1String("vitals"))) {
        const QJsonObject v =
            file.object(o.value(QLatin1String("vitals")), QStringLiteral("vitals"));
        file.onlyKeys(v, {"T", "P", "R", "BP"});
        c.vitals = {file.string(v, QStringLiteral("T")), file.string(v, QStringLiteral("P")),
                    file.string(v, QStringLiteral("R")), file.string(v, QStringLiteral("BP"))};
    }
    if (o.contains(QLatin1String("texts"))) {
        const QJsonObject texts =
            file.object(o.value(QLatin1String("texts")), QStringLiteral("texts"));
        // Each text must belong to an item key on this type's page, and its value may again be
        // text or a list of lines.
        for (auto it = texts.begin(); it != texts.end(); ++it) {
            const bool known = std::any_of(type->page.begin(), type->page.end(),
                                           [&](const PageItem& i) { return i.key == it.key(); });
            if (!known)
                file.fail(
                    QStringLiteral("\"%1\" is no item of the page of %2").arg(it.key(), r.type));
            c.texts[it.key()] = file.text(it.value(), it.key());
        }
    }
    // Set even when neither vitals nor texts were given, because "saved" alone marks the record as
    // saved.
    r.saved = c;
    r.superior = readRound(file, o, QStringLiteral("superior"));
    r.reply = readRound(file, o, QStringLiteral("reply"));
    return r;
}

QList<Case> readCases(const QList<RecordType>& types)
{
    QList<Case> out;
    const QDir folder(QStringLiteral(":/seed/") + kFolder + QStringLiteral("cases"));
    // Sorted by name, so cases come in file name order whatever order the resource system lists
    // them in.
    const QStringList names = folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        throw std::runtime_error("demo record resources: no cases");
    for (const QString& name : names) {
        const JsonFile file(kFolder + QStringLiteral("cases/") + name);
        const QJsonObject root = file.root();
        file.onlyKeys(root, {"diagnosis", "sex", "note", "records"});
        Case c{file.string(root, QStringLiteral("diagnosis")),
               file.string(root, QStringLiteral("sex")),
               {}};
        for (const QJsonValue& v : file.array(root, QStringLiteral("records")))
            c.records.append(readRecord(file, file.object(v, QStringLiteral("a record")), types));
        out.append(c);
    }
    return out;
}

} // namespace

Contents read()
{
    Contents out;
    out.types = readTypes();
    out.cases = readCases(out.types);
    return out;
}

} // namespace DemoRecordTexts
