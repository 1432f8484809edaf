/*
 * Keeps one process-wide help state and builds the help window lazily. Each call that needs help
 * goes through ensureWindow, which checks the files, opens the engine (re-registering stale pages
 * when writing is allowed) and hands it to a new HelpWindow. On failure ensureWindow warns and
 * returns null, and the next call tries again. Topic calls turn a number into a page, explain a
 * missing page, and show the page in the window or its pop-up.
 */
#include "help/Help.h"

#include "help/HelpTopics.h"
#include "help/HelpWindow.h"
#include "ui/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHelpEngine>
#include <QHelpLink>
#include <QPointer>

#include <memory>

namespace kestrun {

namespace {

const QString kCollectionName = QStringLiteral("kestrun.qhc");
const QString kDocumentationName = QStringLiteral("kestrun.qch");
const QString kTitle = QStringLiteral("Kestrun Help");

struct HelpState {
    // QPointers, so a destroyed owner or window reads as null, not dangling.
    QPointer<QWidget> owner;
    QString programDir;
    bool mayWrite = true;
    QPointer<HelpWindow> window;
};

HelpState& state() {
    static HelpState s;
    return s;
}

// Opens the collection of the program folder; registers the pages again
// when the folder was moved or copied and the registration went stale.
QHelpEngine* openEngine(const QString& programDir, bool mayWrite, QString* error) {
    const QString collection = Help::helpFileName(programDir);
    const QString docs = QDir(programDir).filePath(kDocumentationName);
    // Both files must exist before an engine is made; the first one missing is named in the error.
    for (const QString& file : {collection, docs}) {
        if (!QFileInfo::exists(file)) {
            *error = QStringLiteral("The help file \"%1\" is missing.").arg(file);
            return nullptr;
        }
    }
    auto engine = std::make_unique<QHelpEngine>(collection);
    engine->setReadOnly(!mayWrite);
    if (!engine->setupData()) {
        // A read-only program folder: use the collection as it was built.
        if (mayWrite) engine = std::make_unique<QHelpEngine>(collection);
        if (!mayWrite || !engine->setupData()) {
            *error = QStringLiteral("The help file \"%1\" could not be opened: %2")
                         .arg(collection, engine->error());
            return nullptr;
        }
    }
    // The namespace is read from the .qch itself, and the collection maps it to the file path that
    // was last registered.
    const QString ns = QHelpEngineCore::namespaceName(docs);
    if (!engine->isReadOnly()) {
        const QString registered = engine->documentationFileName(ns);
        // Registration is redone when there is none or its stored path is gone, as after moving
        // the folder. A stale entry is dropped first so the namespace can be registered again.
        if (registered.isEmpty() || !QFileInfo::exists(registered)) {
            if (!registered.isEmpty()) engine->unregisterDocumentation(ns);
            engine->registerDocumentation(docs);
        }
    }
    // Whether or not registration ran, the pages must be known under their namespace.
    if (ns.isEmpty() || !engine->registeredDocumentations().contains(ns)) {
        *error = QStringLiteral("The help pages \"%1\" could not be read.").arg(docs);
        return nullptr;
    }
    // The caller owns the engine; ensureWindow hands it to HelpWindow, which deletes it.
    return engine.release();
}

HelpWindow* ensureWindow() {
    HelpState& s = state();
    if (s.window) return s.window;
    // Without setUp, the folder of the executable is used.
    if (s.programDir.isEmpty()) s.programDir = QCoreApplication::applicationDirPath();
    QString error;
    QHelpEngine* engine = openEngine(s.programDir, s.mayWrite, &error);
    if (!engine) {
        MessageBox::warning(s.owner, kTitle, error);
        return nullptr;
    }
    s.window = new HelpWindow(engine, s.owner);
    return s.window;
}

}  // namespace

void Help::setUp(QWidget* owner, const QString& programDir, bool mayWrite) {
    HelpState& s = state();
    // An existing window is dropped only when the folder or the owner changes; the next request
    // rebuilds it with the new settings.
    if (s.window && (s.programDir != programDir || s.owner != owner)) tearDown();
    s.owner = owner;
    s.programDir = programDir;
    s.mayWrite = mayWrite;
}

QString Help::helpFileName(const QString& programDir) {
    return QDir(programDir).filePath(kCollectionName);
}

QUrl Help::pageOfTopic(int topic) {
    HelpWindow* w = ensureWindow();
    if (!w) return {};
    // Looks up the id kestrun.topic.N. With several matching pages the first wins, and an unknown
    // topic yields an empty URL.
    const QList<QHelpLink> links = w->engine()->documentsForIdentifier(help::topicId(topic));
    return links.isEmpty() ? QUrl() : links.first().url;
}

namespace {
// The page of a topic, or a word to the user that there is none.
QUrl pageOrExplain(const QUrl& page, int topic, QWidget* owner) {
    if (page.isEmpty()) {
        MessageBox::information(owner, kTitle,
                                QStringLiteral("There is no help page for topic %1.").arg(topic));
    }
    return page;
}
}  // namespace

bool Help::showTopic(int topic) {
    const QUrl page = pageOfTopic(topic);
    // A null window means ensureWindow has already warned, so only an empty page gets the second
    // note.
    if (!window() || pageOrExplain(page, topic, state().owner).isEmpty()) return false;
    window()->showPage(page);
    return true;
}

bool Help::showPopupTopic(int topic) {
    const QUrl page = pageOfTopic(topic);
    if (!window() || pageOrExplain(page, topic, state().owner).isEmpty()) return false;
    window()->showPopup(page);
    return true;
}

bool Help::showFixedTopic() {
    return showTopic(help::Fixed);
}

bool Help::contents() {
    // The overview is loaded first, so the browser is not blank when the Contents tab comes
    // forward.
    if (!showTopic(help::Overview)) return false;
    window()->showTab(HelpWindow::Tab::Contents);
    return true;
}

bool Help::finder() {
    HelpWindow* w = ensureWindow();
    if (!w) return false;
    // A blank browser gets the overview; an empty URL from pageOfTopic is ignored by showPage.
    if (w->currentPage().isEmpty()) w->showPage(pageOfTopic(help::Overview));
    w->showTab(HelpWindow::Tab::Index);
    return true;
}

bool Help::helpOnHelp() {
    return showTopic(help::UsingHelp);
}

bool Help::keywordSearch(const QString& keyword) {
    HelpWindow* w = ensureWindow();
    if (!w) return false;
    // For example "  Laps " is looked up as "Laps". Zero or several pages fall through to the
    // filtered index.
    const QString key = keyword.trimmed();
    if (!key.isEmpty()) {
        // One page for exactly this keyword: show it; otherwise let the
        // user choose from the index.
        const QList<QHelpLink> links = w->engine()->documentsForKeyword(key);
        if (links.size() == 1) {
            w->showPage(links.first().url);
            return true;
        }
    }
    if (w->currentPage().isEmpty()) w->showPage(pageOfTopic(help::Overview));
    w->filterIndex(key);
    w->showTab(HelpWindow::Tab::Index);
    return true;
}

void Help::placeWindow(int left, int top, int width, int height) {
    if (HelpWindow* w = ensureWindow()) w->setGeometry(left, top, width, height);
}

void Help::close() {
    if (HelpWindow* w = state().window) w->hideAll();
}

HelpWindow* Help::window() {
    return state().window;
}

QWidget* Help::popup() {
    // Does not create the window, so this is null before any help has been shown.
    return state().window ? state().window->popup() : nullptr;
}

QHelpEngine* Help::engine() {
    HelpWindow* w = ensureWindow();
    return w ? w->engine() : nullptr;
}

void Help::tearDown() {
    HelpState& s = state();
    // Deleting the window also deletes the engine it owns.
    delete s.window.data();
    s.window = nullptr;
}

}  // namespace kestrun
