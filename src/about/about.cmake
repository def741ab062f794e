# The about window and the JPEG decoding behind its banner.
target_sources(zalindo_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/JpegImage.h ${CMAKE_CURRENT_LIST_DIR}/JpegImage.cpp)

if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/Unit3.h ${CMAKE_CURRENT_LIST_DIR}/Unit3.cpp
        ${CMAKE_CURRENT_LIST_DIR}/BannerImage.h ${CMAKE_CURRENT_LIST_DIR}/BannerImage.cpp)
    # For a static library Qt builds the resource as an object library that travels with
    # zalindo_ui to every executable linking it, so no Q_INIT_RESOURCE is needed.
    qt_add_resources(zalindo_ui "about_banner"
        PREFIX "/about"
        BASE ${PROJECT_SOURCE_DIR}/assets
        FILES ${PROJECT_SOURCE_DIR}/assets/banner.jpg)
endif()
