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
// The web engine's process-wide state, and the font caches it fills, are never
// freed: they outlive the QApplication by design.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\n";
}
#endif
