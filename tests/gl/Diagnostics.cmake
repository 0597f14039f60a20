qvgl_add_test(DiagnosticsTest SOURCES DiagnosticsTest.cpp LABELS unit)
