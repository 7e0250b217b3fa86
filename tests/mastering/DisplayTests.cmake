# The module display: painting, pointer interaction and menus, driven directly
# with a processor and a stand-in for the editor.
veldra_add_test_program (CorvaneDisplayTests
    PRODUCT Corvane
    SOURCES
        ModuleDisplayPaintTests.cpp
        ModuleDisplayInteractionTests.cpp
        ModuleDisplayMenuTests.cpp)
