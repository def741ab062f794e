# The animated cursor: the file reader in the core (fuzzed), the Qt side in the UI library.
target_sources(zalindo_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/AniFile.h ${CMAKE_CURRENT_LIST_DIR}/AniFile.cpp)
if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/AnimatedCursor.h ${CMAKE_CURRENT_LIST_DIR}/AnimatedCursor.cpp)
endif()
