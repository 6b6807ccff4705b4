# Screen layouts: every JSON file below assets/layouts/ is compiled by flatc against the engine's
# layout schema into a binary .csb at the same relative path below ${LUDO_GENERATED_ASSETS_DIR},
# which is where the screens load them from ("csd_resources/LoadingLayer.json" becomes
# "<generated>/csd_resources/LoadingLayer.csb").
set(ludo_layout_schema ${PROJECT_SOURCE_DIR}/engine/layout/LayoutFile.fbs)
set(ludo_layout_root ${CMAKE_CURRENT_SOURCE_DIR}/layouts)
file(GLOB_RECURSE ludo_layout_sources CONFIGURE_DEPENDS ${ludo_layout_root}/*.json)
set(ludo_layout_outputs)
foreach(src IN LISTS ludo_layout_sources)
  file(RELATIVE_PATH rel ${ludo_layout_root} ${src})
  get_filename_component(rel_dir "${rel}" DIRECTORY)
  get_filename_component(stem "${rel}" NAME_WE)
  set(out_dir ${LUDO_GENERATED_ASSETS_DIR}/${rel_dir})
  set(out ${out_dir}/${stem}.csb)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${FLATC} -b --strict-json -o ${out_dir} ${ludo_layout_schema} ${src}
    DEPENDS ${src} ${ludo_layout_schema}
    COMMENT "layout ${rel}"
    VERBATIM)
  list(APPEND ludo_layout_outputs ${out})
endforeach()
add_custom_target(ludo_layouts DEPENDS ${ludo_layout_outputs})
add_dependencies(ludo_assets ludo_layouts)
