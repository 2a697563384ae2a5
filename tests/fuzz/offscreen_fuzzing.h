// What the fuzz targets that run Qt's image readers share: an offscreen
// QGuiApplication made once, and a check that stops the run where it fails.
#pragma once

#include <QGuiApplication>
#include <QtGlobal>

#include <cstdlib>

namespace mv::fuzz {

// A failed check is a finding: abort, so libFuzzer keeps the input.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

// Makes the application from LLVMFuzzerInitialize. Never a real display,
// whatever the environment says: the targets make images and pixmaps, not
// windows. Qt gets an argument list of its own: it would strip the options it
// knows from libFuzzer's before libFuzzer has parsed them. Both live as long
// as the process, and stay reachable, so neither counts as a leak.
inline void StartOffscreenApplication(char* programName) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int qtArgc = 1;
    static char* qtArgv[] = {programName, nullptr};
    static QGuiApplication* app = new QGuiApplication(qtArgc, qtArgv);
    (void)app;
}

}  // namespace mv::fuzz
