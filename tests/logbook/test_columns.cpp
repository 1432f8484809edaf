// The logbook's columns are listed once; everything that names them must
// agree with that list, so a column added or renamed cannot be forgotten.
#include "logbook/Catalogs.h"
#include "logbook/Condition.h"
#include "logbook/ListQuery.h"
#include "logbook/Logbook.h"
#include "logbook/Schema.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

using namespace kestrun;

namespace {

// Lower-case copies in the same order, so list fields can be matched to columns without regard to
// case.
QStringList lower(const QStringList& names) {
    QStringList out;
    for (const QString& n : names) out << n.toLower();
    return out;
}

// Column names of a schema table, in schema order; table must be one the schema defines.
QStringList definedColumns(const QString& table) {
    QStringList out;
    for (const schema::Column& c : schema::logbookTableDef(table)->columns) out << c.name;
    return out;
}

}  // namespace

// A freshly created logbook file must hold each schema table's columns exactly, in order, and
// logbookFields must name the same list.
TEST(Columns, AFileHoldsTheListedColumnsInOrder) {
    QTemporaryDir dir;
    Logbook log = Logbook::create(dir.filePath(QStringLiteral("log.mdb")));
    for (const schema::TableDef& t : schema::logbookTableDefs()) {
        SCOPED_TRACE(t.name.toStdString());
        QStringList inFile;
        Statement st = log.db().prepare(QStringLiteral("SELECT name FROM pragma_table_info(?)"));
        st.bind(1, t.name);
        while (st.step()) inFile << st.text(0);
        EXPECT_EQ(inFile, definedColumns(t.name));
        EXPECT_EQ(schema::logbookFields(t.name), inFile);
    }
    // A run is read by position in the same order.
    EXPECT_EQ(Logbook::runColumns().split(QStringLiteral(", ")), definedColumns("runs"));
}

// The condition whitelist for each table must list the schema's columns in the same order, and
// every list column must be a real column of its table, compared without regard to case.
TEST(Columns, ConditionsAndListsNameOnlyColumnsTheTableHas) {
    for (const char* table : {"runs", "Courses", "Milestones", "Types", "Shoes", "Events"}) {
        SCOPED_TRACE(table);
        QStringList accepted;
        for (const auto& [name, kind] : logbookTable(QString::fromLatin1(table)).columns)
            accepted << name;
        EXPECT_EQ(accepted, definedColumns(QString::fromLatin1(table)));
    }
    for (const ListId id : allLists()) {
        const ListInfo& list = listInfo(id);
        // Drops the first and last character of the list's table text, so "[runs]" would give
        // "runs".
        const QString table = list.table.mid(1, list.table.size() - 2);
        SCOPED_TRACE(table.toStdString());
        const QStringList columns = lower(definedColumns(table));
        // An empty column list would mean the name matched no schema table.
        ASSERT_FALSE(columns.isEmpty());
        for (const ListColumn& c : list.columns)
            EXPECT_TRUE(columns.contains(c.field.toLower())) << c.field.toStdString();
    }
}

// Every text column of a catalog is read into, written from and edited
// through one member of the item.
TEST(Columns, EveryCatalogTextColumnHasItsMember) {
    // Only the column named like the table, the Default column and non-text columns have no text
    // member; every other column must map to one through catalogTextField.
    for (const CatalogKind kind :
         {CatalogKind::Course, CatalogKind::Milestone, CatalogKind::Type, CatalogKind::Shoe}) {
        const QString table = catalogTable(kind);
        SCOPED_TRACE(table.toStdString());
        for (const schema::Column& c : schema::logbookTableDef(table)->columns) {
            const bool own = c.name == table || c.name == QLatin1String("Default") ||
                             c.type != schema::ColumnType::Text;
            EXPECT_EQ(catalogTextField(c.name) != nullptr, !own) << c.name.toStdString();
        }
    }
    // Written and read back, each member keeps its own value.
    QTemporaryDir dir;
    Logbook log = Logbook::create(dir.filePath(QStringLiteral("log.mdb")));
    // Only Course and Type items are written and read back.
    for (const CatalogKind kind : {CatalogKind::Course, CatalogKind::Type}) {
        CatalogItem item = CatalogItem::blank(kind, QStringLiteral("Item"));
        const QStringList columns = definedColumns(catalogTable(kind));
        for (const CatalogTextField& f : catalogTextFields())
            if (columns.contains(QLatin1String(f.field))) item.*(f.item) = QLatin1String(f.field);
        item.id = log.insertCatalogItem(item);
        const CatalogItem back = *log.catalogItem(kind, item.id);
        for (const CatalogTextField& f : catalogTextFields())
            EXPECT_EQ(back.*(f.item), item.*(f.item)) << f.field;
    }
}
