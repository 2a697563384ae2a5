// Sanitizer settings for builds with AddressSanitizer; empty otherwise. Linked
// as an object into the client and the host test programs, because the
// runtime only asks for these hooks and a static library would never supply
// them.
#if defined(__SANITIZE_ADDRESS__)
// The system's web engine library frees one of its own objects with a sized
// delete of the wrong size, which AddressSanitizer reports inside that library
// as soon as a page closes. Our code is checked all the same; ASAN_OPTIONS
// still overrides this.
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
// Leaks inside system libraries only, each kept for the life of the process
// by design:
// - the web engine's process-wide state, which outlives the QApplication;
// - fontconfig's font caches, filled once and never freed;
// - libdbus's buffers of the session connection Qt opens for the tray and
//   accessibility, which the library keeps for reuse until the process ends;
// - libudev's state behind the web engine's monitor of device changes, kept
//   for the life of the process (the web engine loads the library itself).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libdbus-1.so\nleak:libudev.so\n";
}
#endif
