#include "generator/Generator.h"

#include "logbook/Logbook.h"

namespace kestrun::generator {

void fillSampleLogbook(const QString& path) {
    Logbook book(path);
    Transaction tx(book.db());
    book.insertCatalogItem(CatalogItem::blank(CatalogKind::Course, QStringLiteral("Park Loop")));
    tx.commit();
}

}  // namespace kestrun::generator
