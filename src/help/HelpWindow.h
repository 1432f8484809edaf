// The help window: contents, index and full-text search on the left, the
// page on the right; and a small pop-up for topics shown in place.
#pragma once

#include <QTextBrowser>
#include <QUrl>
#include <QWidget>

class QHelpEngine;
class QLineEdit;
class QTabWidget;
class QFrame;
class QSplitter;

namespace kestrun {

// Reads pages out of the compiled help; other links go to the browser.
class HelpBrowser : public QTextBrowser {
    Q_OBJECT
  public:
    HelpBrowser(QHelpEngine* engine, QWidget* parent);
    QVariant loadResource(int type, const QUrl& name) override;

  private:
    QHelpEngine* engine_;
};

class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    enum class Tab { Contents = 0, Index = 1, Search = 2 };

    // Takes ownership of the engine.
    HelpWindow(QHelpEngine* engine, QWidget* parent);
    ~HelpWindow() override;

    QHelpEngine* engine() const { return engine_; }
    void showPage(const QUrl& url);
    void showTab(Tab tab);
    Tab currentTab() const;
    // Filters the index by the text, as if typed into its box.
    void filterIndex(const QString& text);
    QString indexFilter() const;
    QUrl currentPage() const;
    HelpBrowser* browser() const { return browser_; }

    void showPopup(const QUrl& url);
    QWidget* popup() const;
    void hideAll();

  private:
    void openLink(const QUrl& url);
    void startSearchIndex();

    QHelpEngine* engine_;
    QSplitter* splitter_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    QLineEdit* indexFilter_ = nullptr;
    HelpBrowser* browser_ = nullptr;
    QFrame* popup_ = nullptr;
    HelpBrowser* popupBrowser_ = nullptr;
    bool searchIndexed_ = false;
};

}  // namespace kestrun
