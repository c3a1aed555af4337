#include "catalogs/lookup.h"

#include "messages/catalog_protocol.h"

#include <QLocale>
#include <QTranslator>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// The fields of a request, each up to its NUL.
class Fields {
public:
    explicit Fields(const QByteArray& bytes) : bytes_(bytes) {}
    bool atEnd() const { return position_ >= bytes_.size(); }
    bool next(QByteArray& field)
    {
        qsizetype nul = bytes_.indexOf('\0', position_);
        if (nul < 0)
            return false;
        field = bytes_.mid(position_, nul - position_);
        position_ = nul + 1;
        return true;
    }

private:
    const QByteArray& bytes_;
    qsizetype position_ = 0;
};

// A translator and the catalog bytes it reads, which must live as long as it.
struct Catalog {
    QByteArray data;
    QTranslator translator;
};

// Finds the catalog as the translator's own file lookup does ("name.qm",
// then "name", then the name cut at its last "_" or "."), but on the
// directory's bytes, which a QString file name could not always hold.
bool loadCatalog(const QByteArray& directory, char separator, QByteArray stem, CatalogFileReader read,
                 Catalog& catalog)
{
    for (;;) {
        for (const char* suffix : {".qm", ""}) {
            QByteArray path = directory + separator + stem + suffix;
            if (read(path.constData(), catalog.data) &&
                catalog.translator.load(reinterpret_cast<const uchar*>(catalog.data.constData()),
                                        static_cast<int>(catalog.data.size())))
                return true;
        }
        qsizetype cut = std::max(stem.lastIndexOf('_'), stem.lastIndexOf('.'));
        if (cut <= 0)
            return false;
        stem.truncate(cut);
    }
}

} // namespace

bool answerCatalogRequest(const QByteArray& request, const QString& locale, char separator,
                          CatalogFileReader read, QByteArray& answer)
{
    Fields fields(request);
    QByteArray magic, directory, name;
    if (!fields.next(magic) || magic != catalogProtocolMagic || !fields.next(directory))
        return false;
    // Later catalogs are asked first, as the last installed translator is.
    std::vector<std::unique_ptr<Catalog>> catalogs;
    for (;;) {
        if (!fields.next(name))
            return false;
        if (name.isEmpty())
            break;
        auto catalog = std::make_unique<Catalog>();
        if (!directory.isEmpty() &&
            loadCatalog(directory, separator, name + '_' + locale.toLatin1(), read, *catalog))
            catalogs.insert(catalogs.begin(), std::move(catalog));
    }
    answer = QByteArray(catalogProtocolMagic) + '\0';
    QByteArray context, source, comment;
    while (!fields.atEnd()) {
        if (!fields.next(context) || !fields.next(source) || !fields.next(comment))
            return false;
        QString translation;
        for (const auto& catalog : catalogs) {
            translation = catalog->translator.translate(context.constData(), source.constData(),
                                                        comment.constData());
            if (!translation.isNull())
                break;
        }
        QByteArray bytes = translation.toUtf8();
        // A field ends at its NUL: a translation is cut there, as writing it
        // as a C string would cut it.
        qsizetype nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        answer += bytes + '\0';
    }
    return true;
}

QString catalogLocale(const char* variable, const QString& systemName)
{
    if (!variable)
        return systemName;
    return QLocale(QString::fromLatin1(variable)).name();
}
