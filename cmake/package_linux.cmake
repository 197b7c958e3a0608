# The Debian package of the Linux build (scripts/package-linux): both
# programs in /usr/lib/veloinspect with config.xml and requirements.xml
# beside them, as the programs look for them, and links on the PATH; the
# desktop entry, the icon in each of its sizes, the manual pages.
include(GNUInstallDirs)
set(VELOINSPECT_LIB_DIR lib/veloinspect)

add_executable(icon_png tools/icon_png.cpp)
target_link_libraries(icon_png PRIVATE Qt6::Gui)
set(icon_dir ${CMAKE_BINARY_DIR}/package/icons)
set(icon_sizes 16 20 24 32 48 256)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/veloinspect.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:icon_png>
          ${CMAKE_SOURCE_DIR}/art/program.ico ${icon_dir}
  DEPENDS icon_png ${CMAKE_SOURCE_DIR}/art/program.ico
  COMMENT "Writing the icon's sizes as PNG")
# Debian keeps changelogs and manual pages compressed, without a time stamp.
set(package_docs ${CMAKE_BINARY_DIR}/package/changelog.gz ${CMAKE_BINARY_DIR}/package/veloinspect.1.gz
  ${CMAKE_BINARY_DIR}/package/veloinspect-report.1.gz)
add_custom_command(OUTPUT ${package_docs}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/deploy/debian/changelog > ${CMAKE_BINARY_DIR}/package/changelog.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/deploy/debian/veloinspect.1 > ${CMAKE_BINARY_DIR}/package/veloinspect.1.gz
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/deploy/debian/veloinspect-report.1
          > ${CMAKE_BINARY_DIR}/package/veloinspect-report.1.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/deploy/debian/changelog ${CMAKE_SOURCE_DIR}/deploy/debian/veloinspect.1
          ${CMAKE_SOURCE_DIR}/deploy/debian/veloinspect-report.1
  COMMENT "Compressing the changelog and the manual pages")
add_custom_target(package_files ALL DEPENDS ${icon_files} ${package_docs})

install(TARGETS VeloInspect veloinspect-report RUNTIME DESTINATION ${VELOINSPECT_LIB_DIR})
install(FILES config.xml requirements.xml DESTINATION ${VELOINSPECT_LIB_DIR})
# The names on the PATH are a user's: the window is "veloinspect".
install(CODE "
  file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR})
  file(CREATE_LINK ../${VELOINSPECT_LIB_DIR}/VeloInspect
       \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/veloinspect SYMBOLIC)
  file(CREATE_LINK ../${VELOINSPECT_LIB_DIR}/veloinspect-report
       \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/veloinspect-report SYMBOLIC)")
install(FILES deploy/debian/veloinspect.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size IN LISTS icon_sizes)
  install(FILES ${icon_dir}/${size}x${size}/veloinspect.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/package/veloinspect.1.gz ${CMAKE_BINARY_DIR}/package/veloinspect-report.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES deploy/debian/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/veloinspect)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME veloinspect)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VeloInspect developers <veloinspect@brennick.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Velotrace System Inspector: a workstation's profile for Velotrace support")
set(CPACK_PACKAGE_DESCRIPTION "The tool a Velotrace support technician asks a customer to run on a CAD/CAM
workstation. It finds the Velotrace versions installed in the Wine prefix,
collects a profile of the chosen installation and of the machine (processor,
memory, disks, video, OpenGL, OpenCL, monitors, operating system, runtimes,
administrator rights), lets the user browse it, and writes the plain-text
summary report that goes to support. veloinspect-report writes the same
report, or a JSON document of it, without a window.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded when asked rather than linked, so not found by dpkg-shlibdeps:
# libxml2, glvnd's EGL and OpenGL, Xlib and RandR (needed as when they were
# linked), the OpenCL loader, Mesa's drivers for OpenGL without a card's
# driver, and the PCI id list that names cards.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "pci.ids, libxml2, libegl1, libopengl0, libx11-6, libxrandr2")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ocl-icd-libopencl1, libgl1-mesa-dri")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wine")
include(CPack)
