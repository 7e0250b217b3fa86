# The editor frame: layout, commands, pages and knobs, control refresh,
# reference workflow, painting and look and feel.
veldra_add_test_program (CorvaneEditorTests
    PRODUCT Corvane
    SOURCES
        CorvaneEditorFrameTests.cpp
        CorvaneEditorPageTests.cpp
        CorvaneEditorSyncTests.cpp
        CorvaneEditorReferenceTests.cpp
        CorvaneEditorPaintTests.cpp)
