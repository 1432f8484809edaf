// The screens added beside the logbook's own give every access key once
// among the controls that can be seen together: a page's buttons and labels,
// the tabs above it and the menus of the window.
#include "AppFixture.h"

#include "app/RestoreSnapshot.h"
#include "app/ShowRuns.h"
#include "progress/ProgressTab.h"
#include "runners/Preference.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace kestrun;
using kestrun::test::AppFixture;

namespace accesskeys {

// Where a control can be seen: the pages of tab widgets it lies on, outermost first.
using Scope = std::vector<std::pair<const QTabWidget*, int>>;

struct Key {
    QChar key;
    QString owner;
    Scope scope;
};

QChar accessKey(const QString& text) {
    const QKeySequence seq = QKeySequence::mnemonic(text);
    if (seq.isEmpty()) return {};
    return QKeySequence(seq[0].key()).toString().at(0).toUpper();
}

Scope scopeOf(const QWidget* w, const QWidget* root) {
    Scope scope;
    for (const QWidget* child = w; child && child != root; child = child->parentWidget()) {
        const QWidget* parent = child->parentWidget();
        // A tab widget's page sits in its stack; the stack's parent is the tab widget.
        if (parent && parent->parentWidget())
            if (auto* tabs = qobject_cast<const QTabWidget*>(parent->parentWidget());
                tabs && tabs->indexOf(const_cast<QWidget*>(child)) >= 0)
                scope.insert(scope.begin(), {tabs, tabs->indexOf(const_cast<QWidget*>(child))});
    }
    return scope;
}

bool seenTogether(const Scope& a, const Scope& b) {
    const size_t n = std::min(a.size(), b.size());
    return std::equal(a.begin(), a.begin() + qsizetype(n), b.begin());
}

// The clashes among the access keys under `root`; `around` are the keys of
// what is always seen beside it (its window's menus and tabs).
QStringList clashes(const QWidget* root, std::vector<Key> keys = {}) {
    const auto add = [&](const QString& text, const QString& what, Scope scope) {
        const QChar key = accessKey(text);
        if (!key.isNull()) keys.push_back({key, what + QLatin1Char(' ') + text, std::move(scope)});
    };
    for (const QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isHidden()) continue;
        if (auto* b = qobject_cast<const QAbstractButton*>(w))
            add(b->text(), w->objectName(), scopeOf(w, root));
        else if (auto* g = qobject_cast<const QGroupBox*>(w))
            add(g->title(), w->objectName(), scopeOf(w, root));
        else if (auto* l = qobject_cast<const QLabel*>(w); l && l->buddy())
            add(l->text(), w->objectName(), scopeOf(w, root));
        else if (auto* tabs = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs->tabText(i), w->objectName(), scopeOf(w, root));
    }
    QStringList found;
    for (size_t i = 0; i < keys.size(); ++i)
        for (size_t j = i + 1; j < keys.size(); ++j)
            if (keys[i].key == keys[j].key && seenTogether(keys[i].scope, keys[j].scope))
                found << keys[i].owner + QStringLiteral(" / ") + keys[j].owner;
    return found;
}

TEST_F(AppFixture, NewScreensGiveEachAccessKeyOnce) {
    ASSERT_TRUE(start());
    ShowRuns* main = desk->mainWindow();
    std::vector<Key> around;
    for (QAction* menu : main->menuBar()->actions())
        if (const QChar key = accessKey(menu->text()); !key.isNull())
            around.push_back({key, QStringLiteral("menu ") + menu->text(), {}});
    auto* tabs = main->findChild<QTabWidget*>(QStringLiteral("rTab"));
    ASSERT_NE(tabs, nullptr);
    for (int i = 0; i < tabs->count(); ++i)
        if (const QChar key = accessKey(tabs->tabText(i)); !key.isNull())
            around.push_back({key, QStringLiteral("tab ") + tabs->tabText(i), {}});
    tabs->setCurrentIndex(ShowRuns::Progress - 1);
    ASSERT_NE(main->progressTab(), nullptr);
    EXPECT_EQ(clashes(main->progressTab(), around), QStringList());

    RestoreSnapshot restore({{QStringLiteral("/tmp/sample.mdb"), QDateTime::currentDateTime(), 1}},
                            desk.get());
    EXPECT_EQ(clashes(&restore), QStringList());
}

TEST_F(AppFixture, ThePreferencesScreenGivesEachAccessKeyOnce) {
    ASSERT_TRUE(start());
    desk->openPreferences(LogbookMode::Edit);
    auto* preference = desk->findChild<Preference*>();
    ASSERT_NE(preference, nullptr);
    EXPECT_EQ(clashes(preference), QStringList());
}

TEST(AccessKeys, AClashOnOnePageIsFoundAndPagesApartAreNot) {
    QWidget window;
    auto* tabs = new QTabWidget(&window);
    auto* goals = new QWidget;
    auto* shoes = new QWidget;
    tabs->addTab(goals, QStringLiteral("&Goals"));
    tabs->addTab(shoes, QStringLiteral("&Shoes"));
    auto* save = new QPushButton(QStringLiteral("Save &Goal"), goals);
    auto* other = new QPushButton(QStringLiteral("&Save"), shoes);
    Q_UNUSED(other);
    EXPECT_EQ(clashes(&window).size(), 2);  // Goals and Save Goal; Shoes and Save
    save->setText(QStringLiteral("Sa&ve Goal"));
    other->setText(QStringLiteral("S&tore"));
    EXPECT_EQ(clashes(&window), QStringList());
    auto* stop = new QPushButton(QStringLiteral("S&top"), goals);
    Q_UNUSED(stop);
    EXPECT_EQ(clashes(&window), QStringList()) << "on another page than Store";
}

}  // namespace accesskeys
