// What the program asks of the operating system: start another program,
// open an address in the browser, end itself. Tests install their own
// implementation so nothing is started, opened or ended.
#pragma once

#include <QString>
#include <QUrl>

namespace kestrun {

class SystemActions {
  public:
    virtual ~SystemActions() = default;

    // Starts the program on its own, in the given working folder; false when
    // it could not be started.
    virtual bool startDetached(const QString& program, const QString& workingDir) = 0;
    virtual bool openUrl(const QUrl& url) = 0;
    // Ends the program at once.
    virtual void quit() = 0;

    static SystemActions& current();
    // Replaces the real actions; nullptr restores them. The caller keeps
    // ownership.
    static void install(SystemActions* actions);
};

}  // namespace kestrun
