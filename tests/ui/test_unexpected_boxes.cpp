// A message box no test expected fails that test and the test program, even
// when it appears as the fixture closes; the next test starts with none.
#include "ui/MessageBox.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdlib>

using namespace kestrun;

namespace {

void showProbeBox() {
    MessageBox::warning(nullptr, QStringLiteral("Probe"), QStringLiteral("nobody reads this"));
}

struct BoxOnClosing : ::testing::Test {
    ~BoxOnClosing() override { showProbeBox(); }
    void TestBody() override {}
};

struct ProbeTest : ::testing::Test {
    explicit ProbeTest(void (*run)()) : body(run) {}
    void TestBody() override { body(); }
    void (*body)();
};

void registerProbe(const char* name, ::testing::Test* (*make)()) {
    ::testing::RegisterTest("BoxProbe", name, nullptr, nullptr, __FILE__, __LINE__, make);
}

// The probes fail on purpose, so they exist only in the nested run below.
[[maybe_unused]] const bool probesRegistered = [] {
    if (!std::getenv("KESTRUN_BOX_PROBE")) return false;
    registerProbe("Unread", []() -> ::testing::Test* { return new ProbeTest(showProbeBox); });
    registerProbe("Read", []() -> ::testing::Test* {
        return new ProbeTest([] {
            showProbeBox();
            EXPECT_EQ(MessageBox::shown().size(), 1u);
        });
    });
    registerProbe("Answered", []() -> ::testing::Test* {
        return new ProbeTest([] {
            MessageBox::setNextAnswer(QMessageBox::Ok);
            showProbeBox();
        });
    });
    registerProbe("None", []() -> ::testing::Test* { return new ProbeTest([] {}); });
    registerProbe("OnClosing", []() -> ::testing::Test* { return new BoxOnClosing; });
    return true;
}();

}  // namespace

TEST(UnexpectedBoxes, FailTheirTestAndTheProgram) {
    struct Case {
        const char* filter;
        int exitCode;
        QStringList said;
    };
    const QString unexpected =
        QStringLiteral("message box the test did not expect: \"Probe\": nobody reads this");
    const Case cases[] = {
        {"BoxProbe.Unread", 1, {unexpected, QStringLiteral("[  FAILED  ] BoxProbe.Unread")}},
        {"BoxProbe.OnClosing", 1, {unexpected, QStringLiteral("[  FAILED  ] BoxProbe.OnClosing")}},
        {"BoxProbe.Read", 0, {QStringLiteral("[       OK ] BoxProbe.Read")}},
        {"BoxProbe.Answered", 0, {QStringLiteral("[       OK ] BoxProbe.Answered")}},
        // The box one test left unread is not held against the next.
        {"BoxProbe.Unread:BoxProbe.None",
         1,
         {QStringLiteral("[  FAILED  ] BoxProbe.Unread"),
          QStringLiteral("[       OK ] BoxProbe.None")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter);
        QProcess run;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTRUN_BOX_PROBE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::MergedChannels);
        run.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=") + QLatin1String(c.filter)});
        // A box left to show for real would wait for a click forever.
        if (!run.waitForFinished(30000)) run.kill();
        const QString output = QString::fromLocal8Bit(run.readAll());
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_EQ(run.exitCode(), c.exitCode) << output.toStdString();
        for (const QString& text : c.said)
            EXPECT_TRUE(output.contains(text)) << output.toStdString();
    }
}
