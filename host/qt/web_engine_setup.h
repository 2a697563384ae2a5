// How the web engine draws. Without a GPU its default path renders through a
// software OpenGL implementation and keeps a core busy; drawing in software
// from the start (the Chromium compositor's software output and Qt Quick's
// software scene graph) costs far less. Then nothing in the client draws with
// OpenGL at all, so Qt's X11 plugin is told to load no OpenGL integration
// either. All of it must be chosen before the QApplication exists, and two
// of the choices are made in the environment, where the web engine and Qt's
// X11 plugin read them: they are set there while the process still has one
// thread and never changed afterwards, as other threads read the environment
// then. Programs the client starts get the environment it was started with
// (EnvironmentAtStart), not these choices.
#pragma once

#include <QByteArray>
#include <QProcessEnvironment>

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
// QApplication is made, while no other thread runs.
void PrepareWebEngine();

// The environment the client was started with, before PrepareWebEngine
// changed it (taken at the first call, which PrepareWebEngine makes before
// any change): what the programs the client starts are given.
const QProcessEnvironment& EnvironmentAtStart();

}  // namespace mv
