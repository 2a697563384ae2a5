#include "host/qt/window_builder.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QUrl>

#include <variant>

#include "host/qt/browser_pane.h"
#include "host/qt/control_widget.h"
#include "host/qt/cursor_file.h"
#include "host/qt/graphic_button.h"
#include "host/qt/picture_box.h"
#include "host/qt/picture_decoding.h"
#include "host/qt/window_placement.h"

namespace mv {

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A control with the default pointer shows the arrow, not the pointer of the
// window or control around it. Pointers are drawn at the device pixel ratio
// of the screen the window starts on.
void SetPointer(QWidget& widget, Bytes pointer) {
    if (pointer.empty())
        widget.setCursor(Qt::ArrowCursor);
    else
        widget.setCursor(MakeCursor(pointer, widget.devicePixelRatioF()));
}

QWidget* MakeControl(const ControlRecord& record, ControlRef ref, EventSink& sink, QWidget* parent) {
    switch (record.kind) {
        case ControlKind::PictureBox: {
            const PictureBoxSettings* settings = record.pictureBox;
            return new PictureBox(ref, sink, parent,
                                  settings ? DecodeColour(settings->backgroundColour()) : std::nullopt,
                                  settings ? DecodePicture(settings->picture) : QPixmap());
        }
        case ControlKind::GraphicButton: {
            const GraphicButtonSettings* settings = record.button;
            return new GraphicButton(ref, sink, parent, settings ? DecodePicture(settings->pictures[0]) : QPixmap(),
                                     settings ? DecodePicture(settings->pictures[1]) : QPixmap());
        }
        case ControlKind::HtmlBrowser: {
            const std::string_view address = record.browser ? record.browser->startAddress : std::string_view();
            return new BrowserPane(ref, sink, parent,
                                   QUrl(QString::fromLatin1(address.data(), static_cast<qsizetype>(address.size()))));
        }
        case ControlKind::SuperMenu:
        case ControlKind::Window:
        case ControlKind::MenuItem: break;
    }
    // The super menu adds nothing that shows: a bare control that never does.
    return new ControlWidget(ref, sink, parent);
}

bool ShownByFlags(const ControlRecord& record) {
    return record.visible() && record.kind != ControlKind::SuperMenu;
}

}  // namespace

std::unique_ptr<BuiltWindow> BuildWindow(const WindowDefinition& definition, EventSink& sink, HandleTable& handles,
                                         QWidget* owner, bool modal) {
    const ControlRecord& own = definition.ownRecord();
    const WindowSettings* settings = own.window;
    auto built = std::make_unique<BuiltWindow>();
    built->definition = &definition;

    auto* window = new TopLevelWindow(definition.ref(),
                                      settings ? DecodeColour(settings->backgroundColour()) : std::nullopt,
                                      settings ? DecodePicture(settings->backgroundPicture) : QPixmap());
    built->widget = window;
    if (owner != nullptr) {
        // A top-level widget with a parent window is that window's transient;
        // as a dialog it also tells the X server so (WM_TRANSIENT_FOR), which
        // keeps it above its owner.
        window->setParent(owner, Qt::Dialog | Qt::FramelessWindowHint);
        if (modal) window->setWindowModality(Qt::WindowModal);
    }
    const QSize size(own.width, own.height);
    window->setBuiltSize(size);
    const QScreen* screen = QGuiApplication::primaryScreen();
    window->move(PlaceInside({own.left, own.top}, size, screen ? screen->availableGeometry() : QRect()));
    if (settings != nullptr) {
        window->setWindowTitle(Text(settings->title));
        if (!settings->icon.empty()) window->setWindowIcon(DecodeIcon(settings->icon));
    }
    SetPointer(*window, own.pointer);
    built->handle = handles.add(window, definition.window, true);

    // Every control first goes straight into the window; a parent may come
    // later in the list, so controls move into their parents once all exist.
    std::vector<const ControlRecord*> records;
    for (std::size_t i = 1; i < definition.records.size(); ++i) {
        const auto* record = std::get_if<ControlRecord>(&definition.records[i]);
        if (record == nullptr) continue;
        records.push_back(record);
        const ControlRef ref{definition.window, record->identity};
        QWidget* widget = MakeControl(*record, ref, sink, window);
        widget->setGeometry(record->left, record->top, record->width, record->height);
        SetPointer(*widget, record->pointer);
        built->controls[record->identity] = widget;
        if (record->kind == ControlKind::GraphicButton)
            built->buttonHandles[record->identity] = handles.add(widget, definition.window, false);
        if (record->kind == ControlKind::HtmlBrowser) built->panes.emplace_back(static_cast<BrowserPane*>(widget));
    }
    for (const ControlRecord* record : records) {
        if (record->parent == 0) continue;
        const auto parent = built->controls.find(record->parent);
        if (parent == built->controls.end()) continue;  // no such control: it stays in the window
        QWidget* widget = built->controls[record->identity];
        widget->setParent(parent->second);
        widget->move(record->left, record->top);
    }
    // Overlapping controls: the one stored first is drawn on top. Newer
    // controls come first in the stored order, and in the main window this
    // keeps the banner's and the footer's edges over the browser pane.
    for (auto it = records.rbegin(); it != records.rend(); ++it) built->controls[(*it)->identity]->raise();
    for (const ControlRecord* record : records) built->controls[record->identity]->setVisible(ShownByFlags(*record));

    built->menus = MenuTree(definition, sink);
    return built;
}

}  // namespace mv
