// Linked into every test program: allocations the leak checker should not report because they
// are not ours. Fontconfig keeps its configuration cache to the end of the process; on an X
// display Qt's D-Bus link (the desktop's accessibility and theme) keeps a read buffer of libdbus.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n"
           "leak:libdbus-1\n";
}
