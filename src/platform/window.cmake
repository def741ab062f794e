target_sources(zalindo_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AppError.h)
if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/ColourKeyMask.h ${CMAKE_CURRENT_LIST_DIR}/ColourKeyMask.cpp
        ${CMAKE_CURRENT_LIST_DIR}/ErrorBox.h ${CMAKE_CURRENT_LIST_DIR}/ErrorBox.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Fonts.h ${CMAKE_CURRENT_LIST_DIR}/Fonts.cpp
        ${CMAKE_CURRENT_LIST_DIR}/Shape.h ${CMAKE_CURRENT_LIST_DIR}/Shape.cpp
        ${CMAKE_CURRENT_LIST_DIR}/WindowMover.h ${CMAKE_CURRENT_LIST_DIR}/WindowMover.cpp)
endif()
