list (APPEND CORVANE_EDITOR_SOURCES
    editor/DisplayGeometry.cpp
    editor/EqDisplay.cpp
    editor/DynamicsDisplays.cpp
    editor/ImagerDisplays.cpp
    editor/LimiterDisplay.cpp
    editor/DisplayInteraction.cpp
    editor/BandMenus.cpp)
