/*
 * Builds a help window around a QHelpEngine it owns. The engine's contents, index and search
 * widgets sit in tabs on the left of a splitter, and a HelpBrowser reading qthelp pages sits on
 * the right. Contents, index entries, search results and the Help API all open pages through
 * showPage, which loads the page, selects it in the contents and raises the window. Clicked links
 * go to openLink or to the pop-up's handler. A pop-up browser is built on first use for topics
 * shown in place.
 */
#include "help/HelpWindow.h"

#include "ui/SystemActions.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHelpContentWidget>
#include <QHelpEngine>
#include <QHelpIndexWidget>
#include <QHelpLink>
#include <QHelpSearchEngine>
#include <QHelpSearchQueryWidget>
#include <QHelpSearchResultWidget>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kestrun {

HelpBrowser::HelpBrowser(QHelpEngine* engine, QWidget* parent)
    : QTextBrowser(parent), engine_(engine) {
    // Link clicks only emit anchorClicked, so the window decides whether a link stays in help or
    // goes outside.
    setOpenLinks(false);
}

QVariant HelpBrowser::loadResource(int type, const QUrl& name) {
    // qthelp URLs are read from the engine's compiled files; other schemes use the default loader.
    if (name.scheme() == QLatin1String("qthelp")) return engine_->fileData(name);
    return QTextBrowser::loadResource(type, name);
}

HelpWindow::HelpWindow(QHelpEngine* engine, QWidget* parent)
    : QWidget(parent, Qt::Window), engine_(engine) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(QStringLiteral("Kestrun Help"));

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("helpTabs"));

    QHelpContentWidget* contents = engine_->contentWidget();
    contents->setObjectName(QStringLiteral("helpContents"));
    // Tabs are added in the order of the Tab enum (0, 1, 2), since showTab and currentTab cast
    // between the two.
    tabs_->addTab(contents, QStringLiteral("&Contents"));

    auto* indexPage = new QWidget;
    auto* indexLayout = new QVBoxLayout(indexPage);
    auto* indexLabel = new QLabel(QStringLiteral("&Type the first letters of the word:"));
    indexFilter_ = new QLineEdit;
    indexFilter_->setObjectName(QStringLiteral("helpIndexFilter"));
    indexLabel->setBuddy(indexFilter_);
    QHelpIndexWidget* index = engine_->indexWidget();
    index->setObjectName(QStringLiteral("helpIndex"));
    indexLayout->addWidget(indexLabel);
    indexLayout->addWidget(indexFilter_);
    indexLayout->addWidget(index);
    tabs_->addTab(indexPage, QStringLiteral("&Index"));

    auto* searchPage = new QWidget;
    auto* searchLayout = new QVBoxLayout(searchPage);
    QHelpSearchEngine* search = engine_->searchEngine();
    searchLayout->addWidget(search->queryWidget());
    searchLayout->addWidget(search->resultWidget(), 1);
    tabs_->addTab(searchPage, QStringLiteral("&Search"));

    browser_ = new HelpBrowser(engine_, this);
    browser_->setObjectName(QStringLiteral("helpBrowser"));

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->addWidget(tabs_);
    splitter_->addWidget(browser_);
    splitter_->setStretchFactor(1, 1);
    // Sized in characters, so a larger font or scale keeps the proportions.
    const int letter = fontMetrics().averageCharWidth();
    // One third for the tabs and two thirds for the page: with 7-pixel characters that is 280 and
    // 560.
    splitter_->setSizes({40 * letter, 80 * letter});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(splitter_);
    resize(122 * letter, 35 * fontMetrics().height());

    connect(contents, &QHelpContentWidget::linkActivated, this, &HelpWindow::showPage);
    // The contents are few: show them all, and mark the page shown.
    connect(engine_->contentModel(), &QHelpContentModel::contentsCreated, this, [this, contents] {
        contents->expandAll();
        // Wide enough for the longest title, which would otherwise end in "...".
        const int wanted = static_cast<QAbstractItemView*>(contents)->sizeHintForColumn(0) +
                           2 * contents->frameWidth() +
                           contents->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 12;
        const QList<int> sizes = splitter_->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        // This only widens the tabs, never past half the splitter. With sizes 300 and 600 and a
        // wanted width of 500, the total of 900 gives 450 and 450. When the total is 0 the sizes
        // are left alone.
        if (sizes.value(0) < wanted && total > 0)
            splitter_->setSizes({qMin(wanted, total / 2), total - qMin(wanted, total / 2)});
        // A page shown before the contents were built is selected now.
        const QModelIndex item = contents->indexOf(browser_->source());
        if (item.isValid()) contents->setCurrentIndex(item);
    });
    connect(index, &QHelpIndexWidget::documentActivated, this,
            [this](const QHelpLink& link, const QString&) { showPage(link.url); });
    connect(index, &QHelpIndexWidget::documentsActivated, this,
            [this](const QList<QHelpLink>& links, const QString&) {
                if (!links.isEmpty()) showPage(links.first().url);
            });
    connect(indexFilter_, &QLineEdit::textChanged, index,
            [index](const QString& text) { index->filterIndices(text); });
    connect(indexFilter_, &QLineEdit::returnPressed, index, &QHelpIndexWidget::activateCurrentItem);
    // The index is built in the background; apply a filter typed meanwhile.
    connect(engine_->indexModel(), &QHelpIndexModel::indexCreated, this, [this, index] {
        if (!indexFilter_->text().isEmpty()) index->filterIndices(indexFilter_->text());
    });
    connect(search->queryWidget(), &QHelpSearchQueryWidget::search, this,
            [search] { search->search(search->queryWidget()->searchInput()); });
    connect(search->resultWidget(), &QHelpSearchResultWidget::requestShowLink, this,
            &HelpWindow::showPage);
    connect(tabs_, &QTabWidget::currentChanged, this, [this](int i) {
        // Full-text indexing starts only when the Search tab is first opened.
        if (i == static_cast<int>(Tab::Search)) startSearchIndex();
    });
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);
}

HelpWindow::~HelpWindow() {
    // The engine's widgets live in this window but use the engine: they go
    // first, the engine last.
    delete popup_;
    delete splitter_;
    delete engine_;
}

void HelpWindow::startSearchIndex() {
    // Indexing runs on the help engine's own thread, once per window.
    if (searchIndexed_) return;
    // The flag is set before starting, so returning to the tab never starts a second run.
    searchIndexed_ = true;
    engine_->searchEngine()->reindexDocumentation();
}

void HelpWindow::openLink(const QUrl& url) {
    if (url.scheme() == QLatin1String("qthelp") || url.isRelative()) {
        showPage(browser_->source().resolved(url));
    } else {
        SystemActions::current().openUrl(url);
    }
}

void HelpWindow::showPage(const QUrl& url) {
    // Invalid or empty URLs, such as an unknown topic gives, are ignored and the window is not
    // shown.
    if (!url.isValid()) return;
    browser_->setSource(url);
    const QModelIndex item = engine_->contentWidget()->indexOf(url);
    if (item.isValid()) engine_->contentWidget()->setCurrentIndex(item);
    show();
    raise();
    activateWindow();
}

void HelpWindow::showTab(Tab tab) {
    tabs_->setCurrentIndex(static_cast<int>(tab));
    // On the index, focus goes to the filter box for typing.
    if (tab == Tab::Index) indexFilter_->setFocus();
    show();
    raise();
    activateWindow();
}

HelpWindow::Tab HelpWindow::currentTab() const {
    return static_cast<Tab>(tabs_->currentIndex());
}

void HelpWindow::filterIndex(const QString& text) {
    // setText fires textChanged, which filters the index just as typing does.
    indexFilter_->setText(text);
}

QString HelpWindow::indexFilter() const {
    return indexFilter_->text();
}

QUrl HelpWindow::currentPage() const {
    return browser_->source();
}

void HelpWindow::showPopup(const QUrl& url) {
    // The pop-up and its browser are built once and reused.
    if (!popup_) {
        popup_ = new QFrame(this, Qt::Popup);
        popup_->setObjectName(QStringLiteral("helpPopup"));
        popup_->setFrameShape(QFrame::Box);
        popupBrowser_ = new HelpBrowser(engine_, popup_);
        popupBrowser_->setObjectName(QStringLiteral("helpPopupBrowser"));
        auto* layout = new QVBoxLayout(popup_);
        layout->setContentsMargins(1, 1, 1, 1);
        layout->addWidget(popupBrowser_);
        popup_->resize(380, 260);
        // A link in the pop-up closes it and opens the target, resolved against the pop-up's page,
        // in the main window.
        connect(popupBrowser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
            popup_->hide();
            showPage(popupBrowser_->source().resolved(link));
        });
    }
    popupBrowser_->setSource(url);
    // Placed 8 pixels right of and below the cursor, then pulled back inside the available area.
    // With a right edge of 1919, a width of 380 and the cursor at x 1800, x becomes 1539. Off any
    // screen there is no clamping.
    QPoint at = QCursor::pos() + QPoint(8, 8);
    if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        const QRect area = screen->availableGeometry();
        at.setX(qMin(at.x(), area.right() - popup_->width()));
        at.setY(qMin(at.y(), area.bottom() - popup_->height()));
    }
    popup_->move(at);
    popup_->show();
}

QWidget* HelpWindow::popup() const {
    return popup_;
}

void HelpWindow::hideAll() {
    // Both are hidden, not destroyed, so later requests reuse them.
    if (popup_) popup_->hide();
    hide();
}

}  // namespace kestrun
