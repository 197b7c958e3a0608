# The Linux build: the Linux backends and the Qt 6 window.
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
pkg_check_modules(XRANDR REQUIRED IMPORTED_TARGET xrandr x11)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl opengl)

add_library(veloinspect_platform STATIC
  platform/x86_cpu.cpp
  platform/driver_probe/probe_lines.cpp
  platform/driver_probe/copies.cpp
  platform/driver_probe/opengl_probe.cpp
  platform/driver_probe/opencl_probe.cpp
  platform/driver_probe/display_probe.cpp
  platform/driver_probe/driver_probes.cpp
  platform/linux/child_process_linux.cpp
  platform/linux/meminfo.cpp
  platform/linux/memory_linux.cpp
  platform/linux/security_linux.cpp
  platform/linux/edid.cpp
  platform/linux/display_linux.cpp
  platform/linux/drm_monitors.cpp
  platform/linux/opengl_linux.cpp
  platform/linux/opencl_linux.cpp
  platform/linux/clock_linux.cpp
  platform/linux/file_descriptor.cpp
  platform/linux/output_file_linux.cpp
  platform/linux/xml_reader_linux.cpp
  platform/linux/process_linux.cpp
  platform/linux/host_platform_linux.cpp
  platform/linux/registry_file_lines.cpp
  platform/linux/registry_hive.cpp
  platform/linux/registry_linux.cpp
  platform/linux/pe_version.cpp
  platform/linux/version_info_linux.cpp
  platform/linux/wine_paths.cpp
  platform/linux/file_system_linux.cpp
  platform/linux/wine_version_resources.cpp
  platform/linux/wmi/wmi_class.cpp
  platform/linux/wmi/win32_schema.cpp
  platform/linux/wmi/win32_schema_data.cpp
  platform/linux/wmi/sys_files.cpp
  platform/linux/wmi/udev_db.cpp
  platform/linux/wmi/proc_parsers.cpp
  platform/linux/wmi/cim_datetime.cpp
  platform/linux/wmi/pci_ids.cpp
  platform/linux/wmi/smbios_memory.cpp
  platform/linux/wmi/smbios_processor.cpp
  platform/linux/wmi/machine_kind.cpp
  platform/linux/wmi/system_calls.cpp
  platform/linux/wmi/instance_builder.cpp
  platform/linux/wmi/cpu_packages.cpp
  platform/linux/wmi/dmi_id.cpp
  platform/linux/wmi/mounted_volumes.cpp
  platform/linux/wmi/computer_system_class.cpp
  platform/linux/wmi/processor_class.cpp
  platform/linux/wmi/operating_system_class.cpp
  platform/linux/wmi/physical_memory_class.cpp
  platform/linux/wmi/video_controller_class.cpp
  platform/linux/wmi/disk_drive_class.cpp
  platform/linux/wmi/logical_disk_class.cpp
  platform/linux/wmi/volume_class.cpp
  platform/linux/wmi/bios_class.cpp
  platform/linux/wmi/base_board_class.cpp
  platform/linux/wmi/system_product_class.cpp
  platform/linux/wmi/page_file_class.cpp
  platform/linux/wmi/time_zone_class.cpp
  platform/linux/wmi/network_classes.cpp
  platform/linux/wmi/pnp_classes.cpp
  platform/linux/wmi/desktop_monitor_class.cpp
  platform/linux/wmi/process_class.cpp
  platform/linux/wmi/partition_class.cpp
  platform/linux/wmi/service_class.cpp
  platform/linux/wmi/printer_class.cpp
  platform/linux/wmi/linux_classes.cpp
  platform/linux/wmi/wql_lexer.cpp
  platform/linux/wmi/wql_parser.cpp
  platform/linux/wmi/wql_like.cpp
  platform/linux/wmi/wql_evaluate.cpp
  platform/linux/wmi/wql_engine.cpp)
# The backend's own headers are its business; its tests see them through
# veloinspect_platform_internals.
veloinspect_expose(veloinspect_platform PRIVATE FOLDERS platform/linux platform/driver_probe HEADERS platform/x86_cpu.h
  platform/time_bounds.h)
# libxml2, Xlib, RandR, EGL and OpenGL are opened when first asked, not
# linked (platform/linux/shared_library.h says why): only their headers are
# used.
target_include_directories(veloinspect_platform SYSTEM PRIVATE ${LIBXML2_INCLUDE_DIRS} ${XRANDR_INCLUDE_DIRS}
  ${EGL_INCLUDE_DIRS})
target_link_libraries(veloinspect_platform PUBLIC veloinspect_platform_api PRIVATE veloinspect_base ${CMAKE_DL_LIBS})
add_library(veloinspect_platform_internals INTERFACE)
target_include_directories(veloinspect_platform_internals INTERFACE ${CMAKE_BINARY_DIR}/include/veloinspect_platform)
target_link_libraries(veloinspect_platform_internals INTERFACE veloinspect_platform veloinspect_base)

if(VELOINSPECT_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  add_library(veloinspect_qt STATIC
    qt/dialog_units.cpp
    qt/qt_controls.cpp
    qt/resizable_window_qt.cpp
    qt/about_dialog_qt.cpp
    qt/opengl_extensions_dialog_qt.cpp
    qt/sysinfo_dialog_qt.cpp
    qt/main_dialog_qt.cpp)
  veloinspect_expose(veloinspect_qt PUBLIC FOLDERS qt)
  target_link_libraries(veloinspect_qt PUBLIC veloinspect_app Qt6::Widgets)
  qt_add_resources(veloinspect_qt artwork
    PREFIX /res
    BASE art
    FILES
      art/program.ico art/program.bmp art/status_ok.bmp art/status_error.bmp
      art/busy_01.bmp art/busy_02.bmp art/busy_03.bmp art/busy_04.bmp
      art/busy_05.bmp art/busy_06.bmp art/busy_07.bmp art/busy_08.bmp
      art/busy_09.bmp art/busy_10.bmp art/busy_11.bmp art/busy_12.bmp)

  add_executable(VeloInspect qt/main.cpp)
  target_link_libraries(VeloInspect PRIVATE veloinspect_qt veloinspect_platform)
  set_target_properties(VeloInspect PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
endif()

# A demo Wine prefix with Velotrace installations, for scripts/run on a
# machine without one and for the end-to-end tests.
add_executable(make_demo_prefix tools/make_demo_prefix.cpp)
target_include_directories(make_demo_prefix PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(make_demo_prefix PRIVATE veloinspect_platform_api)
add_custom_command(
  OUTPUT ${CMAKE_BINARY_DIR}/demo-prefix/system.reg
  COMMAND make_demo_prefix ${CMAKE_BINARY_DIR}/demo-prefix
  DEPENDS make_demo_prefix
  COMMENT "Writing the demo Wine prefix")
add_custom_target(demo_prefix ALL DEPENDS ${CMAKE_BINARY_DIR}/demo-prefix/system.reg)

add_executable(veloinspect-report report_command/report_main_linux.cpp)
target_link_libraries(veloinspect-report PRIVATE veloinspect_report_command veloinspect_platform veloinspect_base)
set_target_properties(veloinspect-report PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})

if(VELOINSPECT_GUI)
  include(cmake/package_linux.cmake)
endif()
