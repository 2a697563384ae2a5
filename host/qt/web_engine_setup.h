// How the web engine draws. Without a GPU its default path renders through a
// software OpenGL implementation and keeps a core busy; drawing in software
// from the start (the Chromium compositor's software output and Qt Quick's
// software scene graph) costs far less. Then nothing in the client draws with
// OpenGL at all, so Qt's X11 plugin is told to load no OpenGL integration
// either. All of it must be chosen before the QApplication exists.
#pragma once

#include <QByteArray>

namespace mv {

// The Chromium flags the client runs with: the user's own, followed by the
// software-drawing flags unless the user's flags already say anything about
// the GPU.
QByteArray ChromiumFlagsWithDefaults(const QByteArray& userFlags);

// True when the user's flags ask for GPU drawing (or otherwise decide about
// the GPU), so the program leaves Qt Quick's scene graph to its default too.
bool UserDecidesAboutGpu(const QByteArray& userFlags);

// Sets QTWEBENGINE_CHROMIUM_FLAGS and the application attributes the web
// engine needs; when drawing in software (the user's flags decide nothing
// about the GPU and QT_QUICK_BACKEND is not set) also Qt Quick's graphics API
// and, unless the user set it, QT_XCB_GL_INTEGRATION. Call before the
// QApplication is made.
void PrepareWebEngine();

}  // namespace mv
