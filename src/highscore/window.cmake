# The high-score window, the deletion password setting and the tool that changes it.
include(GNUInstallDirs)

# The Argon2id hash reader is plain C++ so that it can be fuzzed with the core.
target_sources(zalindo_core PRIVATE
    ${CMAKE_CURRENT_LIST_DIR}/PasswordHash.h ${CMAKE_CURRENT_LIST_DIR}/PasswordHash.cpp)

# The settings shipped with the game hold the hash of the default deletion password. A build
# finds them in the source tree, an installed game in its data folder.
set(ZALINDO_SETTINGS_SOURCE ${CMAKE_SOURCE_DIR}/assets/zalindo.conf)
set(ZALINDO_SETTINGS_INSTALLED ${CMAKE_INSTALL_FULL_DATADIR}/zalindo/zalindo.conf)

if(TARGET zalindo_ui)
    target_sources(zalindo_ui PRIVATE
        ${CMAKE_CURRENT_LIST_DIR}/Unit2.h ${CMAKE_CURRENT_LIST_DIR}/Unit2.cpp
        ${CMAKE_CURRENT_LIST_DIR}/DeletePassword.h ${CMAKE_CURRENT_LIST_DIR}/DeletePassword.cpp)
    # Source properties belong to a directory: set them where zalindo_ui is defined.
    set_property(SOURCE ${CMAKE_CURRENT_LIST_DIR}/DeletePassword.cpp TARGET_DIRECTORY zalindo_ui
        APPEND PROPERTY
        COMPILE_DEFINITIONS
            "ZALINDO_SOURCE_SETTINGS=\"${ZALINDO_SETTINGS_SOURCE}\""
            "ZALINDO_INSTALLED_SETTINGS=\"${ZALINDO_SETTINGS_INSTALLED}\"")

    qt_add_executable(zalindo-passwd ${CMAKE_CURRENT_LIST_DIR}/PasswdTool.cpp)
    target_link_libraries(zalindo-passwd PRIVATE zalindo_ui zalindo_warnings)
    install(TARGETS zalindo-passwd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES ${ZALINDO_SETTINGS_SOURCE} DESTINATION ${CMAKE_INSTALL_DATADIR}/zalindo)
endif()
