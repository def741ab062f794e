# The high-score lists, their files and the Windows-1250 conversion of names (no window).
target_sources(zalindo_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/ScoreTable.h
    ${CMAKE_CURRENT_LIST_DIR}/ScoreTable.cpp
    ${CMAKE_CURRENT_LIST_DIR}/Codepage.h
    ${CMAKE_CURRENT_LIST_DIR}/Codepage.cpp)
