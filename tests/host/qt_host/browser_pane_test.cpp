// Browser panes: made only once their window shows, off the record, loading
// their start address by themselves, loading again when the renderer dies
// (and resting when it keeps dying), and showing the page's own dialogs
// without letting them hold the end of the program.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <chrono>
#include <memory>
#include <csignal>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "host/qt/browser_pane.h"
#include "host/qt/renderer_restart_policy.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

// Serves one small page to every request, on a loopback port the system
// picks, and counts the requests for the page itself (the web engine asks
// for a site icon too, now and then).
class PageServer {
public:
    static constexpr const char* kPagePath = "/pane.html";
    static constexpr const char* kLoadedPage =
        "<html><head><title>pane-loaded</title></head><body>pane</body></html>";

    PageServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                auto request = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, request] {
                    *request += socket->readAll();
                    if (!request->contains("\r\n\r\n")) return;
                    if (request->startsWith("GET " + QByteArray(kPagePath) + " ")) ++requests_;
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(page_.size()) + "\r\n\r\n" + page_);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    std::string address() const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + kPagePath;
    }
    int requests() const { return requests_; }
    void setPage(QByteArray page) { page_ = std::move(page); }

private:
    QTcpServer server_;
    QByteArray page_ = kLoadedPage;
    int requests_ = 0;
};

constexpr ControlRef kPaneWindow{0x52020301, 0x06020300};
constexpr ControlIdentity kPane = 0x16020310;

// A window with one pane, 300 x 200, the pane 320 wide: cut at the edge.
struct PaneWindowDefinition {
    explicit PaneWindowDefinition(std::string startAddress) : address(std::move(startAddress)) {
        settings = {{6, 0, 1, kDefaultColour}, Bytes{}, Bytes{}, Bytes{}, "pane", ""};
        browser = {{1, 2, 0, 0}, address};
        records[0] = ControlRecord{.identity = kPaneWindow.record, .kind = ControlKind::Window, .left = 10,
                                   .top = 10, .width = 300, .height = 200, .flags = kFlagVisible,
                                   .window = &settings};
        records[1] = ControlRecord{.identity = kPane, .kind = ControlKind::HtmlBrowser, .name = "pane", .left = 0,
                                   .top = 0, .width = 320, .height = 200, .flags = kFlagVisible | kFlagBrowserBit2,
                                   .browser = &browser};
        definition = {kPaneWindow.window, records};
    }
    std::string address;
    WindowSettings settings;
    BrowserSettings browser;
    Record records[2];
    WindowDefinition definition;
};

class BrowserPanes : public QtHostTest {
protected:
    // Opens the pane's window, as the start window when asked.
    void open(const std::string& address, bool asStartWindow = false) {
        paneWindow = std::make_unique<PaneWindowDefinition>(address);
        Definitions().push_back(&paneWindow->definition);
        if (asStartWindow)
            host().LoadStartWindow(kPaneWindow.window);
        else
            ASSERT_TRUE(host().OpenWindow(kPaneWindow.window, std::nullopt, false));
        pane = qobject_cast<BrowserPane*>(control(kPaneWindow.window, kPane));
        ASSERT_NE(pane, nullptr);
    }
    void TearDown() override {
        QtHostTest::TearDown();
        std::erase(Definitions(), &paneWindow->definition);
    }
    bool showsLoadedPage() const {
        return pane->view() != nullptr && pane->view()->title() == "pane-loaded";
    }

    PageServer server;
    std::unique_ptr<PaneWindowDefinition> paneWindow;
    BrowserPane* pane = nullptr;
};

TEST_F(BrowserPanes, ViewIsMadeAfterTheWindowShowsAndLoadsTheStartAddress) {
    bool viewDuringCreation = true;
    Log().onEvent = [&](Host& h, const Event& event) {
        if (event.kind != EventKind::WindowCreated) return;
        auto* p = qobject_cast<BrowserPane*>(static_cast<QtHost&>(h).ControlWidgetOf({kPaneWindow.window, kPane}));
        viewDuringCreation = p->view() != nullptr;
    };
    open(server.address());
    EXPECT_FALSE(viewDuringCreation);
    ASSERT_TRUE(WaitUntil([&] { return showsLoadedPage(); }));
    EXPECT_EQ(pane->view()->url(), QUrl(QString::fromStdString(server.address())));
    EXPECT_EQ(pane->view()->geometry(), QRect(0, 0, 320, 200));

    QWebEngineProfile* profile = host().BrowserProfile();
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_EQ(pane->view()->page()->profile(), profile);
}

TEST_F(BrowserPanes, RendererThatDiesIsReplacedByLoadingThePageAgain) {
    open(server.address());
    ASSERT_TRUE(WaitUntil([&] { return showsLoadedPage(); }));
    const int requestsBefore = server.requests();
    const qint64 renderer = pane->view()->page()->renderProcessPid();
    ASSERT_GT(renderer, 0);
    ::kill(static_cast<pid_t>(renderer), SIGKILL);
    ASSERT_TRUE(WaitUntil([&] { return pane->reloadsAfterRendererLoss() == 1 && server.requests() > requestsBefore; }));
    ASSERT_TRUE(WaitUntil([&] {
        const qint64 pid = pane->view()->page()->renderProcessPid();
        return pid > 0 && pid != renderer && showsLoadedPage();
    }));
}

TEST_F(BrowserPanes, RendererThatAlwaysDiesIsReloadedOnlyAsOftenAsThePolicyAllows) {
    // The first loss reloads at once, the next ones after growing waits, and
    // then the pane rests for a minute or more.
    constexpr int kReloadsBeforeTheRest = static_cast<int>(RendererRestartPolicy::kDelays.size()) - 1;
    constexpr int kMoreKillsThanThat = kReloadsBeforeTheRest + 5;
    open(server.address());
    ASSERT_TRUE(WaitUntil([&] { return showsLoadedPage(); }));
    const int requestsBefore = server.requests();
    const auto resting = [&] {
        const std::optional<std::chrono::milliseconds> wait = pane->pendingReloadWait();
        return wait && *wait >= std::chrono::minutes(1);
    };

    // The renderer of each reload dies as soon as its page has been fetched,
    // the way a page that always crashes its renderer makes it. (The web
    // engine may start a renderer of its own while a reload waits; that one
    // is left alone until the reload uses it.)
    std::set<qint64> killed;
    while (static_cast<int>(killed.size()) < kMoreKillsThanThat && !resting()) {
        qint64 renderer = 0;
        ASSERT_TRUE(WaitUntil([&] {
            renderer = pane->view()->page()->renderProcessPid();
            const bool reloaded = !pane->pendingReloadWait().has_value();
            const bool fetched = server.requests() - requestsBefore == pane->reloadsAfterRendererLoss();
            return resting() || (renderer > 0 && !killed.contains(renderer) && reloaded && fetched);
        }));
        if (resting()) break;
        ::kill(static_cast<pid_t>(renderer), SIGKILL);
        killed.insert(renderer);
    }
    EXPECT_TRUE(resting());
    EXPECT_EQ(pane->reloadsAfterRendererLoss(), kReloadsBeforeTheRest);
    EXPECT_EQ(server.requests() - requestsBefore, kReloadsBeforeTheRest);
}

TEST_F(BrowserPanes, PageThatCannotLoadLeavesTheWindowWorking) {
    // A port that was free a moment ago: nothing answers there.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const std::string nowhere = "http://127.0.0.1:" + std::to_string(probe.serverPort()) + "/";
    probe.close();
    open(nowhere);
    bool finished = false, succeeded = true;
    ASSERT_TRUE(WaitUntil([&] { return pane->view() != nullptr; }));
    QObject::connect(pane->view(), &QWebEngineView::loadFinished, [&](bool ok) {
        finished = true;
        succeeded = ok;
    });
    ASSERT_TRUE(WaitUntil([&] { return finished; }));
    EXPECT_FALSE(succeeded);
    EXPECT_TRUE(window(kPaneWindow.window)->isVisible());
    EXPECT_EQ(host().Width(kPaneWindow), 300);
    EXPECT_TRUE(host().CloseWindow(kPaneWindow.window));
}

// --- the page's own dialogs --------------------------------------------------------

// The page's dialog that is showing now, if any.
QDialog* ShownPageDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

// What the dialog says to the user.
QString DialogText(QDialog& dialog) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) return box->text();
    if (auto* input = qobject_cast<QInputDialog*>(&dialog)) return input->labelText();
    return {};
}

void Press(QDialog& dialog, QMessageBox::StandardButton button) {
    if (auto* box = qobject_cast<QMessageBox*>(&dialog)) box->button(button)->click();
}

struct DialogCase {
    const char* name;
    const char* script;  // ends by putting the answer into the title
    const char* shows;
    void (*answer)(QDialog&);
    const char* title;
};

void PrintTo(const DialogCase& c, std::ostream* out) { *out << c.name; }

QByteArray PageWithScript(const char* script) {
    return QByteArray("<html><head><title>asking</title></head><body><script>") + script +
           "</script></body></html>";
}

class PageDialogs : public BrowserPanes, public ::testing::WithParamInterface<DialogCase> {};

TEST_P(PageDialogs, UserAnswersAndThePageGetsTheAnswer) {
    const DialogCase& c = GetParam();
    server.setPage(PageWithScript(c.script));
    QString shown;
    Qt::WindowModality modality = Qt::NonModal;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        QDialog* dialog = ShownPageDialog();
        if (dialog == nullptr) return;
        shown = DialogText(*dialog);
        modality = dialog->windowModality();
        c.answer(*dialog);
    });
    answerer.start(10);
    open(server.address());
    ASSERT_TRUE(WaitUntil([&] { return pane->view() != nullptr && pane->view()->title() == c.title; }))
        << pane->view()->title().toStdString();
    EXPECT_EQ(shown, QString::fromUtf8(c.shows));
    // It holds the pane's window only, not the rest of the client.
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(ShownPageDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    BrowserPanes, PageDialogs,
    ::testing::Values(
        DialogCase{"Alert", "alert('<b>hello</b>'); document.title = 'answer:done';", "<b>hello</b>",
                   [](QDialog& d) { Press(d, QMessageBox::Ok); }, "answer:done"},
        DialogCase{"ConfirmAccepted", "document.title = 'answer:' + confirm('go on?');", "go on?",
                   [](QDialog& d) { Press(d, QMessageBox::Ok); }, "answer:true"},
        DialogCase{"ConfirmCancelled", "document.title = 'answer:' + confirm('go on?');", "go on?",
                   [](QDialog& d) { Press(d, QMessageBox::Cancel); }, "answer:false"},
        DialogCase{"PromptAnswered", "document.title = 'answer:' + prompt('name?', 'nobody');", "name?",
                   [](QDialog& d) {
                       auto& input = static_cast<QInputDialog&>(d);
                       input.setTextValue(input.textValue() + "+typed");
                       input.accept();
                   },
                   "answer:nobody+typed"},
        DialogCase{"PromptCancelled", "document.title = 'answer:' + prompt('name?', 'nobody');", "name?",
                   [](QDialog& d) { d.reject(); }, "answer:null"}));

// The ways the program is asked to end while a page's dialog waits for the
// user: the dialog must not hold the event loop.
struct EndCase {
    const char* name;
    void (*ask)(QWidget& startWindow);
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class EndDuringPageDialog : public BrowserPanes, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndDuringPageDialog, EventLoopReturnsWithoutTheUser) {
    server.setPage(PageWithScript("alert('waiting'); document.title = 'answer:done';"));
    open(server.address(), /*asStartWindow=*/true);
    bool asked = false;
    bool closedByHand = false;
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        if (!asked && ShownPageDialog() != nullptr) {
            asked = true;
            GetParam().ask(*window(kPaneWindow.window));
        }
    });
    watcher.start(10);
    // What the user would have to do otherwise; also ends the loop when the
    // dialog never shows.
    QTimer byHand;
    byHand.setSingleShot(true);
    QObject::connect(&byHand, &QTimer::timeout, [&] {
        if (QDialog* dialog = ShownPageDialog()) {
            closedByHand = true;
            dialog->reject();
        }
        std::raise(SIGTERM);
    });
    byHand.start(20000);

    host().RunEventLoop();
    EXPECT_TRUE(asked) << "the page's dialog never showed";
    EXPECT_FALSE(closedByHand) << "the event loop waited for the dialog";
    EXPECT_TRUE(host().EndRequested());
    EXPECT_EQ(ShownPageDialog(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    BrowserPanes, EndDuringPageDialog,
    ::testing::Values(EndCase{"TerminationSignal", [](QWidget&) { std::raise(SIGTERM); }},
                      EndCase{"InterruptSignal", [](QWidget&) { std::raise(SIGINT); }},
                      EndCase{"CloseRequestOnTheStartWindow", [](QWidget& start) { start.close(); }}));

}  // namespace
}  // namespace mv::test
