// Browser panes: made only once their window shows, off the record, loading
// their start address by themselves, and loading again when the renderer dies.
#include <gtest/gtest.h>

#include <QDir>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <csignal>
#include <string>

#include "host/qt/browser_pane.h"
#include "tests/host/qt_host/host_test_support.h"

namespace mv::test {
namespace {

// Serves one small page to every request, on a loopback port the system
// picks, and counts the requests.
class PageServer {
public:
    PageServer() {
        QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    if (!socket->readAll().contains("\r\n\r\n")) return;
                    ++requests_;
                    const QByteArray page = "<html><head><title>pane-loaded</title></head><body>pane</body></html>";
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                  "Content-Length: " + QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        server_.listen(QHostAddress::LocalHost, 0);
    }
    std::string address() const { return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + "/pane.html"; }
    int requests() const { return requests_; }

private:
    QTcpServer server_;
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
    void open(const std::string& address) {
        paneWindow = std::make_unique<PaneWindowDefinition>(address);
        Definitions().push_back(&paneWindow->definition);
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

}  // namespace
}  // namespace mv::test
