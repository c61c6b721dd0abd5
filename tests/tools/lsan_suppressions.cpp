// What the leak checker of sanitizer builds is not to count in the tools' tests: fontconfig, which
// cairo asks for the figures' face, keeps its configuration until the process ends.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
