// Linked into every test program: allocations the leak checker should not report because they
// are not ours. Fontconfig keeps its configuration cache to the end of the process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig\n";
}
