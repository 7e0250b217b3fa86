# The editor's frame: window, layout, timer, commands, pages and knobs, painting,
# control refresh, reference workflow and look and feel.
list (APPEND CORVANE_EDITOR_SOURCES
    editor/CorvaneLookAndFeel.cpp
    editor/CorvaneEditor.cpp
    editor/CorvaneEditorPages.cpp
    editor/CorvaneEditorSync.cpp
    editor/CorvaneEditorPainting.cpp
    editor/CorvaneEditorCommands.cpp)
