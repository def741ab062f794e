target_sources(zalindo_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/AppError.h)
if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/ErrorBox.h ${CMAKE_CURRENT_LIST_DIR}/ErrorBox.cpp)
endif()
