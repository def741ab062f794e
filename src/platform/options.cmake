# The options panel's colour boxes and the player-name check.
if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/ColorBox.h ${CMAKE_CURRENT_LIST_DIR}/ColorBox.cpp
        ${CMAKE_CURRENT_LIST_DIR}/NameValidator.h ${CMAKE_CURRENT_LIST_DIR}/NameValidator.cpp)
endif()
