/*
 * Routes the program's requests to start programs, open addresses and quit through an interface:
 * current() hands out the installed implementation or, when none is installed, one built on Qt's
 * process, desktop-services and application calls.
 */
#include "ui/SystemActions.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QProcess>

namespace kestrun {

namespace {

class RealActions : public SystemActions {
  public:
    bool startDetached(const QString& program, const QString& workingDir) override {
        // Starts the program with no arguments.
        return QProcess::startDetached(program, {}, workingDir);
    }
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
    // Asks the application's event loop to end with code 0.
    void quit() override { QCoreApplication::exit(0); }
};

// The pointer that install sets and current reads; it owns nothing.
SystemActions*& installed() {
    static SystemActions* actions = nullptr;
    return actions;
}

}  // namespace

SystemActions& SystemActions::current() {
    // Built on first use and kept for the life of the program, so a reference to it never dangles.
    static RealActions real;
    SystemActions* a = installed();
    return a ? *a : real;
}

void SystemActions::install(SystemActions* actions) {
    installed() = actions;
}

}  // namespace kestrun
